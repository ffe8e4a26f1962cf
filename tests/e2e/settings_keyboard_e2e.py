"""The settings dialog and the tray menu driven by the keyboard alone, as a user without a mouse
would, in the Wine virtual desktop.

The tray colours are left out on purpose: the colour button answers the mouse only (it takes no
focus and no key), so a keyboard user cannot reach the colour dialog. The refresh interval is
what a keyboard user can change that shows in the tray at once.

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


def choose_from_menu(e2e, name, keys, empty):
    """Opens the tray menu, goes to an item with the arrow keys and takes it with Enter; returns
    the seconds from Enter to the dialog on screen."""
    e2e.open_menu(name + "-menu")
    time.sleep(0.3)  # the menu is drawn before it takes the keyboard
    harness.keys(*keys)
    harness.keys("Return")
    took = dialog_opened(e2e, name + "-open", empty)
    e2e.check(took is not None, "%s: the dialog did not open from the menu" % name)
    time.sleep(0.5)  # the dialog is drawn before it takes the keyboard
    return took


def closed(e2e, name, empty):
    return harness.wait_for(lambda: e2e.centre_now(name) == empty, 10)


ABOUT_KEYS, SETTINGS_KEYS = ("Up", "Up"), ("Up", "Up", "Up")  # from the bottom; ヘルプ is hidden


def menu_takes_the_keyboard_after_each_dialog(e2e):
    """About, then the settings, then 終了, each chosen with the keyboard from a menu opened after
    the previous dialog closed."""
    v = Velmora(e2e.WORK, "menu-after-dialogs")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n")
    v.start(desktop="velmora-e2e")
    e2e.tray_started(v, "after-dialogs-0")
    empty = e2e.centre_now("after-dialogs-1")
    choose_from_menu(e2e, "after-about", ABOUT_KEYS, empty)
    harness.keys("Escape")
    e2e.check(closed(e2e, "after-about-closed", empty), "Esc did not close the About window")
    took = choose_from_menu(e2e, "after-settings", SETTINGS_KEYS, empty)
    e2e.FIGURES.append(("設定 chosen to dialog on screen, s", took))
    harness.keys("Escape")
    e2e.check(closed(e2e, "after-settings-closed", empty), "Esc did not close the settings dialog")
    e2e.open_menu("after-settings-menu")
    time.sleep(0.3)
    harness.keys("Up", "Return")  # 終了
    e2e.check(harness.wait_for(lambda: harness.peak_resident_kb(v.exe) is None, 20),
              "the menu did not take the keyboard after the settings dialog: the program runs on")
    e2e.check(b"TrayInfo=3" in v.settings(), "figure not stored: %r" % v.settings())


def tray_pictures(e2e, name, seconds):
    """The different pictures the tray icon showed over some seconds, while a busy process comes
    and goes so that the CPU figure has something to show."""
    x, y, w, h = harness.TRAY_BOX
    seen = set()
    burner = None
    deadline = time.monotonic() + seconds
    try:
        while time.monotonic() < deadline:
            if burner is None:
                burner = subprocess.Popen([sys.executable, "-c", "while True: pass"])
            else:
                burner.kill()
                burner.wait()
                burner = None
            until = time.monotonic() + 0.6
            while time.monotonic() < until:
                shot = harness.screenshot(e2e.shot(name))
                seen.add(subprocess.run(["/usr/bin/convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                                         "+repage", "rgb:-"], capture_output=True, timeout=60).stdout)
    finally:
        if burner is not None:
            burner.kill()
            burner.wait()
    return len(seen)


BALLOON_BOX = (824, 600, 200, 148)  # above the tray, where the start-up balloon shows
DESKTOP_BLUE = (37, 111, 149)


def wait_out_the_balloon(e2e, name):
    """The start-up balloon points into the tray icon: waits until it has come and gone. (It is
    not clicked away: under Wine a click on it leaves the keyboard with the taskbar, and the
    tray menu then sees no key.)"""
    def blue():
        return harness.colour_counts(harness.screenshot(e2e.shot(name)), BALLOON_BOX).get(DESKTOP_BLUE, 0)
    everywhere = BALLOON_BOX[2] * BALLOON_BOX[3]
    e2e.check(harness.wait_for(lambda: blue() < everywhere, 15), "no start-up balloon")
    e2e.check(harness.wait_for(lambda: blue() == everywhere, 20), "the balloon stayed")


def keyboard_edits_reach_the_running_program(e2e):
    """Opens 設定 from the tray menu and, by Tab, the arrow keys, typing and Enter only: a refresh
    interval for a tray that did not refresh, a hotkey for the pop-up meter and a text offset.
    The tray refreshes at once, the hotkey works at once, and the file holds the three."""
    check = e2e.check
    v = Velmora(e2e.WORK, "settings-keys")
    # An interval of 0: the tray shows the figure of the start and is never refreshed.
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\nFontColor=clWhite\n"
                     "RefreshInterval=0\n")
    v.start(desktop="velmora-e2e")
    e2e.tray_started(v, "keys-0")
    wait_out_the_balloon(e2e, "keys-balloon")
    harness.xdotool("mousemove", 300, 200)  # no tooltip over the tray
    check(tray_pictures(e2e, "keys-1", 3) == 1, "the tray changed while it had no refresh interval")
    empty = e2e.centre_now("keys-2")

    took = choose_from_menu(e2e, "keys-3", SETTINGS_KEYS, empty)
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
    check(harness.wait_for(lambda: b"RefreshInterval=40" in v.settings(), 15),
          "OK did not store the new interval: %r" % v.settings())
    check(closed(e2e, "keys-4", empty), "the dialog stayed open")
    text = v.settings().decode("cp932")
    for line in ("HK_Window=Ctrl+Alt+M", "PosX=3", "HK_Defrag=", "TrayInfo=3"):
        check("\r\n%s\r\n" % line in text, "%s not stored: %r" % (line, text))

    harness.xdotool("mousemove", 300, 200)
    pictures = tray_pictures(e2e, "keys-5", 6)
    check(pictures >= 3, "the tray showed %d pictures in 6 s with a 40 ms interval" % pictures)
    harness.keys("ctrl+alt+m")
    check(harness.wait_for_colour(e2e.shot("keys-6"), METER_BOX, METER_BLUE, 3000, 10) is not None,
          "the new hotkey did not show the meter")
    harness.end_session("velmora-e2e")
