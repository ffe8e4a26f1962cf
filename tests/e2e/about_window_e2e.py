"""The About window under Wine as a user sees it, shown by the Windows unit tests' preview test
(the tray menu that opens it in the program is tested apart): its Japanese caption and texts,
blue links that turn yellow and underlined under the pointer, and a click on the mail link that
hands "mailto:" and the address to the shell (recorded by the preview, not carried out) and
closes the window.

Runs without a virtual desktop, so that the window is an X window found by its caption."""
import os
import subprocess
import time

import harness

TESTS_EXE = os.path.join(harness.ROOT, "build", "windows-x64", "velmora-tests.exe")
CAPTION = "バージョン情報"
BLUE, YELLOW = (0, 0, 255), (255, 255, 0)
# Client positions of the links at 96 DPI (left, top, width, height).
HOME_LINK = (32, 48, 163, 12)
MAIL_LINK = (46, 66, 108, 12)


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])




def run(check, shots):
    os.makedirs(shots, exist_ok=True)
    log_path = os.path.join(shots, "about-preview.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen(
            [harness.WINE, TESTS_EXE, "--gtest_also_run_disabled_tests",
             "--gtest_filter=AboutFormWin32Test.DISABLED_ShowsUntilClosed"],
            env=harness.wine_env(), stdout=log, stderr=subprocess.DEVNULL)
    try:
        windows = harness.wait_for(lambda: harness.windows_named("^%s$" % CAPTION, visible=True), 60)
        check(windows, "no window captioned %s" % CAPTION)
        window = windows[0]
        time.sleep(1)
        x, y, width, height = geometry(window)
        # The client area (204 x 133 at 96 DPI) sits at the bottom of the X window, centred
        # across it: whatever is left above is the caption bar, around it the frame.
        border = (width - 204) // 2
        cx, cy = x + border, y + height - border - 133
        shot = harness.screenshot(os.path.join(shots, "about.png"))
        link = lambda box: (cx + box[0], cy + box[1], box[2], box[3])
        blue = harness.colour_counts(shot, link(MAIL_LINK)).get(BLUE, 0)
        check(blue >= 20, "the mail link is not blue (%d blue pixels)" % blue)

        home = link(HOME_LINK)
        subprocess.run(["xdotool", "mousemove", str(home[0] + 10), str(home[1] + 6)])
        lit = harness.wait_for(lambda: harness.colour_counts(
            harness.screenshot(os.path.join(shots, "about-hover.png")), home).get(YELLOW, 0) >= 20, 10)
        check(lit, "the home-page link did not light up under the pointer")

        mail = link(MAIL_LINK)
        subprocess.run(["xdotool", "mousemove", str(mail[0] + 10), str(mail[1] + 6), "click", "1"])
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            check(False, "the About window did not close after the mail link was clicked")
        with open(log_path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        check('shell open "mailto:dev@velmora.org"' in text,
              "the shell was not asked to open the mail address: %r" % text[-400:])
        check(text.index("mailto:") < text.index("closed"), "the window closed before the link opened")
    finally:
        if process.poll() is None:
            process.kill()
