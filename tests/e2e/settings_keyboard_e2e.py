"""The settings dialog and the tray menu driven by the keyboard alone, as a user without a mouse
would, in the Wine virtual desktop.

The colours are left out on purpose: the colour button answers the mouse only (it takes no focus
and no key), so a keyboard user cannot reach the colour dialog. The refresh interval and the
hotkeys are what a keyboard user can change that the running program shows at once.

Each function takes the end-to-end runner's module (run_e2e), for its check, shots, menu and
figure helpers."""
import subprocess
import sys
import time

import harness
from harness import Velmora

METER_BOX = (300, 200, 80, 75)  # the pop-up meter, shown at the pointer
METER_BLUE = (0, 128, 255)


def dialog_opened(e2e, name, empty, seconds=15):
    """Polls, as fast as screenshots allow, until the middle of the desktop differs from `empty`;
    returns the seconds it took, or None."""
    start = time.monotonic()
    changed = harness.wait_for(lambda: e2e.centre_now(name) != empty, seconds, step=0.02)
    return time.monotonic() - start if changed else None


def choose_from_menu(e2e, name, keys, caption, empty):
    """Opens the tray menu, goes to an item with the arrow keys and takes it with Enter; returns
    the seconds from Enter to the dialog on screen, once the dialog has the keyboard."""
    e2e.open_menu(name + "-menu")
    time.sleep(0.3)  # the menu is drawn before it takes the keyboard
    harness.keys(*keys)
    harness.keys("Return")
    # Off the tray icon, whose tooltip would follow the pointer over what is watched next.
    harness.xdotool("mousemove", 600, 100)
    took = dialog_opened(e2e, name + "-open", empty)
    e2e.check(took is not None, "%s: the dialog did not open from the menu" % name)
    e2e.check(harness.wait_for(lambda: keyboard_window() == caption, 5),
              "%s: the keyboard is with %r, not the dialog" % (name, keyboard_window()))
    return took


def keyboard_window():
    """The caption of the window that has the X keyboard focus."""
    out = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True,
                         text=True, timeout=30)
    return out.stdout.strip()


def closed(e2e, name, empty):
    return harness.wait_for(lambda: e2e.centre_now(name) == empty, 10)


# From the bottom of the menu (ヘルプ is hidden), and the dialog's caption.
ABOUT = (("Up", "Up"), "バージョン情報")
SETTINGS = (("Up", "Up", "Up"), "設定")


def menu_takes_the_keyboard_after_each_dialog(e2e):
    """About, then the settings, then 終了, each chosen with the keyboard from a menu opened after
    the previous dialog closed. In each dialog the figure hotkey is pressed before Esc: the
    dialog keeps the keyboard (under the About window the hotkey acts, in the settings dialog it
    is free for the fields and does nothing)."""
    v = Velmora(e2e.WORK, "menu-after-dialogs")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n" + e2e.KEYS)
    v.start(desktop="velmora-e2e")
    e2e.tray_started(v, "after-dialogs-0")
    empty = e2e.centre_now("after-dialogs-1")
    choose_from_menu(e2e, "after-about", *ABOUT, empty)
    harness.keys("ctrl+alt+s")
    time.sleep(2)  # the banner plays
    harness.keys("Escape")
    e2e.check(closed(e2e, "after-about-closed", empty), "Esc did not close the About window after a hotkey")
    took = choose_from_menu(e2e, "after-settings", *SETTINGS, empty)
    e2e.FIGURES.append(("設定 chosen to dialog on screen, s", took))
    harness.keys("ctrl+alt+s")
    time.sleep(2)
    harness.keys("Escape")
    e2e.check(closed(e2e, "after-settings-closed", empty),
              "Esc did not close the settings dialog after a hotkey")
    e2e.open_menu("after-settings-menu")
    time.sleep(0.3)
    harness.keys("Up", "Return")  # 終了
    e2e.check(harness.wait_for(lambda: harness.peak_resident_kb(v.exe) is None, 20),
              "the menu did not take the keyboard after the settings dialog: the program runs on")
    # Switched once, under the About window.
    e2e.check(b"TrayInfo=4" in v.settings(), "figure not stored: %r" % v.settings())


def meter_pictures(e2e, name, seconds):
    """The different pictures the pop-up meter showed over some seconds, while another process
    takes and gives back 100 MB, so that the free memory it shows differs from one refresh to
    the next whatever the CPU does."""
    x, y, w, h = METER_BOX
    seen = set()
    churn = subprocess.Popen([sys.executable, "-c", "import time\nwhile True:\n"
                              "    a = b'x' * (100 << 20); time.sleep(0.3); del a; time.sleep(0.3)"])
    try:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            shot = harness.screenshot(e2e.shot(name))
            seen.add(subprocess.run(["/usr/bin/convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                                     "+repage", "rgb:-"], capture_output=True, timeout=60).stdout)
    finally:
        churn.kill()
        churn.wait()
    return len(seen)


def meter_shown(e2e, name, hotkey):
    """Presses a hotkey with the pointer where the meter is to show; True when it shows."""
    harness.xdotool("mousemove", METER_BOX[0], METER_BOX[1])
    harness.keys(hotkey)
    return harness.wait_for_colour(e2e.shot(name), METER_BOX, METER_BLUE, 3000, 10) is not None


def keyboard_edits_reach_the_running_program(e2e):
    """Opens 設定 from the tray menu and, by Tab, the arrow keys, typing and Enter only, sets a
    refresh interval for a program that did not refresh, moves the meter's hotkey from Ctrl+Alt+W
    to Ctrl+Alt+M and sets a text offset. At once the new hotkey shows the meter and the old one
    does not, the meter's figures follow the new interval, and the file holds the new values.

    The refresh is watched in the meter rather than in the tray icon: the tray shows the CPU
    figure, which stays at 100 while the machine is busy, or free memory in whole gigabytes."""
    check = e2e.check
    v = Velmora(e2e.WORK, "settings-keys")
    # An interval of 0: the figures of the start are never refreshed.
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\nRefreshInterval=0\n"
                     "[HotKey]\nHK_Window=Ctrl+Alt+W\n")
    v.start(desktop="velmora-e2e")
    e2e.tray_started(v, "keys-0")
    check(meter_shown(e2e, "keys-1", "ctrl+alt+w"), "the meter did not show")
    check(meter_pictures(e2e, "keys-2", 3) == 1, "the meter changed without a refresh interval")
    harness.keys("ctrl+alt+w")
    check(harness.wait_for_colour(e2e.shot("keys-3"), METER_BOX, METER_BLUE, 100, 10, absent=True)
          is not None, "the meter did not hide")
    # The hotkeys take no window forward, and in Wine's desktop with no window of it active the
    # releases of Ctrl and Alt that xdotool sends then reach none: Wine keeps them down, and the
    # menu below would see Enter as Alt+Enter. A user's keyboard lets them go; here they are
    # pressed and let go once more.
    harness.keys("ctrl", "alt")
    empty = e2e.centre_now("keys-4")

    took = choose_from_menu(e2e, "keys-5", *SETTINGS, empty)
    e2e.FIGURES.append(("設定 chosen to dialog on screen, s", took))
    # The tree has the focus on its first page. Tab order: the page's controls, the tree, OK,
    # キャンセル, round again.
    harness.keys("Down", "Down")              # 更新間隔
    harness.keys("shift+Tab")                 # its track bar
    harness.keys(*["Next"] * 20)              # 20 page steps of 2 ms: 40 ms
    harness.keys("Tab", "Down")               # the tree, ホットキー
    harness.keys("Tab", "Tab", "Tab", "Tab")  # OK, キャンセル, 設定値での…, ウインドウ表示/非表示
    harness.keys("ctrl+alt+m")
    harness.keys("Tab", "Tab", "Down", "Down")  # タスクトレイの表示切替, the tree, デザイン, その他
    harness.keys("Tab", "Tab", "Tab", "Tab")  # OK, キャンセル, the result check box, X=
    harness.keys("3")                         # replaces the 0 that Tab selected
    harness.keys("Return")                    # OK, from the spin edit
    # Window/Transparent is the last of the keys written one by one.
    check(harness.wait_for(lambda: b"Transparent=" in v.settings(), 15),
          "OK did not store the settings: %r" % v.settings())
    check(closed(e2e, "keys-6", empty), "the dialog stayed open")
    text = v.settings().decode("cp932")
    for line in ("RefreshInterval=40", "HK_Window=Ctrl+Alt+M", "PosX=3", "HK_Defrag=", "TrayInfo=3"):
        check("\r\n%s\r\n" % line in text, "%s not stored: %r" % (line, text))

    check(not meter_shown(e2e, "keys-7", "ctrl+alt+w"), "the old hotkey still shows the meter")
    check(meter_shown(e2e, "keys-8", "ctrl+alt+m"), "the new hotkey did not show the meter")
    pictures = meter_pictures(e2e, "keys-9", 3)
    check(pictures >= 3, "the meter showed %d pictures in 3 s with a 40 ms interval" % pictures)
    harness.end_session("velmora-e2e")
