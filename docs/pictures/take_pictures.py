#!/usr/bin/env python3
"""Takes the user guide's pictures from the real Velmora.exe under Wine, in a virtual desktop at
96 DPI, with a fixed settings file and fixed figures (fixed_figures.so, loaded into Wine, gives
an 8 GB machine with 3172 MB free and 12 % CPU usage), so that every run draws the same pixels.

Usage (from docs/pictures.sh, which sets up the display, the prefix, the locale and the figures):
    take_pictures.py OUTDIR [ja|en]

The language is the program's (told in its settings file) and the locale's that Wine runs in;
the English pictures have "-en" in their names (menu-en.png), so that one guide never shows the
other's by mistake.

Each picture is cut to what it shows: the region that changed on screen against a picture taken
just before (the tooltip, the menu, the meter, a dialog, the balloon), the notification area
(the tray icon), or frames of the icon (the result banner). PNGs are written without time
chunks. Nothing that depends on timing gets into a picture: each is taken once the screen has
settled, the banner's frames are chosen by what they show (see banner_strip), and the history
graph is drawn on a clock the script moves on (see meter_with_graph)."""
import os
import signal
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import grab  # noqa: E402
import harness  # noqa: E402
from harness import Velmora  # noqa: E402

OUT = os.path.abspath(sys.argv[1])
LANGUAGE = sys.argv[2] if len(sys.argv) > 2 else "ja"
# "graph": the picture of the meter's history graph alone, on the slowed clock (see
# meter_with_graph); otherwise every other picture.
PART = sys.argv[3] if len(sys.argv) > 3 else "all"
# The [Etc] Language setting, the locale Wine runs in, and what the pictures' names end in.
LANGUAGES = {"ja": (1, "ja_JP.UTF-8", ""), "en": (2, "en_US.UTF-8", "-en")}
if LANGUAGE not in LANGUAGES:
    raise SystemExit("pictures: no language %s (ja or en)" % LANGUAGE)
LANGUAGE_SETTING, LOCALE, NAME_SUFFIX = LANGUAGES[LANGUAGE]
SCRATCH = os.path.join(OUT, "scratch")
# Inside the prefix's drive C, so that the paths the program shows are the same in any clone.
WORK = os.path.join(os.environ["WINEPREFIX"], "drive_c", "pictures")
DESKTOP = "velmora-pictures"
MEMINFO = os.environ["VELMORA_MEMINFO"]
CLOCK = os.environ["VELMORA_CLOCK"]
WIDTH, HEIGHT = harness.DESKTOP_SIZE
TASKBAR_TOP = HEIGHT - 20
TRAY_CROP = (WIDTH - 40, TASKBAR_TOP, 40, 20)  # the notification area, Velmora's icon alone
ICON_BOX = (WIDTH - 18, HEIGHT - 18, 16, 16)  # the icon's 16 × 16 pixels
BALLOON_SPOT = (WIDTH - 60, TASKBAR_TOP - 30, 16, 16)  # inside the result balloon
AWAY = (600, 300)  # a place for the pointer where it shows nothing
SILVER = (192, 192, 192)  # the icon's default background
TOTAL_MB, FREE_MB, FREE_AFTER_MB = 8192, 3172, 3420

SETTINGS = """[TrayIcon]
TrayInfo={figure}
RefreshInterval={interval}
ResultFlag={result}
[Defrag]
Value=256
[HotKey]
HK_Defrag=Ctrl+Alt+D
HK_Window=Ctrl+Alt+W
HK_Switch=Ctrl+Alt+S
[Window]
HistoryGraph={graph}
[Etc]
Language={language}
"""
# The meter is shown without its history graph, but for the one picture of the graph, which is
# taken on a held clock (see meter_with_graph): on the running clock the graph's line is as
# long as the program has run, and that differs from one run of this script to the next.

grabber = None
_wine_env = harness.wine_env


def wine_env_in_language():
    """The harness's Wine settings, with the locale of the pictures' language."""
    env = _wine_env()
    env.update(LANG=LOCALE, LC_ALL=LOCALE)
    return env


harness.wine_env = wine_env_in_language


def write_meminfo(available_mb):
    """The machine's memory as fixed_figures.so reports it, read anew at every reading."""
    text = ("MemTotal: %d kB\nMemFree: %d kB\nMemAvailable: %d kB\nBuffers: 0 kB\nCached: 0 kB\n"
            "SwapTotal: 0 kB\nSwapFree: 0 kB\n" % (TOTAL_MB * 1024, available_mb * 1024,
                                                   available_mb * 1024))
    with open(MEMINFO + ".tmp", "w") as f:
        f.write(text)
    os.replace(MEMINFO + ".tmp", MEMINFO)


def shot(name):
    return harness.screenshot(os.path.join(SCRATCH, name + ".png"))


def changed_box(before, after, bottom=HEIGHT):
    """The box (x, y, w, h) of the pixels above `bottom` that differ between two screenshots."""
    out = subprocess.run(["convert", before, after, "-compose", "difference", "-composite",
                          "-crop", "%dx%d+0+0" % (WIDTH, bottom), "+repage", "-threshold", "0",
                          "-format", "%@", "info:"],
                         capture_output=True, text=True, timeout=60).stdout.strip()
    size, _, rest = out.partition("+")  # "WxH+X+Y"; nothing changed trims to 1 × 1 or less
    w, h = (int(v) for v in size.split("x"))
    x, y = (int(v) for v in rest.split("+"))
    if w <= 1 or h <= 1 or x < 0:
        return None
    return x, y, w, h


def write_png(args, name):
    path = os.path.join(OUT, name + NAME_SUFFIX + ".png")
    subprocess.run(["convert", *args, "-strip", "-define", "png:exclude-chunks=date,time", path],
                   check=True, timeout=60)
    return path


def save(source, box, name):
    x, y, w, h = box
    write_png([source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"], name)
    print("%s%s: %dx%d" % (name, NAME_SUFFIX, w, h))


def save_change(before, name, settle=1.0, bottom=HEIGHT):
    """Waits for the screen to settle, then saves what changed against `before`."""
    time.sleep(settle)
    after = shot(name)
    box = changed_box(before, after, bottom)
    if box is None:
        raise SystemExit("pictures: %s did not show" % name)
    save(after, box, name)
    return box


def settled(box, quiet=2.5, seconds=60):
    """Waits until box has not changed for `quiet` seconds (a banner in the icon has ended)."""
    last, since = grabber.grab(box), time.monotonic()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(0.01)
        now = grabber.grab(box)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
    raise SystemExit("pictures: the tray icon never settled")


def start(settings):
    harness.kill_all()
    v = Velmora(WORK, "run")
    v.write_settings(settings)
    harness.xdotool("mousemove", *AWAY)
    v.start(desktop=DESKTOP)
    if not harness.wait_for(lambda: harness.windows_named("^Velmora$"), 20):
        raise SystemExit("pictures: Velmora did not start")
    # The start-up balloon goes after 10 s; by then the figures have been read several times.
    time.sleep(13)
    settled(TRAY_CROP)
    return v


def change_until(before, name, done, seconds=30):
    """Waits, on a loaded machine too, until what changed against `before` satisfies done(box)
    in two screenshots in a row; returns that box."""
    last = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        box = changed_box(before, shot(name))
        if box is not None and done(box) and box == last:
            return box
        last = box
        time.sleep(0.5)
    raise SystemExit("pictures: %s did not show" % name)


def open_menu(before_name):
    """Opens the tray menu; returns the screenshot before it and the menu's box."""
    before = shot(before_name)
    harness.click(*harness.TRAY_ICON, button=3)
    menu = change_until(before, before_name + "-menu", lambda box: True)
    time.sleep(1)  # the menu is drawn before it takes the keyboard
    return before, menu


def choose(before_name, keys):
    """Chooses a menu command with the keyboard, counting from the bottom of the menu (the
    hidden ヘルプ is left out), and takes the pointer off the icon, whose tooltip would show.
    Returns once the menu has gone and what it opened shows: a picture taken while the menu
    still showed would be a picture of the menu."""
    before, menu = open_menu(before_name)
    harness.keys(*keys, "Return")
    harness.xdotool("mousemove", *AWAY)
    change_until(before, before_name + "-chosen", lambda box: box != menu)
    return before


def tray_tooltip_menu_meter_dialogs():
    # Starts on free memory; the next-figure hotkey then goes through none and the three
    # resources and ends on CPU usage.
    start(SETTINGS.format(figure=4, interval=2000, result=1, graph=0, language=LANGUAGE_SETTING))
    for name in ["tray-mem", "tray-none", "tray-sys", "tray-user", "tray-gdi", "tray-cpu"]:
        if name != "tray-mem":
            harness.keys("ctrl+alt+s")
            time.sleep(0.5)
            settled(TRAY_CROP)  # the banner naming the next figure, then the figure
        save(shot(name), TRAY_CROP, name)

    before = shot("tooltip-before")
    harness.xdotool("mousemove", *harness.TRAY_ICON)
    save_change(before, "tooltip", settle=3)
    harness.xdotool("mousemove", *AWAY)
    time.sleep(2)

    before, _ = open_menu("menu-before")
    harness.keys("Up", "Up", "Up", "Up", "Right")  # メモリの最適化 and its submenu
    save_change(before, "menu")
    harness.keys("Escape", "Escape")
    harness.xdotool("mousemove", *AWAY)
    time.sleep(2)

    before = shot("meter-before")
    harness.click(*harness.TRAY_ICON)
    time.sleep(1.5)  # it opens after the double-click time, at the pointer
    harness.xdotool("mousemove", *AWAY)
    save_change(before, "meter", settle=2.5)
    harness.keys("ctrl+alt+w")
    time.sleep(1.5)

    before = choose("settings-before", ["Up", "Up", "Up"])  # 設定
    box = save_change(before, "settings-1", settle=2)
    for page in range(2, 7):
        harness.keys("Down")  # the next page in the tree, which has the keyboard
        time.sleep(1)
        save(shot("settings-%d" % page), box, "settings-%d" % page)
    harness.keys("Escape")
    time.sleep(1.5)

    before = choose("about-before", ["Up", "Up"])  # バージョン情報
    save_change(before, "about", settle=2)
    harness.keys("Escape")
    time.sleep(1)


def tray_on_the_taskbar():
    """The figure in the taskbar's colours. Wine's taskbar is light; Windows says whether its
    taskbar is in the user's Personalize key, which a new prefix lacks (a taskbar without it is
    dark), so the picture's prefix is told."""
    harness.kill_all()
    subprocess.run([harness.WINE, "reg", "add",
                    r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize", "/v",
                    "SystemUsesLightTheme", "/t", "REG_DWORD", "/d", "1", "/f"],
                   env=harness.wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)
    start(SETTINGS.format(figure=4, interval=2000, result=1, graph=0, language=LANGUAGE_SETTING)
          .replace("[TrayIcon]\n", "[TrayIcon]\nFollowTaskbar=1\n"))
    save(shot("tray-taskbar"), TRAY_CROP, "tray-taskbar")
    harness.kill_all()


def result_balloon_and_banner():
    """The balloon, and the banner as it shows once the balloon has gone: on Wine the balloon
    stays 10 s whatever is clicked, and its stem covers the icon. The program is held (SIGSTOP)
    from the banner's first frame until the balloon has gone, so that the banner plays
    afterwards on a clear icon."""
    # No periodic reading in this run: the free memory before a run is the one read last (at
    # start-up, or when the previous banner ended), and the one after is read when the run ends.
    write_meminfo(FREE_MB)
    v = start(SETTINGS.format(figure=5, interval=0, result=1, graph=0, language=LANGUAGE_SETTING))
    before = shot("balloon-before")
    for attempt in range(4):
        frames = held_run(v, before if attempt == 0 else None)
        if banner_strip(frames):
            return
        print("pictures: a banner frame was missed; once more (%d)" % (attempt + 1))
    raise SystemExit("pictures: the banner's frames could not all be seen")


SLOW_DOWN = 10  # as in fixed_figures.c


def slow_clock(now_ns):
    """Makes Wine's monotonic clocks (fixed_figures.so) read now_ns and go on SLOW_DOWN times
    slower than the real one; returns the number written, to move them on from."""
    start = now_ns - time.monotonic_ns() // SLOW_DOWN
    move_clock(start)
    return start


def move_clock(start):
    with open(CLOCK, "r+b") as f:
        f.write(struct.pack("<q", start))


def meter_with_graph():
    """The meter with its history graph, after one run 3 minutes ago that freed 248 MB which
    still hold. Wine's clock is slowed down from before the run, so that the seconds the script
    takes pass as a second or so: it is moved on by 11 minutes (the readings before lie more
    than 10 minutes back, so the line of 3172 MB spans the whole graph up to the run), the run
    takes the narrowest band, then the clock is moved on by 3 minutes, where 3420 MB is read and
    the meter is drawn. Nothing that is drawn depends on how long anything took. No periodic
    reading in this run: the one after the run is taken by the next-figure hotkey, whose banner
    ends in a reading. Taken in a Wine session of its own (docs/pictures.sh): after the other
    pictures, in the same session, its hotkeys did not arrive, and once slowed the clock does not
    go at its own pace again."""
    write_meminfo(FREE_MB)
    start(SETTINGS.format(figure=5, interval=0, result=0, graph=1, language=LANGUAGE_SETTING))
    harness.click(*AWAY)  # the desktop has the keyboard, so that the hotkeys arrive
    time.sleep(1)
    write_meminfo(FREE_AFTER_MB)  # read when the run ends; before it, the start-up's reading
    clock = slow_clock(time.monotonic_ns() + 11 * 60 * 10**9)
    time.sleep(1)
    harness.keys("ctrl+alt+d")
    time.sleep(2)
    settled(TRAY_CROP, quiet=3)  # the progress in the icon has ended
    move_clock(clock + 3 * 60 * 10**9)
    time.sleep(1)
    harness.keys("ctrl+alt+s")
    time.sleep(2)
    settled(TRAY_CROP, quiet=5, seconds=120)  # the banner, then the next figure, read now
    harness.xdotool("mousemove", *AWAY)
    before = shot("meter-graph-before")
    harness.keys("ctrl+alt+w")
    save_change(before, "meter-graph", settle=3)
    # What that run did to the other programs: メモリの最適化 › 前回の最適化の結果..., the last item
    # of its submenu. Shown 3 minutes (of the slowed clock) after the run, as the meter is.
    harness.keys("ctrl+alt+w")
    time.sleep(1.5)
    before = choose("last-run-before", ["Up", "Up", "Up", "Up", "Right", "Up"])
    save_change(before, "last-run", settle=2)
    harness.keys("Escape")


def optimise_by_double_click():
    """A double click on the icon optimises the set amount (the pointer then leaves the icon, so
    that no tooltip shows)."""
    harness.xdotool("mousemove", *harness.TRAY_ICON, "click", "--repeat", "2", "--delay", "100", "1")
    harness.xdotool("mousemove", *AWAY)


def held_run(v, before):
    """Optimises the set amount; holds the program from the banner's first frame while its
    result balloon shows (saving the balloon when `before` is given); returns every picture the
    icon then shows until the banner has ended, in order, each once."""
    pids = subprocess.run(["pgrep", "-f", "^" + v.exe], capture_output=True, text=True).stdout.split()
    if not pids:
        raise SystemExit("pictures: Velmora is not running")
    empty = grabber.grab(BALLOON_SPOT)
    write_meminfo(FREE_AFTER_MB)  # read when the run ends
    optimise_by_double_click()
    # The banner begins on a plain icon; the progress before it always shows a number.
    deadline = time.monotonic() + 120
    while not blank(grabber.grab(ICON_BOX)):
        if time.monotonic() > deadline:
            raise SystemExit("pictures: no result banner")
        time.sleep(0.001)
    for pid in pids:
        os.kill(int(pid), signal.SIGSTOP)
    try:
        write_meminfo(FREE_MB)  # read when the banner ends: the next run starts from it again
        if not harness.wait_for(lambda: grabber.grab(BALLOON_SPOT) != empty, 30, step=0.05):
            raise SystemExit("pictures: no result balloon")
        if before:
            # Cut off at the taskbar, where the icon shows the held frame.
            save_change(before, "balloon", settle=1, bottom=TASKBAR_TOP)
        if not harness.wait_for(lambda: grabber.grab(BALLOON_SPOT) == empty, 60, step=0.05):
            raise SystemExit("pictures: the balloon stayed")
        time.sleep(0.5)
    finally:
        for pid in pids:
            os.kill(int(pid), signal.SIGCONT)
    frames, last = [], None
    quiet_since = time.monotonic()
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        now = grabber.grab(ICON_BOX)
        if now != last:
            frames.append(now)
            last, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since > 3:
            return frames
        time.sleep(0.002)
    raise SystemExit("pictures: the banner did not end")


def blank(frame):
    return all(px == SILVER for row in frame for px in row)


def shifted_by_one(earlier, later):
    """True when `later` is `earlier` moved one pixel to the left (the banner's step)."""
    return all(row_l[:-1] == row_e[1:] for row_e, row_l in zip(earlier, later))


def banner_strip(frames):
    """Every 16th frame of the banner, in the order they showed, so that side by side they hold
    the whole text once: counted back from the last frame with text in it (its last column at
    the icon's left edge) to the first (its first column at the right edge). Frames are told
    apart by their content, so every frame between those two must have been seen, each one
    pixel on from the one before; returns False when one was missed."""
    ends = [i for i in range(len(frames) - 1) if not blank(frames[i]) and blank(frames[i + 1])]
    if not ends:
        return False
    last_text = ends[-1]
    first_text = last_text
    while not blank(frames[first_text - 1]):
        if first_text - 1 <= 0 or not shifted_by_one(frames[first_text - 1], frames[first_text]):
            return False
        first_text -= 1
    # The first frame with text shows it coming in at the right edge, in the last column alone.
    if any(px != SILVER for row in frames[first_text] for px in row[:-1]):
        return False
    chosen = [frames[i] for i in range(last_text - 15, first_text - 1, -16)][::-1]
    gap = 4
    width = len(chosen) * 16 + (len(chosen) - 1) * gap
    pixels = bytearray()
    for y in range(16):
        for n, frame in enumerate(chosen):
            if n:
                pixels += bytes([255, 255, 255]) * gap
            for px in frame[y]:
                pixels += bytes(px)
    ppm = os.path.join(SCRATCH, "banner.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d 16 255\n" % width + bytes(pixels))
    write_png([ppm], "banner")
    print("banner: %d frames seen, %d shown" % (len(frames), len(chosen)))
    return True


def main():
    global grabber
    os.makedirs(SCRATCH, exist_ok=True)
    grabber = grab.Grabber()
    write_meminfo(FREE_MB)
    try:
        if PART == "graph":
            meter_with_graph()
        else:
            tray_tooltip_menu_meter_dialogs()
            tray_on_the_taskbar()
            result_balloon_and_banner()
    finally:
        harness.kill_all()


if __name__ == "__main__":
    main()
