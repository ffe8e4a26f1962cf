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
