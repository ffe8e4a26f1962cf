"""Runs Velmora.exe under Wine on an X display, as a user would, and looks at what it leaves."""
import contextlib
import os
import shutil
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE = os.path.join(ROOT, "build", "windows-x64", "Velmora.exe")
WINE = "/usr/lib/wine/wine64"


# The Unix locale Wine runs under, from which it takes the user's display language: Japanese
# unless a test runs in a prefix of another language (in_prefix).
LOCALE = "ja_JP.UTF-8"


def wine_env():
    env = dict(os.environ)
    env.update(WINELOADER=WINE, WINEDEBUG="-all", WINEARCH="win64",
               WINEDLLOVERRIDES="mscoree,mshtml=", LANG=LOCALE, LC_ALL=LOCALE)
    return env


@contextlib.contextmanager
def in_prefix(prefix, locale):
    """Runs what follows in another Wine prefix under another locale, the prefix made first if
    it is not there; its Wine processes are ended when it is left."""
    global LOCALE
    saved = os.environ["WINEPREFIX"], LOCALE
    os.environ["WINEPREFIX"], LOCALE = prefix, locale
    try:
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            os.makedirs(prefix, exist_ok=True)
            subprocess.run([WINE, "wineboot", "--init"], env=wine_env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=300)
            subprocess.run(["wineserver", "-w"], env=wine_env(), timeout=300)
        add_windows_fonts()
        yield prefix
    finally:
        kill_all()
        os.environ["WINEPREFIX"], LOCALE = saved


def add_windows_fonts():
    """Gives the prefix in WINEPREFIX the fonts Windows has (scripts/wine-env.sh says which)."""
    subprocess.run(["bash", "-c", "source scripts/wine-env.sh && add_windows_fonts"], cwd=ROOT,
                   env=wine_env(), check=True, timeout=120)


class Velmora:
    """One copy of the program in a folder of its own, so that its settings file is its own."""

    def __init__(self, workdir, name):
        self.folder = os.path.join(workdir, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.exe = os.path.join(self.folder, "Velmora.exe")
        shutil.copy(EXE, self.exe)
        self.ini = os.path.join(self.folder, "Velmora.ini")
        self.process = None

    def write_settings(self, text):
        with open(self.ini, "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("ascii"))

    def settings(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def start(self, *args, desktop=None):
        cmd = wine_command(self.exe, *args, desktop=desktop)
        for attempt in range(3):
            self.process = subprocess.Popen(cmd, cwd=self.folder, env=wine_env(),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Now and then Wine brings a new desktop up without its taskbar, and so without a
            # notification area: nothing of the program would show. Such a start is tried again.
            if not desktop or attempt == 2 or wait_for(taskbar_shows, 20, step=0.25):
                break
            kill_all()
        return self

    def ended_within(self, seconds):
        try:
            self.process.wait(timeout=seconds)
            return True
        except subprocess.TimeoutExpired:
            return False

    def running(self):
        return self.process is not None and self.process.poll() is None


def taskbar_shows():
    """True when the virtual desktop's taskbar (a white strip along its bottom) is on screen."""
    box = (0, DESKTOP_SIZE[1] - 20, DESKTOP_SIZE[0], 20)
    return colour_counts(screenshot(os.path.join(ROOT, "build", "e2e-taskbar.png")), box).get((255, 255, 255), 0) >= 10000


def wine_command(*args, desktop=None):
    """The command that runs a Windows program, inside the named virtual desktop if given."""
    return [WINE] + (["explorer", "/desktop=%s,%dx%d" % ((desktop,) + DESKTOP_SIZE)]
                     if desktop else []) + list(args)


def end_session(desktop=None):
    """Ends the Windows session; for programs in a virtual desktop, inside that desktop."""
    subprocess.run(wine_command("wineboot", "--end-session", desktop=desktop), env=wine_env(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def kill_all():
    subprocess.run(["wineserver", "-k"], env=wine_env(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    subprocess.run(["wineserver", "-w"], env=wine_env(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def windows_named(name, visible=False):
    cmd = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=30)
    return [w for w in out.stdout.split() if w]


def window_name(window):
    out = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                         timeout=30)
    return out.stdout.strip()


def wait_for(predicate, seconds, step=0.25):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def screenshot(path, window="root"):
    subprocess.run(["/usr/bin/import", "-window", window, path], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    return path


# The Wine virtual desktop sits at the top-left of the screen; its notification area is at the
# right end of the taskbar along its bottom edge.
DESKTOP_SIZE = (1024, 768)
TRAY_BOX = (DESKTOP_SIZE[0] - 40, DESKTOP_SIZE[1] - 24, 40, 24)  # x, y, width, height
# The notification area and the taskbar left of it, where a second icon would show.
WIDE_TRAY_BOX = (DESKTOP_SIZE[0] - 160, DESKTOP_SIZE[1] - 24, 160, 24)


def to_windows_path(path):
    """The path as the program sees it: under the prefix's drive_c on C:, elsewhere on Z:."""
    path = os.path.abspath(path)
    drive_c = os.path.join(os.path.abspath(os.environ["WINEPREFIX"]), "drive_c")
    if path.startswith(drive_c + os.sep):
        return "C:" + path[len(drive_c):].replace("/", "\\")
    return "Z:" + path.replace("/", "\\")


def colour_counts(png, box):
    """Counts the pixels of each colour in box = (x, y, width, height) of a screenshot."""
    x, y, w, h = box
    out = subprocess.run(["/usr/bin/convert", png, "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "-format", "%c", "histogram:info:-"], capture_output=True, text=True,
                         timeout=60)
    counts = {}
    for line in out.stdout.splitlines():
        # "    123: (255,0,0) #FF0000 red"
        head, _, rest = line.partition(":")
        rgb = rest.strip().split(")")[0].lstrip("(").split(",")
        try:
            counts[tuple(int(float(c)) for c in rgb[:3])] = int(head)
        except ValueError:
            continue
    return counts


# --- screen resolution and the pixels of one colour (the tray picture at high DPI) ---
# The unit tests keep their settings file beside their exe: a run beside another one gets a copy of
# its own through VELMORA_TESTS_EXE.
TESTS_EXE = os.environ.get("VELMORA_TESTS_EXE") or os.path.join(ROOT, "build", "windows-x64",
                                                                  "velmora-tests.exe")
# Shows the About window until it is closed (tools/screenshots/about_preview.cpp).
ABOUT_PREVIEW_EXE = os.path.join(ROOT, "build", "windows-x64", "about-preview.exe")


def set_log_pixels(dpi):
    """Sets the prefix's screen resolution (HKCU\\Control Panel\\Desktop LogPixels). Wine reads
    it when its server starts, so every Wine process is ended before and after."""
    kill_all()
    subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                    "REG_DWORD", "/d", str(dpi), "/f"], env=wine_env(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    kill_all()


def colour_box(png, box, colour):
    """Where the pixels of one colour lie in box = (x, y, width, height) of a screenshot:
    (left, top, width, height) relative to the box, and their count; None when there are none."""
    x, y, w, h = box
    out = subprocess.run(["/usr/bin/convert", png, "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "+repage", "txt:-"], capture_output=True, text=True)
    xs, ys = [], []
    for line in out.stdout.splitlines():
        # "12,3: (255,0,0)  #FF0000  red"
        where, _, rest = line.partition(":")
        if "," not in where or "(" not in rest:
            continue
        rgb = rest.split("(")[1].split(")")[0].split(",")
        try:
            if tuple(int(float(c)) for c in rgb[:3]) == colour:
                px, py = (int(v) for v in where.split(","))
                xs.append(px)
                ys.append(py)
        except ValueError:
            continue
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1), len(xs)


def widest_blank(png, box, colour):
    """The most columns in a row without a pixel of colour between the leftmost and the
    rightmost column that has one, in box = (x, y, width, height) of a screenshot."""
    x, y, w, h = box
    out = subprocess.run(["/usr/bin/convert", png, "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "+repage", "txt:-"], capture_output=True, text=True)
    inked = set()
    for line in out.stdout.splitlines():
        where, _, rest = line.partition(":")
        if "," not in where or "(" not in rest:
            continue
        try:
            rgb = tuple(int(float(c)) for c in rest.split("(")[1].split(")")[0].split(",")[:3])
        except ValueError:
            continue
        if rgb == colour:
            inked.add(int(where.split(",")[0]))
    columns = sorted(inked)
    return max((b - a - 1 for a, b in zip(columns, columns[1:])), default=0)


# --- the interactive tray: pointer, keys, what is on screen ----------------------------------
TRAY_ICON = (DESKTOP_SIZE[0] - 14, DESKTOP_SIZE[1] - 9)  # Velmora's icon, the only one there


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30)


def click(x, y, button=1):
    xdotool("mousemove", x, y, "click", button)


def keys(*names):
    xdotool("key", "--delay", "60", *names)


def count_colour(png, box, rgb):
    return colour_counts(png, box).get(rgb, 0)


def wait_for_colour(path, box, rgb, at_least, seconds, absent=False):
    """Polls screenshots until box holds at least that many pixels of rgb (or, absent, fewer);
    returns the seconds it took, or None."""
    start = time.monotonic()

    def seen():
        n = count_colour(screenshot(path), box, rgb)
        return (n < at_least) if absent else (n >= at_least)
    return time.monotonic() - start if wait_for(seen, seconds, step=0.05) else None


def pids_of(exe_path):
    """The processes running the program started from exe_path."""
    out = subprocess.run(["pgrep", "-f", "^" + exe_path], capture_output=True, text=True)
    return out.stdout.split()


def reset_peak(exe_path):
    """Sets the peak resident memory (VmHWM) of the running program started from exe_path to its
    resident memory now, and returns it. A rise of the peak measured from an older peak is not
    what came after: Wine's start-up (its font cache, the first windows) can leave the peak tens
    of megabytes above the resident memory, and a run's blocks then raise it by that much less."""
    for pid in pids_of(exe_path):
        try:
            with open("/proc/%s/clear_refs" % pid, "w") as f:
                f.write("5")  # the kernel's reset of the high-water mark to the resident size
        except OSError:
            continue
    return peak_resident_kb(exe_path)


def peak_resident_kb(exe_path):
    """The peak resident memory (VmHWM) of the running program started from exe_path."""
    for pid in pids_of(exe_path):
        try:
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            continue
    return None
