"""The About window under Wine as a user sees it, shown by the About preview program
(the tray menu that opens it in the program is tested apart): its Japanese caption and texts,
blue links that turn yellow and underlined under the pointer, and a click on the mail link that
hands "mailto:" and the address to the shell (recorded by the preview, not carried out) and
closes the window.

Runs inside a virtual desktop at the top left of the display, as every window test here does:
outside one, Wine stalls on windows shown and hidden without a window manager. The preview prints
where the window's client area is once it shows."""
import os
import re
import subprocess
import time

import harness

CAPTION = "バージョン情報"
BLUE, YELLOW = (0, 0, 255), (255, 255, 0)
# Client positions of the links at 96 DPI (left, top, width, height).
HOME_LINK = (32, 48, 163, 12)
MAIL_LINK = (46, 66, 108, 12)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def client_origin(log_path):
    found = re.search(r"client at (-?\d+),(-?\d+)", read(log_path))
    return (int(found.group(1)), int(found.group(2))) if found else None


def run(check, shots):
    os.makedirs(shots, exist_ok=True)
    log_path = os.path.join(shots, "about-preview.log")
    with open(log_path, "w") as log:
        process = subprocess.Popen(
            [harness.WINE, "explorer", "/desktop=velmora-about,%dx%d" % harness.DESKTOP_SIZE,
             harness.ABOUT_PREVIEW_EXE],
            env=harness.wine_env(), stdout=log, stderr=subprocess.DEVNULL)
    try:
        origin = harness.wait_for(lambda: client_origin(log_path), 60)
        check(origin, "the About window did not show: %r" % read(log_path)[-400:])
        check('caption "%s"' % CAPTION in read(log_path), "not captioned %s: %r" % (
            CAPTION, read(log_path)[-400:]))
        time.sleep(1)  # its labels finish painting
        cx, cy = origin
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
        closed = harness.wait_for(lambda: "closed" in read(log_path), 30)
        check(closed, "the About window did not close after the mail link was clicked")
        text = read(log_path)
        check('shell open "mailto:dev@velmora.org"' in text,
              "the shell was not asked to open the mail address: %r" % text[-400:])
        check(text.index("mailto:") < text.index("closed"), "the window closed before the link opened")
    finally:
        if process.poll() is None:
            process.kill()
