#!/usr/bin/env python3
"""End-to-end tests: the 64-bit Velmora.exe under Wine, driven from outside.

Needs DISPLAY (an X server, Xvfb in CI) and WINEPREFIX (a prepared prefix). Prints one line per
test and a closing 'e2e: N passed, N failed' line; exits non-zero on any failure. E2E_ONLY and
E2E_SKIP (test names or parts of them, comma-separated) choose the tests run: a whole name
chooses that test alone, and a part that is in no name fails the run."""
import os
import re
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Velmora  # noqa: E402

WORK = os.path.join(os.environ["WINEPREFIX"], "drive_c", "e2e")
SHOTS = os.environ.get("E2E_SHOTS", os.path.join(harness.ROOT, "build", "e2e-shots"))
TESTS = []


def test(fn):
    TESTS.append(fn)
    return fn


def at_dpi(dpi):
    """A test that runs with the prefix at that resolution. The tests run grouped by resolution,
    so that LogPixels changes (and Wine's server restarts) once per group, not per test."""
    def mark(fn):
        fn.dpi = dpi
        return test(fn)
    return mark


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def started(v, seconds=60):
    """Waits until the program's application window exists (its start-up has run; the first start
    in a new prefix, on a busy machine, can take many seconds)."""
    check(harness.wait_for(lambda: harness.windows_named("^Velmora$"), seconds),
          "no window of Velmora appeared")
    # The window exists before the start-up has run, and nothing outside shows its end: a
    # short grace period, not a wait for a condition.
    time.sleep(1)


@test
def first_run_then_end_of_session_stores_only_the_chosen_figure():
    v = Velmora(WORK, "first-run").start()
    started(v)
    check(v.running(), "the program ended by itself")
    harness.end_session()
    check(v.ended_within(20), "the program did not end with the session")
    check(v.settings() == b"[TrayIcon]\r\nTrayInfo=5\r\n", "settings file holds %r" % v.settings())


@test
def malformed_setting_shows_an_error_box_captioned_with_the_title():
    v = Velmora(WORK, "bad-value")
    v.write_settings("[TrayIcon]\nTrayInfo=3\n[Defrag]\nValue=abc\n")
    v.start()
    # The hidden application window carries the title too; the box is the one on screen.
    shown = harness.wait_for(lambda: harness.windows_named("^Velmora$", visible=True), 10)
    check(shown, "no message box captioned Velmora")
    os.makedirs(SHOTS, exist_ok=True)
    harness.screenshot(os.path.join(SHOTS, "bad-value.png"))
    check(v.running(), "the program did not go on after the error")
    harness.kill_all()


@test
def numeric_argument_optimises_and_ends_other_arguments_start_normally():
    ending = ["64", " 64", "+64", "$40", "0x40", "0", "-5"]
    staying = ["64 ", "64MB", "abc"]
    # With no copy running, each start with an amount optimises by itself and ends.
    runs = [(arg, Velmora(WORK, "cmd-%d" % i).start(arg)) for i, arg in enumerate(ending)]
    failures = []
    for arg, v in runs:
        if not v.ended_within(40):
            failures.append("%r kept running" % arg)
    # The others stay. One copy runs at a time in a session, so each has the session to itself.
    for i, arg in enumerate(staying):
        v = Velmora(WORK, "cmd-stay-%d" % i).start(arg)
        time.sleep(3)  # "keeps running" can only be seen over some time
        if not v.running():
            failures.append("%r ended" % arg)
        harness.end_session()
        v.ended_within(20)
        harness.kill_all()
    check(not failures, "; ".join(failures))


RUN_UNSEEN_EXE = os.path.join(harness.ROOT, "build", "windows-x64", "run-unseen.exe")


def peak_kb_of_processes_named(part):
    """The highest peak resident memory (VmHWM) among the processes whose command line holds
    part, or 0."""
    out = subprocess.run(["pgrep", "-f", part], capture_output=True, text=True).stdout.split()
    peak = 0
    for pid in out:
        try:
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            continue
    return peak


@test
def start_with_an_amount_and_a_bad_settings_file_optimises_and_ends_with_nobody_there():
    # As a task runs while nobody is logged on (run-unseen: a window station nobody sees): the
    # bad value is reported where no box waits, the amount is optimised, and the program ends.
    v = Velmora(WORK, "bad-value-unseen")
    v.write_settings("[Defrag]\nAutoCPU=abc\n")
    started_at = time.monotonic()
    task = subprocess.Popen([harness.WINE, RUN_UNSEEN_EXE, "60", harness.to_windows_path(v.exe),
                             "300"], cwd=v.folder, env=harness.wine_env(),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while task.poll() is None and time.monotonic() - started_at < 90:
        peak = max(peak, peak_kb_of_processes_named("bad-value-unseen"))
        time.sleep(0.05)
    FIGURES.append(("unseen start with an amount and a bad settings file, until it ended, s",
                    time.monotonic() - started_at))
    check(task.poll() == 0, "the unseen start did not end by itself with 0: %r" % task.poll())
    # A box, even one that closes by itself, would have held it for 20 s.
    check(FIGURES[-1][1] < 15, "it waited %.1f s" % FIGURES[-1][1])
    check(peak >= 300 * 1024 * 0.9, "its peak memory was %d kB, not ~300 MB" % peak)
    check(v.settings().startswith(b"[Defrag]\r\nAutoCPU=abc\r\n"),
          "the file lost what the user wrote: %r" % v.settings())
    harness.kill_all()


def tray_colours(name, v):
    os.makedirs(SHOTS, exist_ok=True)
    shot = harness.screenshot(os.path.join(SHOTS, name + ".png"))
    return harness.colour_counts(shot, harness.TRAY_BOX)


RED, BLACK, SILVER = (255, 0, 0), (0, 0, 0), (192, 192, 192)
ICON_GREEN = (30, 140, 40)  # the board of the application icon


@test
def tray_shows_free_memory_in_digits_on_the_chosen_background():
    v = Velmora(WORK, "tray-red")
    v.write_settings("[TrayIcon]\nTrayInfo=4\nBackColor=clRed\n")
    v.start(desktop="velmora-e2e")
    counts = harness.wait_for(lambda: (lambda c: c if c.get(RED, 0) >= 100 else None)(
        tray_colours("tray-red", v)), 15, step=1)
    check(counts, "no red tray picture: %r" % tray_colours("tray-red", v))
    check(counts.get(BLACK, 0) >= 10, "no digits in the tray picture: %r" % counts)
    check(counts.get(ICON_GREEN, 0) == 0, "the application icon shows")
    harness.end_session()
    # The desktop's own process may outlive the program: the stored figure tells that it ended.
    stored = harness.wait_for(lambda: os.path.exists(v.ini) and b"TrayInfo=4" in v.settings(), 20)
    check(stored, "figure not stored: %r" % v.settings())


@test
def tray_shows_the_application_icon_when_no_figure_is_chosen():
    v = Velmora(WORK, "tray-none").start(desktop="velmora-e2e")
    counts = harness.wait_for(lambda: (lambda c: c if c.get(ICON_GREEN, 0) >= 20 else None)(
        tray_colours("tray-none", v)), 15, step=1)
    check(counts, "no application icon in the tray: %r" % tray_colours("tray-none", v))


@test
def command_line_run_counts_up_in_the_tray_and_ends():
    v = Velmora(WORK, "tray-progress").start("512", desktop="velmora-e2e")
    seen_progress = False
    deadline = time.monotonic() + 90
    while v.running() and time.monotonic() < deadline:
        # The progress is drawn on the default silver background; before it the tray shows
        # the application icon.
        if tray_colours("tray-progress", v).get(SILVER, 0) >= 100:
            seen_progress = True
        time.sleep(0.05)
    check(not v.running() or v.ended_within(5), "the program did not end after optimising")
    check(seen_progress, "no progress was seen in the tray")


@test
def unicode_settings_file_with_stray_line_ends_is_read_and_stays_unicode():
    # As Notepad saves "Unicode" (UTF-16 with a byte-order mark), with line ends converted twice.
    text = "[Defrag]\r\r\nValue=64\r\r\n[TrayIcon]\r\r\nTrayInfo=4\r\r\nBackColor=clRed\r\r\n"
    original = b"\xff\xfe" + text.encode("utf-16-le")
    v = Velmora(WORK, "tray-unicode")
    with open(v.ini, "wb") as f:
        f.write(original)
    before = os.stat(v.ini).st_ino
    v.start(desktop="velmora-e2e")
    counts = harness.wait_for(lambda: (lambda c: c if c.get(RED, 0) >= 100 else None)(
        tray_colours("tray-unicode", v)), 15, step=1)
    check(counts, "no red tray picture: %r" % tray_colours("tray-unicode", v))
    harness.end_session(desktop="velmora-e2e")
    # The exit write replaces the file: a new one takes its name.
    check(harness.wait_for(lambda: os.stat(v.ini).st_ino != before, 20), "figure not stored")
    # The figure is written back in place: same encoding, same line ends, nothing appended.
    check(v.settings() == original, "settings file holds %r" % v.settings())


WHITE = (255, 255, 255)
# Inside the balloons that come up over the notification area (the result of a run).
RESULT_BALLOON = (harness.DESKTOP_SIZE[0] - 100, harness.DESKTOP_SIZE[1] - 110, 90, 60)


@at_dpi(144)
def tray_picture_is_drawn_at_24_pixels_at_144_dpi():
    # The picture the program makes, read back from its icon: 24 x 24 with the digits drawn
    # at that size, and figures in gigabytes whole.
    env = dict(harness.wine_env(), VELMORA_EXPECT_SMALL_ICON="24")
    unit = subprocess.run([harness.WINE, harness.TESTS_EXE, "--gtest_brief=1",
                           "--gtest_filter=TrayPictureWin32Test.*"], env=env,
                          capture_output=True, text=True, timeout=180)
    check(unit.returncode == 0, "tray picture at 144 DPI:\n" + unit.stdout[-2000:])

    # As the user sees it: a 24 x 24 red square in the tray with white digits of that size.
    v = Velmora(WORK, "tray-144dpi")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\nFontColor=clWhite\n")
    v.start(desktop="velmora-e2e")
    box = (harness.DESKTOP_SIZE[0] - 120, harness.DESKTOP_SIZE[1] - 60, 120, 60)
    shot = os.path.join(SHOTS, "tray-144dpi.png")
    os.makedirs(SHOTS, exist_ok=True)

    def red_square():
        harness.screenshot(shot)
        found = harness.colour_box(shot, box, RED)
        return found if found and found[1] >= 200 else None
    red = harness.wait_for(red_square, 20, step=1)
    check(red, "no red tray picture at 144 DPI")
    (left, top, width, height), _ = red
    check((width, height) == (24, 24), "the tray picture is %d x %d" % (width, height))
    digits = harness.colour_box(shot, (box[0] + left, box[1] + top, 24, 24), WHITE)
    check(digits, "no digits in the tray picture")
    # "100" fitted whole into 24 pixels stands 11 pixels high; a 16-pixel picture stretched by
    # the shell would leave its fitted digits at 7 or 8 pixels times 1.5, and blurred.
    check(digits[0][3] >= 11, "digits %d pixels high in a 24-pixel picture" % digits[0][3])
    harness.end_session(desktop="velmora-e2e")


@at_dpi(144)
def meter_is_120_by_113_at_144_dpi_kept_on_the_screen_at_the_pointer():
    import dpi_windows_e2e
    dpi_windows_e2e.meter_at_144_dpi(check, WORK, SHOTS)


def about_window_is_scaled_and_uncut_at(dpi):
    @at_dpi(dpi)
    def fn():
        import dpi_windows_e2e
        dpi_windows_e2e.about_at(check, dpi, SHOTS)
    fn.__name__ = "about_window_is_scaled_and_uncut_at_%d_dpi" % dpi
    return fn


def settings_dialog_texts_are_whole_at(dpi):
    @at_dpi(dpi)
    def fn():
        import dpi_windows_e2e
        dpi_windows_e2e.settings_texts_fit(check, dpi)
    fn.__name__ = "settings_dialog_texts_are_whole_at_%d_dpi" % dpi
    return fn


for _dpi in (144, 120, 96):
    about_window_is_scaled_and_uncut_at(_dpi)
for _dpi in (120, 144):
    settings_dialog_texts_are_whole_at(_dpi)


# --- the interactive tray -----------------------------------------------------------------------
DESKTOP_BLUE, METER_BLUE = (37, 111, 149), (0, 128, 255)
# Part of where the menu opens at the tray icon: above the start-up balloon, which is white too.
MENU_BOX = (harness.DESKTOP_SIZE[0] - 164, harness.DESKTOP_SIZE[1] - 198, 100, 90)
KEYS = "[HotKey]\nHK_Defrag=Ctrl+Alt+D\nHK_Window=Ctrl+Alt+W\nHK_Switch=Ctrl+Alt+S\n"
FIGURES = []  # latencies measured on the way, printed at the end


def shot(name):
    os.makedirs(SHOTS, exist_ok=True)
    return os.path.join(SHOTS, name + ".png")


def tray_started(v, name):
    """Waits for the tray icon to show: a figure on red or the application icon, whichever comes."""
    def shown():
        counts = harness.colour_counts(harness.screenshot(shot(name)), harness.TRAY_BOX)
        return counts.get(RED, 0) >= 100 or counts.get(ICON_GREEN, 0) >= 20
    check(harness.wait_for(shown, 60, step=0.05), "no tray icon")


def open_menu(name):
    start = time.monotonic()
    harness.click(*harness.TRAY_ICON, button=3)
    took = harness.wait_for_colour(shot(name), MENU_BOX, WHITE, 5000, 10)
    check(took is not None, "the menu did not open")
    return time.monotonic() - start


@test
def menu_chooses_a_figure_with_the_keyboard_and_the_icon_changes():
    v = Velmora(WORK, "menu-figure")
    v.write_settings("[TrayIcon]\nTrayInfo=5\nBackColor=clRed\n")
    v.start(desktop="velmora-e2e")
    check(harness.wait_for_colour(shot("menu-figure-0"), harness.TRAY_BOX, ICON_GREEN, 20, 20)
          is not None, "no application icon at start")
    FIGURES.append(("right click to menu on screen, s", open_menu("menu-figure-1")))
    harness.keys("Down", "Down", "Down", "Down", "Down", "Return")  # 空きメモリ
    check(harness.wait_for_colour(shot("menu-figure-2"), harness.TRAY_BOX, RED, 100, 10)
          is not None, "the icon did not change to the figure")
    harness.end_session("velmora-e2e")
    check(harness.wait_for(lambda: os.path.exists(v.ini) and b"TrayInfo=4" in v.settings(), 20),
          "the chosen figure was not stored: %r" % (v.settings() if os.path.exists(v.ini) else None))


@test
def menu_exit_ends_the_program_and_stores_the_figure():
    v = Velmora(WORK, "menu-exit")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n")
    v.start(desktop="velmora-e2e")
    tray_started(v, "menu-exit-0")
    open_menu("menu-exit-1")
    harness.keys("Up", "Return")  # the last item, 終了
    check(harness.wait_for(lambda: harness.peak_resident_kb(v.exe) is None, 20),
          "the program still runs")
    check(os.path.exists(v.ini) and b"TrayInfo=3" in v.settings(), "figure not stored")


def optimised_by(v, name, action, amount_mb):
    """Runs action and checks that the program's peak resident memory rose by about amount
    above its resident memory before it."""
    before = harness.reset_peak(v.exe)
    check(before is not None, "program not found")
    action()
    rose = harness.wait_for(lambda: (lambda p: p and p - before >= amount_mb * 1024 * 0.9)(
        harness.peak_resident_kb(v.exe)), 120, step=0.5)
    check(rose, "peak memory rose by %d kB only, not ~%d MB" % (
        (harness.peak_resident_kb(v.exe) or 0) - before, amount_mb))


@test
def menu_amount_items_commit_and_touch_that_much_memory():
    v = Velmora(WORK, "menu-amount")
    v.write_settings("[TrayIcon]\nTrayInfo=5\nBackColor=clRed\n[Defrag]\nValue=300\n")
    v.start(desktop="velmora-e2e")
    tray_started(v, "menu-amount-0")

    def set_amount():
        open_menu("menu-amount-1")
        # メモリの最適化 › 設定値(300MB): the seventh entry, in its submenu above the separator
        # and the last item, 前回の最適化の結果.
        harness.keys("Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Up",
                     "Return")
    optimised_by(v, "menu-amount", set_amount, 300)

    # What the run did to the other programs, as the real calls read it: the window from the
    # same submenu's last item lists the amount, the file cache and the programs (on a machine
    # with memory to spare, none gave any), and Enter closes it.
    import desktop_e2e

    def last_run_window():
        for window in desktop_e2e.window_texts(WORK):
            if window[0] == "前回の最適化の結果":
                return window
        return None
    time.sleep(2)  # the run's end is read once it has given its memory back
    open_menu("menu-amount-2")
    time.sleep(0.3)  # the menu is drawn before it takes the keyboard
    harness.keys("Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
    window = harness.wait_for(last_run_window, 15, step=0.5)
    check(window is not None, "the last-run window did not open")
    texts = window[1:]
    print("    last-run window: " + " | ".join(texts))
    check("300MB" in texts, "the amount is not shown: %r" % texts)
    # Wine leaves the system cache of its performance information 0, which reads as not known;
    # where it gives one, before → after and the change.
    cache = texts[texts.index("ファイルキャッシュ") + 1] if "ファイルキャッシュ" in texts else None
    check(cache == "不明" or re.fullmatch(r"\d+M → \d+M \([+-]?\d+M\)", cache or ""),
          "no file cache line: %r" % texts)
    check(any(t.startswith("読まなかったプロセス (ほかのユーザーのもの、保護されたもの): ") for t in texts), "no count of unread processes: %r" % texts)
    check("どのプログラムもメモリを手放していません。空いていたメモリで足りました。" in texts or "手放した量" in texts,
          "neither the programs nor that none gave: %r" % texts)
    harness.screenshot(shot("menu-amount-3"))
    harness.keys("Return")  # 閉じる has the focus
    check(harness.wait_for(lambda: last_run_window() is None, 15, step=0.5), "Enter did not close it")


@test
def right_click_during_a_long_run_cancels_it():
    v = Velmora(WORK, "menu-cancel")
    v.write_settings("[TrayIcon]\nTrayInfo=5\n[Defrag]\nValue=6000\n" + KEYS)
    v.start(desktop="velmora-e2e")
    tray_started(v, "menu-cancel-0")
    at_start = harness.reset_peak(v.exe)
    harness.keys("ctrl+alt+d")
    # The progress shows on the silver background; a right click then ends the run.
    check(harness.wait_for_colour(shot("menu-cancel-1"), harness.TRAY_BOX, SILVER, 100, 20)
          is not None, "the run did not start")
    harness.click(*harness.TRAY_ICON, button=3)
    check(harness.wait_for_colour(shot("menu-cancel-2"), harness.TRAY_BOX, SILVER, 100, 30,
                                  absent=True) is not None, "the run went on")
    check(harness.count_colour(shot("menu-cancel-3"), MENU_BOX, WHITE) < 5000,
          "a menu opened instead")
    rose_mb = (harness.peak_resident_kb(v.exe) - at_start) // 1024
    check(rose_mb < 3000, "the run went on to %d MB of 6000" % rose_mb)


def typing_in_notepad(name):
    """Starts Wine's notepad on an empty file in the virtual desktop, where it takes the
    foreground as a program the user starts; returns the file, which ctrl+s saves."""
    path = os.path.join(WORK, name + ".txt")
    open(path, "wb").close()
    subprocess.Popen(harness.wine_command("notepad", harness.to_windows_path(path), desktop="velmora-e2e"),
                     env=harness.wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Up once its white page shows above the taskbar and the balloons (on a busy machine that
    # can take many seconds: keys typed before it is there reach no window).
    page = (0, 0, harness.DESKTOP_SIZE[0], harness.DESKTOP_SIZE[1] - 170)
    check(harness.wait_for_colour(shot(name + "-notepad"), page, WHITE, 40000, 60) is not None,
          "notepad did not show")
    time.sleep(1)  # its edit field takes the keyboard once it is drawn
    return path


def saved_text(path):
    harness.keys("ctrl+s")

    def text():
        with open(path, "rb") as f:
            data = f.read()
        return data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8-sig")
    harness.wait_for(text, 10)
    return text()


@test
def hotkeys_show_the_meter_switch_the_figure_and_optimise():
    """Each hotkey acts while another program's window (Wine's notepad) stays in front and gets
    every key typed between them; held for two seconds, a hotkey acts once."""
    v = Velmora(WORK, "hotkeys")
    v.write_settings("[TrayIcon]\nTrayInfo=5\nBackColor=clRed\n[Defrag]\nValue=200\n" + KEYS)
    v.start(desktop="velmora-e2e")
    tray_started(v, "hotkeys-0")
    typed = typing_in_notepad("hotkeys-typed")
    harness.xdotool("type", "ab")
    harness.xdotool("mousemove", 300, 200)
    meter = (300, 200, 80, 75)
    start = time.monotonic()
    harness.keys("ctrl+alt+w")
    took = harness.wait_for_colour(shot("hotkeys-1"), meter, METER_BLUE, 3000, 10)
    check(took is not None, "the meter did not show at the pointer")
    FIGURES.append(("hotkey to meter on screen, s", time.monotonic() - start))
    harness.xdotool("type", "cd")
    harness.keys("ctrl+alt+w")
    check(harness.wait_for_colour(shot("hotkeys-2"), meter, METER_BLUE, 100, 10, absent=True)
          is not None, "the meter did not hide")
    harness.xdotool("type", "ef")
    harness.keys("ctrl+alt+s")  # "SYS" scrolls by, then the system resources on red
    check(harness.wait_for_colour(shot("hotkeys-3"), harness.TRAY_BOX, RED, 100, 20)
          is not None, "the figure did not switch")
    harness.xdotool("type", "gh")
    optimised_by(v, "hotkeys", lambda: harness.keys("ctrl+alt+d"), 200)
    # The run is over once its result shows; the held key below is then the only press.
    check(harness.wait_for_colour(shot("hotkeys-result"), RESULT_BALLOON, WHITE, 500, 60)
          is not None, "the run's result did not show")
    harness.xdotool("type", "ij")
    # Held for two seconds, the figure hotkey switches once more: from system to User resources.
    harness.xdotool("keydown", "ctrl+alt+s")
    time.sleep(2)
    harness.xdotool("keyup", "s")  # the key first: released before it, the modifiers would let it through
    harness.xdotool("keyup", "ctrl+alt")
    time.sleep(4)  # what a repeat would have started plays out
    harness.xdotool("type", "kl")
    text = saved_text(typed)
    harness.screenshot(shot("hotkeys-4"))
    check(text == "abcdefghijkl", "the keys typed in notepad came out as %r" % text)
    harness.end_session("velmora-e2e")
    check(v.ended_within(20), "the program did not end with the session")
    check(b"TrayInfo=1" in v.settings(), "the held hotkey did not switch exactly once: %r" % v.settings())


@test
def click_shows_the_meter_right_click_hides_it_and_a_drag_moves_it():
    v = Velmora(WORK, "meter")
    v.write_settings("[TrayIcon]\nTrayInfo=5\n")
    v.start(desktop="velmora-e2e")
    tray_started(v, "meter-0")
    # The start-up balloon, which comes up just after the icon, stays on top for its 10 s over
    # where the meter opens.
    balloon = (harness.DESKTOP_SIZE[0] - 100, harness.DESKTOP_SIZE[1] - 110, 90, 60)
    harness.wait_for_colour(shot("meter-balloon"), balloon, WHITE, 500, 5)
    check(harness.wait_for_colour(shot("meter-balloon"), balloon, WHITE, 500, 15, absent=True)
          is not None, "the start-up balloon stayed")
    harness.click(*harness.TRAY_ICON)
    # Near the bottom right: the meter sits left of and above the pointer.
    x, y = harness.TRAY_ICON
    box = (harness.DESKTOP_SIZE[0] - 80, y - 75, 80, 75)
    check(harness.wait_for_colour(shot("meter-1"), box, METER_BLUE, 2000, 10) is not None,
          "the meter did not show")
    # At a user's pace: the press reaches the program before the pointer moves on.
    harness.xdotool("mousemove", box[0] + 3, box[1] + 70, "mousedown", 1, "sleep", 0.3,
                    "mousemove", 400, 300, "sleep", 0.2, "mousemove", 300, 200, "sleep", 0.3,
                    "mouseup", 1)
    moved = (300 - 3, 200 - 70, 80, 75)
    check(harness.wait_for_colour(shot("meter-2"), moved, METER_BLUE, 2000, 10) is not None,
          "the drag did not move the meter")
    harness.click(moved[0] + 40, moved[1] + 40, button=3)
    check(harness.wait_for_colour(shot("meter-3"), moved, METER_BLUE, 100, 10, absent=True)
          is not None, "the right click did not hide the meter")


@test
def double_click_optimises_the_set_amount_and_shows_no_meter():
    v = Velmora(WORK, "double-click")
    v.write_settings("[TrayIcon]\nTrayInfo=5\n[Defrag]\nValue=200\n")
    v.start(desktop="velmora-e2e")
    tray_started(v, "double-click-0")
    x, y = harness.TRAY_ICON
    optimised_by(v, "double-click", lambda: harness.xdotool(
        "mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1), 200)
    # The click the shell reports with each release is the double click's own, not a third.
    time.sleep(1)
    seen = harness.screenshot(shot("double-click-1"))
    check(harness.count_colour(seen, (0, 0) + harness.DESKTOP_SIZE, METER_BLUE) < 100,
          "the meter showed after a double click")


@test
def about_window_shows_its_texts_lights_its_links_and_hands_mail_to_the_shell():
    import about_window_e2e
    about_window_e2e.run(check, SHOTS)


# The middle of the desktop, where the settings dialog and the About window open.
CENTRE_BOX = (harness.DESKTOP_SIZE[0] // 2 - 100, harness.DESKTOP_SIZE[1] // 2 - 50, 200, 100)
# Where the centred dialogs put their buttons, and where the tray menu shows two of its items.
SETTINGS_OK, SETTINGS_CANCEL, ABOUT_OK = (577, 453), (666, 453), (566, 442)
MENU_SETTINGS, MENU_ABOUT = (915, 713), (915, 730)


def centre_changes(name, before, seconds=15):
    """Polls until the middle of the desktop looks different from `before` (colour counts)."""
    def changed():
        now = harness.colour_counts(harness.screenshot(shot(name)), CENTRE_BOX)
        return now if now != before else None
    return harness.wait_for(changed, seconds, step=0.2)


def centre_now(name):
    return harness.colour_counts(harness.screenshot(shot(name)), CENTRE_BOX)


@test
def settings_dialog_from_the_menu_ok_stores_values_brought_into_range_and_cancel_nothing():
    v = Velmora(WORK, "settings-dialog")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\nPosX=20\n"
                     "[Defrag]\nValue=99999\nAutoMemory=0\nAutoTime=0\nAutoCPU=200\n")
    # A second name of the file, as a package manager keeps one to carry the settings over updates:
    # every write must reach it too.
    persisted = os.path.join(WORK, "settings-dialog-persisted.ini")
    if os.path.exists(persisted):
        os.remove(persisted)
    os.link(v.ini, persisted)
    v.start(desktop="velmora-e2e")
    tray_started(v, "settings-0")
    empty = centre_now("settings-1")
    open_menu("settings-2")
    time.sleep(0.3)  # the menu is drawn before it takes the keyboard
    harness.keys("Up", "Up", "Up", "Return")  # 設定 (the hidden help item is left out)
    check(centre_changes("settings-3", empty), "the settings dialog did not open")
    harness.click(*SETTINGS_OK)  # with nothing touched
    # Window/Transparent is the last of the keys written one by one.
    check(harness.wait_for(lambda: b"Transparent=" in v.settings(), 15),
          "OK did not store the settings: %r" % v.settings())
    text = v.settings().decode("cp932")
    for line in ("AutoMemory=1", "AutoTime=-1", "AutoCPU=100", "PosX=16", "ResultFlag=1"):
        check("\r\n%s\r\n" % line in text, "%s not stored: %r" % (line, text))
    value = int(text.split("Value=")[1].split("\r\n")[0])
    check(0 < value < 99999, "Value not brought into range: %d" % value)
    check(harness.wait_for(lambda: centre_now("settings-4") == empty, 10), "the dialog stayed open")

    stored = v.settings()
    open_menu("settings-5")
    harness.click(*MENU_SETTINGS)
    check(centre_changes("settings-6", empty), "the settings dialog did not open again")
    harness.click(*SETTINGS_CANCEL)
    check(harness.wait_for(lambda: centre_now("settings-7") == empty, 10), "キャンセル did not close it")
    check(v.settings() == stored, "キャンセル changed the settings file")
    check(v.running(), "the program ended")
    harness.end_session("velmora-e2e")
    with open(persisted, "rb") as f:
        check(f.read() == v.settings(), "the settings file's second name kept old settings")
    check(os.stat(v.ini).st_nlink == 2, "the settings file lost its second name")


@test
def settings_dialog_by_keyboard_changes_reach_the_running_program_at_once():
    import settings_keyboard_e2e
    settings_keyboard_e2e.keyboard_edits_reach_the_running_program(sys.modules[__name__])


@test
def menu_takes_the_keyboard_after_the_about_and_settings_dialogs():
    import settings_keyboard_e2e
    settings_keyboard_e2e.menu_takes_the_keyboard_after_each_dialog(sys.modules[__name__])


@test
def about_window_from_the_menu_closes_with_enter_and_opens_again():
    v = Velmora(WORK, "about-menu")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n")
    v.start(desktop="velmora-e2e")
    tray_started(v, "about-menu-0")
    empty = centre_now("about-menu-1")
    open_menu("about-menu-1-menu")
    time.sleep(0.3)  # the menu is drawn before it takes the keyboard
    harness.keys("Up", "Up", "Return")  # バージョン情報
    check(centre_changes("about-menu-1-open", empty), "the About window did not open")
    time.sleep(0.5)  # the window is drawn before it takes the keyboard
    harness.keys("Return")  # OK has the focus
    check(harness.wait_for(lambda: centre_now("about-menu-1-closed") == empty, 10),
          "Enter did not close the About window")
    # A new window each time.
    open_menu("about-menu-2-menu")
    harness.click(*MENU_ABOUT)
    check(centre_changes("about-menu-2-open", empty), "the About window did not open again")
    harness.click(*ABOUT_OK)
    check(harness.wait_for(lambda: centre_now("about-menu-2-closed") == empty, 10),
          "OK did not close the About window")
    check(v.running(), "the program ended")
    harness.end_session("velmora-e2e")


# --- on a user's desktop: one copy, settings where the user can write, start with Windows,
# hotkeys another program holds ------------------------------------------------------------------
def desktop_test(name):
    @test
    def fn():
        import desktop_e2e
        getattr(desktop_e2e, name)(sys.modules[__name__])
    fn.__name__ = name
    return fn


for _name in ("second_start_hands_over_to_the_running_copy",
              "amounts_above_one_run_handed_over_leave_no_box_and_the_menu_opens",
              "newer_version_takes_the_running_copys_place",
              "exe_in_a_read_only_folder_keeps_its_settings_in_the_application_data_folder",
              "start_with_windows_box_writes_and_removes_the_run_value",
              "hotkey_held_by_another_program_is_named_in_the_balloon_and_the_settings_box",
              "cancelled_shutdown_leaves_the_program_running_with_its_icon"):
    desktop_test(_name)


# --- the language: English in a prefix of its own, Japanese as ever ---------------------------
def language_test(language):
    @test
    def fn():
        import language_e2e
        language_e2e.run(sys.modules[__name__], language)
    fn.__name__ = "language_%s_box_and_settings_dialog_read_from_the_windows" % language.lower()
    return fn


for _language in ("English", "Japanese"):
    language_test(_language)


def in_dpi_groups(tests):
    """The tests at 96 DPI first, then those of each higher resolution, each group in the order
    written."""
    return sorted(tests, key=lambda fn: getattr(fn, "dpi", 96))


def matching(names, variable):
    """The names that the comma-separated parts in the variable choose: a part that is a whole
    name chooses that test alone, any other part every name it is a part of. Says what each part
    chose; None (with the names there are) when a part chooses nothing."""
    chosen = []
    for part in (p.strip() for p in os.environ.get(variable, "").split(",")):
        if not part:
            continue
        found = [part] if part in names else [n for n in names if part in n]
        if not found:
            print("%s: %r is no part of any test's name; the tests are:\n  %s"
                  % (variable, part, "\n  ".join(names)), file=sys.stderr)
            return None
        print("%s: %r chose %s" % (variable, part, ", ".join(found)), flush=True)
        chosen += [n for n in found if n not in chosen]
    return chosen


def main():
    # E2E_ONLY and E2E_SKIP: test names or parts of them, comma-separated (to run some of the
    # tests); a part that matches nothing is an error, not an empty run.
    names = [fn.__name__ for fn in TESTS]
    only, skip = matching(names, "E2E_ONLY"), matching(names, "E2E_SKIP")
    if only is None or skip is None:
        return 2
    if os.environ.get("E2E_ONLY", "").strip(", ") and not [n for n in only if n not in skip]:
        print("E2E_ONLY and E2E_SKIP leave no test to run", file=sys.stderr)
        return 2
    os.makedirs(WORK, exist_ok=True)
    harness.kill_all()  # whatever ran before in the prefix; each test then ends its own
    passed = failed = 0
    # The prefix may have been left at another resolution by a run that was cut short.
    dpi = None
    for fn in in_dpi_groups(TESTS):
        if (only and fn.__name__ not in only) or fn.__name__ in skip:
            continue
        wanted = getattr(fn, "dpi", 96)
        if wanted != dpi:
            harness.set_log_pixels(wanted)
            dpi = wanted
        start = time.monotonic()
        print("RUN %s" % fn.__name__, flush=True)  # names the test if the run times out
        try:
            fn()
            passed += 1
            print("PASS %s (%.1f s)" % (fn.__name__, time.monotonic() - start), flush=True)
        except Exception:
            failed += 1
            print("FAIL %s" % fn.__name__, flush=True)
            traceback.print_exc()
        finally:
            harness.kill_all()
    if dpi not in (None, 96):
        harness.set_log_pixels(96)
    for what, seconds in FIGURES:
        print("figure: %s %.3f" % (what, seconds))
    print("e2e: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
