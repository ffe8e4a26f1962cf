#!/usr/bin/env python3
"""End-to-end tests: the 64-bit Velmora.exe under Wine, driven from outside.

Needs DISPLAY (an X server, Xvfb in CI) and WINEPREFIX (a prepared prefix). Prints one line per
test and a closing 'e2e: N passed, N failed' line; exits non-zero on any failure."""
import os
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


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def started(v, seconds=6):
    """Waits until the program's application window exists (its start-up has run)."""
    check(harness.wait_for(lambda: harness.windows_named("^Velmora$"), seconds),
          "no window of Velmora appeared")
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
    runs = [(arg, Velmora(WORK, "cmd-%d" % i).start(arg)) for i, arg in enumerate(ending + staying)]
    failures = []
    for arg, v in runs:
        if arg in ending and not v.ended_within(40):
            failures.append("%r kept running" % arg)
    time.sleep(3)
    for arg, v in runs:
        if arg in staying and not v.running():
            failures.append("%r ended" % arg)
    harness.end_session()
    for arg, v in runs:
        if arg in staying:
            v.ended_within(20)
    harness.kill_all()
    check(not failures, "; ".join(failures))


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
def about_window_shows_its_texts_lights_its_links_and_hands_mail_to_the_shell():
    import about_window_e2e
    about_window_e2e.run(check, SHOTS)


def main():
    os.makedirs(WORK, exist_ok=True)
    passed = failed = 0
    for fn in TESTS:
        start = time.monotonic()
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
    print("e2e: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
