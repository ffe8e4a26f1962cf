"""Velmora on a user's desktop, end to end under Wine: one copy at a time, settings kept where the
user can write, start with Windows, and hotkeys that another program holds.

Each function takes the end-to-end runner's module (run_e2e), for its check, shots and menu
helpers."""
import os
import re
import shutil
import struct
import subprocess
import time

import harness
from harness import Velmora

DESKTOP = "velmora-e2e"
HOLD_HOTKEY_EXE = os.path.join(harness.ROOT, "build", "windows-x64", "hold-hotkey.exe")
WINDOW_TEXTS_EXE = os.path.join(harness.ROOT, "build", "windows-x64", "window-texts.exe")
CANCELLED_SHUTDOWN_EXE = os.path.join(harness.ROOT, "build", "windows-x64", "cancelled-shutdown.exe")
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
METER_BOX = (300, 200, 80, 75)  # the pop-up meter, shown at the pointer
METER_BLUE = (0, 128, 255)
MOD_ALT, MOD_CONTROL, VK_W = 1, 2, 0x57


def in_desktop(*args):
    """The command that runs a Windows program inside the tests' virtual desktop."""
    return harness.wine_command(*args, desktop=DESKTOP)


def copies_running(exe):
    """How many processes run the program started from exe."""
    return len(harness.pids_of(exe))


def appdata_settings():
    """Where the program keeps its settings when it cannot write beside its exe."""
    prefix = os.environ["WINEPREFIX"]
    user = os.environ.get("USER") or subprocess.run(["id", "-un"], capture_output=True,
                                                    text=True).stdout.strip()
    return os.path.join(prefix, "drive_c", "users", user, "AppData", "Roaming", "Velmora",
                        "Velmora.ini")


def window_texts(workdir):
    """The visible windows of the desktop, each as [caption, child text, ...], read from inside
    it (a screenshot shows only pixels)."""
    out = os.path.join(workdir, "window-texts.txt")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(in_desktop(WINDOW_TEXTS_EXE, harness.to_windows_path(out)),
                   env=harness.wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    if not harness.wait_for(lambda: os.path.exists(out), 10):
        return []
    with open(out, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def box_saying(workdir, words, seconds=15):
    """The first visible window captioned Velmora whose texts hold words, or None."""
    def found():
        for window in window_texts(workdir):
            if window[0] == "Velmora" and words in " ".join(window[1:]):
                return window
        return None
    return harness.wait_for(found, seconds, step=0.5)


def second_start_hands_over_to_the_running_copy(e2e):
    """A second start without arguments shows the running copy's meter at the pointer; one with
    an amount has the running copy optimise it. Each second process ends at once, adds no icon,
    and the first copy runs on alone."""
    check = e2e.check
    v = Velmora(e2e.WORK, "one-copy")
    v.write_settings("[TrayIcon]\nTrayInfo=5\n")
    v.start(desktop=DESKTOP)
    e2e.tray_started(v, "one-copy-0")
    # Where a second icon would show: the notification area left of the first one. (The whole
    # area's counts differ with the start-up balloon, which covers part of the icon for 10 s.)
    beside = (harness.WIDE_TRAY_BOX[0], harness.WIDE_TRAY_BOX[1],
              harness.WIDE_TRAY_BOX[2] - harness.TRAY_BOX[2], harness.WIDE_TRAY_BOX[3])
    tray_before = harness.colour_counts(harness.screenshot(e2e.shot("one-copy-1")), beside)
    check(copies_running(v.exe) == 1, "%d copies at the start" % copies_running(v.exe))

    harness.xdotool("mousemove", METER_BOX[0], METER_BOX[1])
    started = time.monotonic()
    second = subprocess.Popen(in_desktop(v.exe), env=harness.wine_env(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(harness.wait_for_colour(e2e.shot("one-copy-2"), METER_BOX, METER_BLUE, 3000, 15)
          is not None, "the running copy did not show its meter at the pointer")
    e2e.FIGURES.append(("second start to meter on screen, s", time.monotonic() - started))
    second.wait(timeout=30)
    check(harness.wait_for(lambda: copies_running(v.exe) == 1, 15),
          "the second start runs on: %d copies" % copies_running(v.exe))
    harness.click(METER_BOX[0] + 40, METER_BOX[1] + 40, button=3)  # hides the meter
    check(harness.wait_for_colour(e2e.shot("one-copy-3"), METER_BOX, METER_BLUE, 100, 10,
                                  absent=True) is not None, "the meter did not hide")
    # No second icon beside the first: none of the icon's green board there.
    time.sleep(1)
    tray_after = harness.colour_counts(harness.screenshot(e2e.shot("one-copy-4")), beside)
    check(tray_after.get(e2e.ICON_GREEN, 0) == tray_before.get(e2e.ICON_GREEN, 0) == 0,
          "the notification area changed: %r, was %r" % (tray_after, tray_before))

    before = harness.reset_peak(v.exe)
    started = time.monotonic()
    subprocess.run(in_desktop(v.exe, "200"), env=harness.wine_env(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    check(harness.wait_for(lambda: copies_running(v.exe) == 1, 15),
          "the second start with an amount runs on: %d copies" % copies_running(v.exe))
    e2e.FIGURES.append(("second start with an amount, until it ended, s",
                        time.monotonic() - started))
    rose = harness.wait_for(lambda: (lambda p: p and p - before >= 200 * 1024 * 0.9)(
        harness.peak_resident_kb(v.exe)), 120, step=0.5)
    check(rose, "the running copy's peak memory rose by %d kB, not ~200 MB" % (
        (harness.peak_resident_kb(v.exe) or 0) - before))
    check(v.running(), "the running copy ended")
    harness.end_session(DESKTOP)


def amounts_above_one_run_handed_over_leave_no_box_and_the_menu_opens(e2e):
    """A scheduled task starts the program with more than one run takes, three times over: the
    running copy runs what one run takes and says so in its balloon; no box of it waits for a
    click behind the user's window (one inside the other), and its tray menu still opens."""
    check = e2e.check
    v = Velmora(e2e.WORK, "above-largest")
    v.write_settings("[TrayIcon]\nTrayInfo=5\n")
    v.start(desktop=DESKTOP)
    e2e.tray_started(v, "above-largest-0")
    before = harness.reset_peak(v.exe)
    for i in range(3):
        subprocess.run(in_desktop(v.exe, "2048"), env=harness.wine_env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        check(harness.wait_for(lambda: copies_running(v.exe) == 1, 15),
              "start %d with an amount runs on: %d copies" % (i + 1, copies_running(v.exe)))
        if i == 0:  # the first run has taken what one run takes (its box would follow it)
            check(harness.wait_for(lambda: (lambda p: p and p - before >= 1024 * 1024 * 0.9)(
                harness.peak_resident_kb(v.exe)), 120, step=0.5),
                "the running copy did not run 1024 MB")
    # The last run has ended once the tray shows the application icon again and keeps it (a
    # right click during a run cancels it rather than open the menu).
    def icon_kept():
        shown = lambda: harness.count_colour(harness.screenshot(e2e.shot("above-largest-1")),
                                             harness.TRAY_BOX, e2e.ICON_GREEN) >= 20
        if not shown():
            return False
        time.sleep(2)
        return shown()
    check(harness.wait_for(icon_kept, 90, step=0.5), "the runs did not end")
    box = box_saying(e2e.WORK, "2048MB", seconds=5)
    check(box is None, "a box waits for a click: %r" % (box,))
    e2e.open_menu("above-largest-2")
    harness.keys("Escape")
    check(v.running(), "the running copy ended")
    harness.end_session(DESKTOP)


def built_version():
    """The version framework/version.h gives the build: (major, minor)."""
    with open(os.path.join(harness.ROOT, "framework", "version.h")) as f:
        text = f.read()
    return tuple(int(re.search(r"#define VELMORA_VERSION_%s (\d+)" % part, text).group(1))
                 for part in ("MAJOR", "MINOR"))


def give_version(exe, major, minor):
    """Gives the exe another version in its version resource (the fixed part, which Explorer
    shows and the program compares), as a later release carries: the program itself unchanged."""
    with open(exe, "r+b") as f:
        data = bytearray(f.read())
        key = data.find("VS_VERSION_INFO".encode("utf-16-le"))
        at = data.find(struct.pack("<I", 0xFEEF04BD), key) if key >= 0 else -1
        if at < 0:
            raise AssertionError("no version resource in %s" % exe)
        version = (major << 16) | minor
        struct.pack_into("<IIII", data, at + 8, version, 0, version, 0)  # file, then product
        f.seek(0)
        f.write(data)


def newer_version_takes_the_running_copys_place(e2e):
    """A newer release unpacked into another folder and started while the old one runs: the old
    copy stores its settings and ends, and the new one runs in its place, its icon in the tray."""
    check = e2e.check
    old = Velmora(e2e.WORK, "takeover-old")
    old.write_settings("[TrayIcon]\nBackColor=clRed\n")  # the application icon (TrayInfo 5)
    old.start(desktop=DESKTOP)
    e2e.tray_started(old, "takeover-0")
    major, minor = built_version()
    new = Velmora(e2e.WORK, "takeover-new")
    give_version(new.exe, major, minor + 1)
    new.write_settings("[TrayIcon]\nTrayInfo=4\nBackColor=clRed\n")  # free memory on red
    started = time.monotonic()
    new.start(desktop=DESKTOP)
    check(harness.wait_for(lambda: copies_running(old.exe) == 0, 30), "the old copy runs on")
    e2e.FIGURES.append(("newer start until the old copy ended, s", time.monotonic() - started))
    # Stored on its way out, as Exit stores it: a copy that was killed writes nothing.
    check(old.settings() == b"[TrayIcon]\r\nBackColor=clRed\r\nTrayInfo=5\r\n",
          "the old copy's settings hold %r" % old.settings())

    def new_icon_alone():
        counts = harness.colour_counts(harness.screenshot(e2e.shot("takeover-1")), harness.WIDE_TRAY_BOX)
        return counts.get(e2e.RED, 0) >= 100 and counts.get(e2e.ICON_GREEN, 0) == 0
    check(harness.wait_for(new_icon_alone, 20, step=0.5),
          "the tray does not show the new copy's icon alone: %r" % harness.colour_counts(
              harness.screenshot(e2e.shot("takeover-2")), harness.WIDE_TRAY_BOX))
    check(copies_running(new.exe) == 1, "%d new copies run" % copies_running(new.exe))
    # The same version from another folder hands over, as before: the newer runs on alone.
    same = Velmora(e2e.WORK, "takeover-same")
    give_version(same.exe, major, minor + 1)
    subprocess.run(in_desktop(same.exe), env=harness.wine_env(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    check(harness.wait_for(lambda: copies_running(same.exe) == 0, 15) and copies_running(new.exe) == 1,
          "a start of the same version did not hand over: %d and %d copies run"
          % (copies_running(same.exe), copies_running(new.exe)))
    harness.end_session(DESKTOP)
    check(new.ended_within(20), "the new copy did not end with the session")


def read_only_folder(folder):
    """Makes folder unwritable for the program: read-only permissions, and for root (whom
    permissions do not stop) a read-only bind mount of it over itself. Returns how to undo it."""
    os.chmod(folder, 0o555)
    if os.geteuid() != 0:
        return lambda: os.chmod(folder, 0o755)
    subprocess.run(["mount", "--bind", folder, folder], check=True)
    subprocess.run(["mount", "-o", "remount,bind,ro", folder], check=True)

    def undo():
        subprocess.run(["umount", folder], check=False)
        os.chmod(folder, 0o755)
    return undo


def exe_in_a_read_only_folder_keeps_its_settings_in_the_application_data_folder(e2e):
    """As under Program Files: the settings beside the exe are read once, copied to the user's
    application-data folder, and from then on read and written there; no box at the end."""
    check = e2e.check
    appdata = appdata_settings()
    shutil.rmtree(os.path.dirname(appdata), ignore_errors=True)
    left = os.path.join(e2e.WORK, "read-only")
    if os.path.ismount(left):  # left by a run that was cut short
        subprocess.run(["umount", left], check=False)
    v = Velmora(e2e.WORK, "read-only")
    beside = "[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n[Defrag]\nValue=77\n"
    v.write_settings(beside)
    undo = read_only_folder(v.folder)
    try:
        try:
            with open(os.path.join(v.folder, "probe"), "w"):
                pass
            check(False, "the folder can still be written")
        except OSError:
            pass
        v.start(desktop=DESKTOP)
        e2e.tray_started(v, "read-only-0")  # red: the settings beside the exe were read
        check(harness.wait_for(lambda: os.path.exists(appdata), 10),
              "no settings file in the application-data folder")
        harness.end_session(DESKTOP)
        stored = harness.wait_for(lambda: b"TrayInfo=3" in open(appdata, "rb").read(), 20)
        check(stored, "figure not stored in %s" % appdata)
        check(harness.wait_for(lambda: copies_running(v.exe) == 0, 20), "the program runs on")
        with open(appdata, "rb") as f:
            text = f.read()
        check(b"Value=77" in text and b"BackColor=clRed" in text,
              "the file beside the exe was not carried over: %r" % text)
        check(v.settings() == beside.replace("\n", "\r\n").encode(),
              "the file beside the exe changed")
        check(not harness.windows_named("^Velmora$", visible=True), "a box showed at the end")

        # Started again, it reads what it stored there, not the file beside the exe.
        with open(appdata, "wb") as f:
            f.write(text.replace(b"BackColor=clRed", b"BackColor=clLime"))
        v.start(desktop=DESKTOP)
        check(harness.wait_for_colour(e2e.shot("read-only-1"), harness.TRAY_BOX, (0, 255, 0),
                                      100, 20) is not None,
              "the settings in the application-data folder were not read")
        harness.end_session(DESKTOP)
        check(harness.wait_for(lambda: copies_running(v.exe) == 0, 20), "the program runs on")
        check(not harness.windows_named("^Velmora$", visible=True), "a box showed at the end")
    finally:
        harness.kill_all()
        undo()
        shutil.rmtree(os.path.dirname(appdata), ignore_errors=True)


def run_value():
    """The data of the Run value "Velmora", or None when there is none."""
    out = subprocess.run([harness.WINE, "reg", "query", RUN_KEY, "/v", "Velmora"],
                         env=harness.wine_env(), capture_output=True, text=True, errors="replace",
                         timeout=60)
    for line in out.stdout.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == "Velmora" and parts[1] == "REG_SZ":
            return parts[2].strip()
    return None


def toggle_start_with_windows(e2e, name, empty):
    """Opens 設定 from the tray menu, goes to その他 and turns the start-with-Windows box over
    with the keyboard, then OK."""
    import settings_keyboard_e2e as keyboard
    keyboard.choose_from_menu(e2e, name, *keyboard.SETTINGS, empty)
    # The tree has the focus on its first page; その他 is the last. Tab order: OK, キャンセル,
    # then the page's controls: the result box, X=, Y=, start with Windows.
    harness.keys("End")
    harness.keys("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")
    harness.screenshot(e2e.shot(name + "-page"))
    harness.keys("space")
    harness.screenshot(e2e.shot(name + "-checked"))
    harness.keys("Return")
    e2e.check(keyboard.closed(e2e, name + "-closed", empty), "%s: the dialog stayed open" % name)


def start_with_windows_box_writes_and_removes_the_run_value(e2e):
    check = e2e.check
    subprocess.run([harness.WINE, "reg", "delete", RUN_KEY, "/v", "Velmora", "/f"],
                   env=harness.wine_env(), capture_output=True, timeout=60)
    v = Velmora(e2e.WORK, "run-value")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n")
    v.start(desktop=DESKTOP)
    e2e.tray_started(v, "run-value-0")
    empty = e2e.centre_now("run-value-1")
    toggle_start_with_windows(e2e, "run-value-on", empty)
    expected = '"%s"' % harness.to_windows_path(v.exe)
    value = harness.wait_for(run_value, 10)
    check(value is not None and value.lower() == expected.lower(),
          "the Run value is %r, not %r" % (value, expected))
    toggle_start_with_windows(e2e, "run-value-off", empty)
    check(harness.wait_for(lambda: run_value() is None, 10),
          "the Run value stayed: %r" % run_value())
    check(v.running(), "the program ended")
    harness.end_session(DESKTOP)


def balloon_ink(e2e, name):
    """The dark pixels of the start-up balloon above the notification area: its text."""
    box = (harness.DESKTOP_SIZE[0] - 420, harness.DESKTOP_SIZE[1] - 160, 420, 140)
    counts = harness.colour_counts(harness.screenshot(e2e.shot(name)), box)
    return sum(n for rgb, n in counts.items() if max(rgb) < 100)


def started_with_balloon(e2e, v, name):
    v.start(desktop=DESKTOP)
    e2e.tray_started(v, name + "-tray")
    # The balloon comes up with the icon; its ink is read when it stops growing.
    ink = harness.wait_for(lambda: balloon_ink(e2e, name) or None, 10, step=0.5) or 0
    time.sleep(1)
    return max(ink, balloon_ink(e2e, name))


def hotkey_held_by_another_program_is_named_in_the_balloon_and_the_settings_box(e2e):
    check = e2e.check
    keys = "[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n[HotKey]\nHK_Window=Ctrl+Alt+W\n"
    # The balloon of a start whose keys are all free, for comparison.
    free = Velmora(e2e.WORK, "hotkey-free")
    free.write_settings(keys)
    ink_free = started_with_balloon(e2e, free, "hotkey-free")
    harness.end_session(DESKTOP)
    free.ended_within(20)
    harness.kill_all()

    v = Velmora(e2e.WORK, "hotkey-held")
    v.write_settings(keys)
    report = os.path.join(v.folder, "held.txt")
    holder = subprocess.Popen(in_desktop(HOLD_HOTKEY_EXE, str(MOD_ALT | MOD_CONTROL), str(VK_W),
                                         harness.to_windows_path(report)),
                              env=harness.wine_env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        check(harness.wait_for(lambda: os.path.exists(report), 20), "the helper did not start")
        with open(report) as f:
            check(f.read().strip() == "held", "the helper could not take Ctrl+Alt+W")
        ink_held = started_with_balloon(e2e, v, "hotkey-held-balloon")
        # One more line in the balloon: "ホットキー Ctrl+Alt+W は他のプログラムが使用中です".
        check(ink_held > ink_free * 1.2, "the balloon did not grow: %d dark pixels, %d without "
              "a held key" % (ink_held, ink_free))

        # OK in the settings dialog names the key in a box and keeps the dialog open.
        import settings_keyboard_e2e as keyboard
        empty_shot = e2e.centre_now("hotkey-held-empty")
        keyboard.choose_from_menu(e2e, "hotkey-held-settings", *keyboard.SETTINGS, empty_shot)
        harness.keys("Return")  # OK
        box = box_saying(e2e.WORK, "Ctrl+Alt+W")
        harness.screenshot(e2e.shot("hotkey-held-box"))
        check(box is not None, "no box names Ctrl+Alt+W: %r" % window_texts(e2e.WORK))
        harness.keys("Return")  # closes the box
        check(harness.wait_for(lambda: box_saying(e2e.WORK, "Ctrl+Alt+W", 1) is None, 10),
              "the box did not close")
        dialog = [w for w in window_texts(e2e.WORK) if w[0] == "設定"]
        check(dialog, "the settings dialog closed after the box")
        check(keyboard.keyboard_window() == "設定", "the keyboard is with %r, not the dialog" %
              keyboard.keyboard_window())
        harness.keys("Escape")
        # The helper's start made the desktop, so the explorer that started the program has
        # ended: the program's own process is looked for.
        check(copies_running(v.exe) == 1, "the program ended")
        harness.end_session(DESKTOP)
    finally:
        holder.kill()
        harness.kill_all()


def cancelled_shutdown_leaves_the_program_running_with_its_icon(e2e):
    """Asked whether the session may end, the program consents and stores its figure; told that
    the shutdown was cancelled, it runs on, its icon in the notification area, and ends with the
    next session end that goes through."""
    check = e2e.check
    v = Velmora(e2e.WORK, "cancelled-shutdown")  # no settings file: the figure is the icon (5)
    v.start(desktop=DESKTOP)
    e2e.tray_started(v, "cancelled-shutdown-0")
    report = os.path.join(v.folder, "answers.txt")
    subprocess.run(in_desktop(CANCELLED_SHUTDOWN_EXE, "Velmora", harness.to_windows_path(report)),
                   env=harness.wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    check(harness.wait_for(lambda: os.path.exists(report), 10), "the helper wrote no answers")
    with open(report) as f:
        answers = [line.split("\t") for line in f.read().split("\n") if line]
    check(answers and all(answer == "1" for _, answer in answers),
          "the program's windows did not all consent: %r" % answers)
    check(os.path.exists(v.ini) and v.settings() == b"[TrayIcon]\r\nTrayInfo=5\r\n",
          "the figure was not stored when asked: %r" % (v.settings() if os.path.exists(v.ini) else None))
    time.sleep(2)  # an end would have come by now
    check(v.running(), "the program ended although the shutdown was cancelled")
    check(harness.colour_counts(harness.screenshot(e2e.shot("cancelled-shutdown-1")),
                                harness.TRAY_BOX).get(e2e.ICON_GREEN, 0) >= 20,
          "the icon left the notification area")
    harness.end_session(DESKTOP)
    check(v.ended_within(20), "the program did not end with the next session end")
