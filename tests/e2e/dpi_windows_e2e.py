"""The pop-up meter and the About window with the prefix at high DPI, as a user sees them: their
sizes measured on screenshots, their texts at the scaled places and sizes, none cut at its edge.
Each runs with the prefix already at its resolution (run_e2e.py sets LogPixels once for every
test of that resolution)."""
import os
import subprocess
import time

import harness
from harness import Velmora

METER_BLUE, WHITE = (0, 128, 255), (255, 255, 255)
ABOUT_CAPTION = "バージョン情報"
LINK_BLUE = (0, 0, 255)
# The About window's texts at 96 DPI (left, top, width, height in its client area).
ABOUT_LABELS = {"Label1": (66, 9, 55, 12), "Label2": (90, 25, 49, 13), "Label4": (8, 48, 18, 13),
                "LightLabel1": (32, 48, 163, 12), "Label5": (3, 66, 36, 13),
                "LightLabel2": (46, 66, 108, 12), "Label3": (18, 84, 168, 13)}
ABOUT_CLIENT = (204, 133)


def scaled(value, dpi):
    return (value * dpi + 48) // 96


def show_meter_at(check, pointer, shot):
    """Moves the pointer, presses the window hotkey and returns the meter's box on screen."""
    x, y = pointer
    around = (max(x - 200, 0), max(y - 200, 0), 400, 400)
    harness.xdotool("mousemove", x, y)
    for _ in range(5):  # the first press may come before the program has registered its keys
        harness.keys("ctrl+alt+w")
        if harness.wait_for_colour(shot, around, METER_BLUE, 3000, 4) is not None:
            break
    found = harness.colour_box(harness.screenshot(shot), around, METER_BLUE)
    check(found, "the meter did not show at %d,%d" % pointer)
    (left, top, width, height), _ = found
    return (around[0] + left, around[1] + top, width, height)


def meter_at_144_dpi(check, work, shots):
    os.makedirs(shots, exist_ok=True)
    v = Velmora(work, "meter-144dpi")
    v.write_settings("[TrayIcon]\nTrayInfo=4\nBackColor=clRed\n[Window]\nFontColor=clWhite\nHistoryGraph=0\n"
                     "[HotKey]\nHK_Window=Ctrl+Alt+W\n")
    v.start(desktop="velmora-e2e")
    shot = os.path.join(shots, "meter-144dpi.png")
    check(harness.wait_for_colour(shot, harness.TRAY_BOX, (255, 0, 0), 200, 20) is not None,
          "no tray icon")
    # Top-left at the pointer; near the bottom right, moved left and put above the pointer.
    right, bottom = harness.DESKTOP_SIZE
    for pointer, expected in (((300, 200), (300, 200)), ((right - 10, 700), (right - 120, 700 - 113))):
        box = show_meter_at(check, pointer, shot)
        check(box == expected + (120, 113), "the meter at %r is %r, not %r" % (
            pointer, box, expected + (120, 113)))
        # The columns at their scaled places (names from x = 9, values ending at 102), in
        # a font of 18 pixels: five rows of at least 15 pixels each.
        ink = harness.colour_box(shot, box, WHITE)
        check(ink, "no figures in the meter")
        (left, top, width, height), _ = ink
        check(abs(left - 9) <= 2 and abs(left + width - 102) <= 2,
              "the columns span %d..%d, not 9..102" % (left, left + width))
        check(height >= 75, "five rows only %d pixels high" % height)
        # Names and values apart (a bitmap face that cannot shrink ran "MEM" into the figure):
        # a blank of at least the columns' gap, 3 pixels at 96 DPI, between them.
        blank = harness.widest_blank(shot, box, WHITE)
        check(blank >= scaled(3, 144) - 1, "names and values only %d pixels apart" % blank)
        harness.keys("ctrl+alt+w")
        check(harness.wait_for_colour(shot, box, METER_BLUE, 100, 10, absent=True) is not None,
              "the meter did not hide")
    harness.end_session(desktop="velmora-e2e")


def window_geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def about_at(check, dpi, shots):
    """Shows the About window with the prefix at dpi and checks its texts on a screenshot."""
    os.makedirs(shots, exist_ok=True)
    process = subprocess.Popen(
        [harness.WINE, harness.ABOUT_PREVIEW_EXE],
        env=harness.wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        windows = harness.wait_for(lambda: harness.windows_named("^%s$" % ABOUT_CAPTION, visible=True), 60)
        check(windows, "no About window at %d DPI" % dpi)
        time.sleep(1)
        x, y, width, height = window_geometry(windows[0])
        cw, ch = (scaled(v, dpi) for v in ABOUT_CLIENT)
        # The X window is the client area, or that with the frame Wine draws around it: as wide
        # on both sides, the caption bar on top.
        frame = width - cw
        check(0 <= frame <= 20 and frame % 2 == 0 and height - ch >= frame,
              "window %d x %d around a client area of %d x %d" % (width, height, cw, ch))
        cx, cy = x + frame // 2, y + height - frame // 2 - ch
        shot = harness.screenshot(os.path.join(shots, "about-%ddpi.png" % dpi))
        face = max(harness.colour_counts(shot, (cx, cy, cw, ch)).items(), key=lambda kv: kv[1])[0]
        for name, (left, top, w, h) in ABOUT_LABELS.items():
            box = (cx + scaled(left, dpi), cy + scaled(top, dpi), scaled(left + w, dpi) - scaled(left, dpi),
                   scaled(top + h, dpi) - scaled(top, dpi))
            counts = harness.colour_counts(shot, box)
            ink = sum(n for colour, n in counts.items() if colour != face)
            check(ink >= 10 * dpi // 96, "%s shows nothing at %d DPI" % (name, dpi))
            # A text cut by its label's edge leaves ink in the label's last column.
            edge = harness.colour_counts(shot, (box[0] + box[2] - 1, box[1], 1, box[3]))
            cut = sum(n for colour, n in edge.items() if colour != face)
            check(cut == 0, "%s is cut at its right edge at %d DPI (%s)" % (name, dpi, shot))
        # The links' text in the scaled font: taller than the 96-DPI text could be.
        mail = ABOUT_LABELS["LightLabel2"]
        blue = harness.colour_box(shot, (cx + scaled(mail[0], dpi), cy + scaled(mail[1], dpi),
                                         scaled(mail[2], dpi), scaled(mail[3], dpi)), LINK_BLUE)
        check(blue, "the mail link is not blue at %d DPI" % dpi)
        check(blue[0][3] * 96 >= 9 * dpi, "the mail link's text is %d pixels high at %d DPI" % (
            blue[0][3], dpi))
    finally:
        if process.poll() is None:
            process.kill()


# The settings dialog's own Windows tests that measure its texts against its controls in the
# dialog's font: at 96 DPI they run with the other window tests; here at the two higher ones.
SETTINGS_LAYOUT_TESTS = ("SettingFormWin32Test.SpinEditsShowTheirLongestValuesWhole:"
                         "SettingFormWin32Test.EveryLabelAndCheckBoxHoldsItsText:"
                         "SettingFormWin32Test.HotkeyFieldsHoldAKeyWithItsModifiers:"
                         "SettingFormWin32Test.AmountLabelHoldsTheLargestAmountBesideItsBar")


def settings_texts_fit(check, dpi):
    env = dict(harness.wine_env(), VELMORA_NO_MODAL_BOXES="1")
    run = subprocess.run([harness.WINE, "explorer", "/desktop=velmora-layout,1024x768", harness.TESTS_EXE,
                          "--gtest_filter=" + SETTINGS_LAYOUT_TESTS],
                         env=env, capture_output=True, text=True, errors="replace", timeout=300)
    out = run.stdout
    check("[  PASSED  ] 4 tests." in out and "FAILED" not in out,
          "the settings dialog's texts at %d DPI:\n%s" % (dpi, out[-3000:]))
