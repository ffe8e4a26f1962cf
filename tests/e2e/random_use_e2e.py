#!/usr/bin/env python3
"""Random use of Velmora.exe in a Wine virtual desktop, as an impatient user would: tray-menu
choices, the settings dialog and the About window opened, keyed at, left open, opened again and
closed every way they close, clicks and double clicks on the icon, hotkeys, optimisations and
right clicks that cancel them, the meter shown, dragged and hidden, and waits across refreshes.

The actions come from random.Random(seed): the same seed plays the same actions (what the program
answers may still differ in timing). The run fails when Wine's crash handler (winedbg) shows up,
when the program's standard error reports a fault (Wine's err:seh lines), when the program ends
before it is told to, when its resident memory grows, or when 終了 does not end it cleanly at the
end. A failure prints the seed and every action with its time, and saves a screenshot.

    python3 tests/e2e/random_use_e2e.py --seed N --minutes M

Uses DISPLAY and WINEPREFIX when set (as the end-to-end runner does); otherwise starts an Xvfb and
makes a prefix under build/."""
import argparse
import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Velmora  # noqa: E402

DEFAULT_SEED = 17
DEFAULT_MINUTES = 2.0
DESKTOP = "velmora-random"

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
METER_BLUE = (0, 128, 255)
# Part of where the tray menu opens at the icon (as the runner's menu tests look for it).
MENU_BOX = (harness.DESKTOP_SIZE[0] - 164, harness.DESKTOP_SIZE[1] - 198, 100, 90)
# Inside the About window, which opens in the middle of the desktop (the settings dialog, larger,
# covers it), and inside the settings dialog left of where the About window would be.
ABOUT_BOX, SETTINGS_BOX = (430, 330, 170, 100), (315, 330, 85, 90)
DESKTOP_BLUE = (37, 111, 149)
# The first item of the tray menu and of its submenu, and the colour of the selected item.
FIRST_ITEM, SUBMENU_FIRST_ITEM = (860, 568, 150, 14), (750, 510, 100, 14)
HIGHLIGHT = (48, 150, 250)
# The lower right of the icon: the balloons cover its upper half.
ICON = (harness.DESKTOP_SIZE[0] - 12, harness.DESKTOP_SIZE[1] - 6)
METER_SIZE = (80, 75)

# Where the centred windows have their buttons and close boxes at 96 DPI.
ABOUT_OK, ABOUT_CLOSE, ABOUT_CAPTION = (566, 442), (604, 316), (480, 316)
SETTINGS_OK, SETTINGS_CANCEL, SETTINGS_CLOSE, SETTINGS_CAPTION = (577, 453), (666, 453), (704, 302), (400, 302)

# A small amount for the 設定値 item and the first hotkey, so that a few minutes of
# optimisations do not strain a shared machine; the refresh interval is short so that waits
# cross several refreshes.
SETTINGS = ("[TrayIcon]\nTrayInfo=3\nRefreshInterval=700\n[Defrag]\nValue=64\n"
            "[HotKey]\nHK_Defrag=Ctrl+Alt+D\nHK_Window=Ctrl+Alt+W\nHK_Switch=Ctrl+Alt+S\n")

# Resident memory may end this much above where it was after the warm-up. The optimiser's
# blocks are given back to the system when a run ends, so they raise the peak (VmHWM), not the
# resident size after it (a run still going when a sample is taken would count, so each figure is
# the least of a few samples some seconds apart). What stays is what Wine's heaps and caches keep
# of windows, fonts and pictures made and destroyed, which levels off once the warm-up has made
# each of them: in runs that leak nothing the figure moves by under 1 MB. A leak of a picture or
# a window per action or per refresh (tens of kB each, hundreds of them in a long run) passes
# the bound.
GROWTH_LIMIT_KB = 16 * 1024

# How long a window or a menu may stay through the driver's attempts to close it before the
# program counts as hung: long enough for a machine busy with a build beside the session.
HANG_SECONDS = 60


class Failure(Exception):
    pass


def press_hotkey(combo):
    """A hotkey as a user presses it. The hotkeys take no window forward, and in Wine's desktop
    with no window of it active the releases of Ctrl and Alt that xdotool sends reach none: Wine
    keeps them down, and the next menu would see Esc as Ctrl+Alt+Esc. A user's keyboard lets them
    go; here they are pressed and let go once more."""
    harness.keys(combo)
    harness.keys("ctrl", "alt")

def region_counts(box):
    """Counts the pixels of each colour on screen in box = (x, y, width, height): one grab of
    that part of the screen, faster than a whole screenshot on a busy machine."""
    x, y, w, h = box
    out = subprocess.run(["/usr/bin/import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "-depth", "8", "-format", "%c", "histogram:info:-"], capture_output=True, text=True,
                         timeout=60)
    counts = {}
    for line in out.stdout.splitlines():
        head, _, rest = line.partition(":")
        try:
            rgb = tuple(int(float(c)) for c in rest.strip().split(")")[0].lstrip("(").split(",")[:3])
            counts[rgb] = int(head)
        except ValueError:
            continue
    return counts


# --- finding the program and Wine's crash handler ---------------------------------------------
def processes():
    """(pid, cmdline) of every process of this machine."""
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/cmdline" % name, "rb") as f:
                    yield int(name), f.read().replace(b"\0", b" ").decode(errors="replace")
            except OSError:
                continue


def environ_has(pid, entry):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return entry.encode() in f.read().split(b"\0")
    except OSError:
        return False


def crash_handlers(prefix):
    """The winedbg processes of this prefix: Wine starts one when a program faults."""
    return [pid for pid, cmd in processes()
            if "winedbg" in cmd.lower() and environ_has(pid, "WINEPREFIX=" + prefix)]


def program_pid(exe):
    for pid, cmd in processes():
        if cmd.startswith(exe):
            return pid
    return None


def resident_kb(pid, field="VmRSS"):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def errors_of(path):
    try:
        with open(path, errors="replace") as f:
            return [line.rstrip() for line in f]
    except OSError:
        return []


def seh_errors(path):
    try:
        with open(path, errors="replace") as f:
            return [line.rstrip() for line in f if "err:seh" in line or "nhandled" in line]
    except OSError:
        return []


# --- the session --------------------------------------------------------------------------------
class RandomUse:
    """One program started with fixed settings and driven at random."""

    def __init__(self, seed, minutes, workdir):
        self.seed, self.minutes = seed, minutes
        self.rng = random.Random(seed)
        self.prefix = os.environ["WINEPREFIX"]
        self.v = Velmora(workdir, "random-use-%d" % seed)
        self.v.write_settings(SETTINGS)
        self.stderr_path = os.path.join(self.v.folder, "stderr.txt")
        self.log = []
        self.t0 = time.monotonic()
        self.pid = None
        # The captions of the dialogs believed open, the top last.
        self.windows = []
        self.meter_at = None  # the meter's top-left when believed shown
        self.actions = 0
        self.last_sample = time.monotonic()

    # -- bookkeeping
    def note(self, text):
        self.log.append("%8.2f  %s" % (time.monotonic() - self.t0, text))

    @staticmethod
    def covered(box):
        """True when a window covers most of box (the desktop shows there otherwise)."""
        return region_counts(box).get(DESKTOP_BLUE, 0) < box[2] * box[3] // 2

    def check_alive(self):
        handlers = crash_handlers(self.prefix)
        if handlers:
            raise Failure("Wine's crash handler runs (winedbg, pid %s)" % handlers)
        errors = seh_errors(self.stderr_path)
        if errors:
            raise Failure("faults reported on standard error:\n  " + "\n  ".join(errors[:10]))
        if program_pid(self.v.exe) != self.pid:
            raise Failure("the program ended; its last errors:\n  " + "\n  ".join(
                errors_of(self.stderr_path)[-10:]))

    # -- starting and ending
    def start(self):
        # Faults are read from the seh channel; the other errors are kept for the report.
        env = dict(harness.wine_env(), WINEDEBUG="-all,err+all")
        with open(self.stderr_path, "wb") as err:
            self.v.process = subprocess.Popen(
                [harness.WINE, "explorer", "/desktop=%s,%dx%d" % ((DESKTOP,) + harness.DESKTOP_SIZE),
                 self.v.exe], cwd=self.v.folder, env=env, stdout=subprocess.DEVNULL, stderr=err)
        self.pid = harness.wait_for(lambda: program_pid(self.v.exe), 30)
        if not self.pid:
            raise Failure("the program did not start")
        # The figure's black digits on the icon.
        if not harness.wait_for(lambda: region_counts(harness.TRAY_BOX).get(BLACK, 0) >= 10, 30):
            raise Failure("no tray icon")
        self.note("started, pid %d" % self.pid)
        # The start-up balloon goes after 10 s; the tray menu opens where it shows.
        time.sleep(11)
        harness.xdotool("mousemove", 500, 100)

    def end(self):
        self.close_everything()
        for _ in range(5):
            # From the first item up to the last, 終了. A right click during a run cancels it
            # instead: then again.
            if self.open_menu() and (harness.keys("Down") or self.highlighted(FIRST_ITEM)):
                break
            self.close_menu()
            time.sleep(2)
        else:
            raise Failure("the tray menu did not open for 終了")
        harness.keys("Up", "Return")
        self.note("menu: 終了")
        if not harness.wait_for(lambda: program_pid(self.v.exe) is None, 20):
            raise Failure("終了 did not end the program")
        handlers = crash_handlers(self.prefix)
        if handlers or seh_errors(self.stderr_path):
            raise Failure("the program faulted on its way out: %s %s" % (
                handlers, seh_errors(self.stderr_path)[:10]))
        text = self.v.settings().decode("cp932")
        lines = text.split("\r\n")
        odd = [line for line in lines if line and not line.startswith("[") and "=" not in line]
        if odd or lines[-1] != "":
            raise Failure("the settings file does not read back: %r" % text)
        for key in ("TrayInfo=", "Value=", "HK_Window="):
            if not any(line.startswith(key) for line in lines):
                raise Failure("%s lost from the settings file: %r" % (key, text))
        self.note("ended; the settings file reads back")

    def close_everything(self):
        """Closes the dialogs and the meter before the last menu."""
        # A hang, not a slow machine, is what fails here: on a machine busy with a build the
        # program can take seconds for each close.
        deadline = time.monotonic() + HANG_SECONDS
        while self.covered(ABOUT_BOX) or self.covered(SETTINGS_BOX):
            if time.monotonic() > deadline:
                raise Failure("the dialogs in the middle of the desktop do not close")
            # Each caption in turn, then Esc: the keyboard goes to the window on top.
            harness.click(*SETTINGS_CAPTION)
            harness.click(*ABOUT_CAPTION)
            harness.keys("Escape")
            time.sleep(1)
        self.windows = []
        harness.keys("Escape")  # a menu left open

    # -- the tray menu
    def open_menu(self):
        """Right-clicks the icon; True when the menu shows."""
        harness.click(*ICON, button=3)
        opened = harness.wait_for(lambda: region_counts(MENU_BOX).get(WHITE, 0) >= 5000, 3, 0.05)
        if opened:
            time.sleep(0.5)  # the menu is drawn before it takes the keyboard
        return opened

    def menu(self, name, item, submenu_keys=()):
        """Opens the menu and takes its item'th item (1 = the first), or opens that item's
        submenu and presses submenu_keys in it. Each level is entered only once the menu shows
        the keyboard's selection: on a busy machine the first keys can reach the menu before it
        takes the keyboard, and the keys left over must not land on another item (終了)."""
        if not self.open_menu():
            self.note("menu: %s — the menu did not open" % name)
            return False
        harness.keys("Down")
        if not self.highlighted(FIRST_ITEM):
            harness.keys("Escape")
            self.note("menu: %s — the menu did not take the keyboard" % name)
            return False
        if not submenu_keys:
            harness.keys(*["Down"] * (item - 1) + ["Return"])
        else:
            harness.keys(*["Down"] * (item - 1) + ["Right"])
            if not self.highlighted(SUBMENU_FIRST_ITEM):
                harness.keys("Escape", "Escape")
                self.note("menu: %s — the submenu did not open" % name)
                return False
            harness.keys(*submenu_keys)
        self.note("menu: %s" % name)
        return True

    @staticmethod
    def highlighted(box):
        return harness.wait_for(lambda: region_counts(box).get(HIGHLIGHT, 0) >= box[2] * box[3] // 2,
                                2, 0.05)

    # -- the actions a user takes
    def act_figure(self):
        k = self.rng.randrange(6)
        names = ["システムリソース", "User リソース", "GDI リソース", "CPU 使用率", "空きメモリ", "なし"]
        self.menu(names[k], k + 1)

    def act_optimise_set_value(self):
        self.menu("メモリの最適化 › 設定値", 7, ["Up", "Up", "Return"])  # above 前回の最適化の結果

    def act_optimise_percent_and_cancel(self):
        # 10% of the memory, ended by a right click on the icon soon after it starts.
        if self.menu("メモリの最適化 › 10%", 7, ["Return"]):
            self.right_click_soon()

    def act_hotkey_optimise_and_cancel(self):
        press_hotkey("ctrl+alt+d")
        self.note("hotkey ctrl+alt+d")
        self.right_click_soon()

    def right_click_soon(self):
        time.sleep(self.rng.uniform(0.05, 0.8))
        harness.click(*ICON, button=3)
        self.note("right click on the icon (cancels a run, or opens the menu)")
        self.close_menu()  # when the run was over before the click

    def close_menu(self):
        """Closes a menu left open, as a user would, with Esc and then a click elsewhere: a
        menu left open would take the keys of the next action. One that stays open through
        all of that means the program no longer answers."""
        deadline = time.monotonic() + HANG_SECONDS
        attempt = 0
        while region_counts(MENU_BOX).get(WHITE, 0) >= 5000:
            if time.monotonic() > deadline:
                raise Failure("a menu stays open through Esc and clicks elsewhere: the program hangs")
            if attempt % 2 == 0:
                harness.keys("Escape")
                self.note("  Esc: a menu is open")
            else:
                harness.click(200, 100)
                self.note("  click elsewhere: a menu is open")
            attempt += 1
            time.sleep(1)

    def act_menu_then_cancel(self):
        if not self.open_menu():
            self.note("menu opened and left — it did not open")
            return
        # Down only: up from no selection is 終了, which a lost Esc would leave selected.
        keys = ["Down"] * self.rng.randrange(5)
        how = self.rng.choice(["Escape", "click away"])
        if keys:
            harness.keys(*keys)
        if how == "Escape":
            harness.keys("Escape", "Escape")
        else:
            harness.click(200, 100)
        self.note("menu opened, %s, left with %s" % (" ".join(keys) or "no keys", how))

    def open_dialog(self, name, item, box):
        """Chooses a dialog from the menu; it counts as open once it covers its box. Asked for
        while it is up, the About window comes to the front (a second one would open exactly
        over it, and the driver then finds it still there after closing one)."""
        if not self.menu(name, item):
            return
        if name in self.windows:
            time.sleep(1)
            self.note("  asked for while it is up")
        elif harness.wait_for(lambda: self.covered(box), 5):
            self.windows.append(name)
        else:
            self.note("  no window shows in the middle")

    def act_settings(self):
        self.open_dialog("設定", 8, SETTINGS_BOX)

    def act_about(self):
        self.open_dialog("バージョン情報", 9, ABOUT_BOX)

    def act_dialog_keys(self):
        if self.rng.random() < 0.5:
            harness.click(*SETTINGS_CAPTION)
            self.note("click on the settings caption")
        # Keys only that cannot give a hotkey box an unmodified key or the amount track bar its
        # far end: Tab moves on, and the arrows and the space bar change a step at most.
        pool = ["Tab", "Tab", "shift+Tab", "Up", "Down", "Left", "Right", "space"]
        keys = [self.rng.choice(pool) for _ in range(self.rng.randint(1, 6))]
        harness.keys(*keys)
        self.note("keys in 設定: %s" % " ".join(keys))

    def act_close_dialog(self):
        top = self.windows.pop()
        if top == "バージョン情報":
            how = self.rng.choice(["OK", "Return", "Escape", "space", "close box"])
            where = {"OK": ABOUT_OK, "close box": ABOUT_CLOSE}
        else:
            how = self.rng.choice(["OK", "キャンセル", "Return", "Escape", "close box"])
            where = {"OK": SETTINGS_OK, "キャンセル": SETTINGS_CANCEL, "close box": SETTINGS_CLOSE}
        # No Alt+F4: the close box sends the same request, and Alt+F4 pressed when the dialog
        # was not where the driver believed ended the program (cleanly) in a trial run.
        if how in where:
            harness.click(*where[how])
        else:
            # After the tray menu the keyboard is with the program's hidden window: as a user
            # would, click the window's caption first.
            harness.click(*(ABOUT_CAPTION if top == "バージョン情報" else SETTINGS_CAPTION))
            time.sleep(0.2)
            harness.keys(how)
        self.note("closed %s with %s" % (top, how))
        if not harness.wait_for(lambda: not self.covered(
                ABOUT_BOX if top == "バージョン情報" else SETTINGS_BOX), 3):
            # A key the window did not take (a check box takes the space bar): the driver
            # believes what it sees.
            self.windows.append(top)
            self.note("  it stays open")

    def act_click(self):
        harness.click(*ICON)
        self.note("click on the icon (meter shows or hides)")
        self.meter_at = None
        time.sleep(0.6)  # past the double-click time

    def act_double_click(self):
        harness.xdotool("mousemove", *ICON, "click", "--repeat", "2", "--delay", "80", 1)
        self.note("double click on the icon (optimises)")

    def act_meter_hotkey(self):
        x, y = self.meter_place()
        harness.xdotool("mousemove", x, y)
        press_hotkey("ctrl+alt+w")
        self.note("hotkey ctrl+alt+w at %d,%d" % (x, y))
        shown = harness.wait_for(
            lambda: region_counts((x, y) + METER_SIZE).get(METER_BLUE, 0) >= 2000, 2, 0.05)
        self.meter_at = (x, y) if shown else None

    def act_switch_hotkey(self):
        press_hotkey("ctrl+alt+s")
        self.note("hotkey ctrl+alt+s")

    def act_drag_meter(self):
        x, y = self.meter_at
        x2, y2 = self.meter_place()
        to = (x2 + 3, y2 + 70)
        # At a user's pace: the press reaches the program before the pointer moves on.
        harness.xdotool("mousemove", x + 3, y + 70, "mousedown", 1, "sleep", 0.3,
                        "mousemove", (x + to[0]) // 2, (y + to[1]) // 2, "sleep", 0.2,
                        "mousemove", to[0], to[1], "sleep", 0.3, "mouseup", 1)
        self.note("dragged the meter from %d,%d to %d,%d" % (x, y, to[0] - 3, to[1] - 70))
        self.meter_at = (to[0] - 3, to[1] - 70)

    def meter_place(self):
        """A top-left for the meter left of or above the dialogs, off the tray menu: the meter
        stays on top and would hide their buttons and change the picture of the middle."""
        if self.rng.random() < 0.5:
            return self.rng.randrange(20, 210), self.rng.randrange(20, 600)
        return self.rng.randrange(20, 900), self.rng.randrange(20, 195)

    def act_hide_meter(self):
        x, y = self.meter_at
        harness.click(x + 40, y + 40, button=3)
        self.note("right click on the meter (hides it)")
        self.meter_at = None

    def act_wait(self):
        seconds = self.rng.uniform(0.5, 4)
        self.note("wait %.1f s" % seconds)
        time.sleep(seconds)

    def choices(self):
        """The actions open to a user now, each with its weight."""
        settings_up = "設定" in self.windows
        menu = not settings_up  # the icon takes no button while the settings dialog is up
        table = [
            (self.act_figure, 3 if menu else 0),
            (self.act_optimise_set_value, 4 if menu else 0),
            (self.act_optimise_percent_and_cancel, 1 if menu else 0),
            (self.act_menu_then_cancel, 2 if menu else 0),
            (self.act_settings, 3 if menu and len(self.windows) < 3 else 0),
            (self.act_about, 4 if menu and len(self.windows) < 3 else 0),
            (self.act_dialog_keys, 4 if self.windows and self.windows[-1] == "設定" else 0),
            (self.act_close_dialog, 6 if self.windows else 0),
            (self.act_click, 3),
            (self.act_double_click, 2),
            (self.act_hotkey_optimise_and_cancel, 2),
            (self.act_meter_hotkey, 3),
            (self.act_switch_hotkey, 2),
            (self.act_drag_meter, 3 if self.meter_at else 0),
            (self.act_hide_meter, 2 if self.meter_at else 0),
            (self.act_wait, 3),
        ]
        return [(fn, w) for fn, w in table if w > 0]

    def step(self):
        self.close_menu()
        table = self.choices()
        fn = self.rng.choices([fn for fn, _ in table], weights=[w for _, w in table])[0]
        fn()
        self.actions += 1
        if time.monotonic() - self.last_sample > 30:
            self.last_sample = time.monotonic()
            self.note("resident %s kB" % resident_kb(self.pid))
        time.sleep(self.rng.uniform(0.1, 0.6))
        self.check_alive()

    def settled_resident_kb(self):
        samples = []
        for _ in range(5):
            samples.append(resident_kb(self.pid) or 0)
            time.sleep(1)
        return min(samples)

    def warm_up(self):
        """Makes each window, picture and font once, so that what the heaps keep of them is
        counted in the baseline."""
        for fn in (self.act_about, self.act_close_dialog, self.act_settings, self.act_close_dialog,
                   self.act_optimise_set_value, self.act_click, self.act_click,
                   self.act_meter_hotkey, self.act_switch_hotkey):
            if fn == self.act_close_dialog and not self.windows:
                continue
            fn()
            time.sleep(1)
            self.check_alive()
        self.close_everything()
        if self.meter_at:
            press_hotkey("ctrl+alt+w")
        time.sleep(3)

    def run(self):
        self.start()
        self.warm_up()
        before = self.settled_resident_kb()
        self.note("after the warm-up: resident %d kB" % before)
        deadline = time.monotonic() + self.minutes * 60
        while time.monotonic() < deadline:
            self.step()
        self.close_everything()
        if self.meter_at:
            self.act_hide_meter()
        time.sleep(3)
        self.check_alive()
        after = self.settled_resident_kb()
        peak = resident_kb(self.pid, "VmHWM")
        self.note("at the end: resident %d kB (peak %d kB), %d actions" % (after, peak, self.actions))
        if after - before > GROWTH_LIMIT_KB:
            raise Failure("resident memory grew by %d kB (from %d to %d kB)" % (
                after - before, before, after))
        self.end()
        return after - before


def run(seed=DEFAULT_SEED, minutes=DEFAULT_MINUTES, workdir=None, shots=None, verbose=False):
    """Plays one random session; raises AssertionError with the seed and the actions when it
    fails. Returns a line of figures (and the actions, verbose)."""
    workdir = workdir or os.path.join(os.environ["WINEPREFIX"], "drive_c", "e2e")
    shots = shots or os.path.join(harness.ROOT, "build", "e2e-shots")
    # From a Wine session of its own: whatever ran before in the prefix (a desktop of other
    # tests still closing) is ended first.
    harness.kill_all()
    session = RandomUse(seed, minutes, workdir)
    try:
        growth = session.run()
    except Exception as e:  # a Failure, or the driver itself stuck: both report the session
        # A fault may be what left the driver stuck (a window that no longer closes).
        reason = str(e)
        faults = seh_errors(session.stderr_path) + [
            "winedbg, pid %d" % pid for pid in crash_handlers(session.prefix)]
        if faults and not str(e).startswith(("faults reported", "Wine's crash handler")):
            reason += "; faults reported meanwhile: " + "; ".join(faults[:5])
        os.makedirs(shots, exist_ok=True)
        path = harness.screenshot(os.path.join(shots, "random-use-failed-seed-%d.png" % seed))
        raise AssertionError("random use, seed %d, failed after %.1f min and %d actions: %s\n"
                             "screenshot: %s\nactions:\n%s" % (
                                 seed, (time.monotonic() - session.t0) / 60, session.actions, reason,
                                 path, "\n".join(session.log))) from e
    finally:
        harness.kill_all()
    summary = "random use, seed %d: %d actions in %.1f min, resident memory %+d kB" % (
        seed, session.actions, minutes, growth)
    return summary + ("\nactions:\n" + "\n".join(session.log) if verbose else "")


# --- on its own: a display and a prefix of its own when none is given -------------------------
def own_display():
    for n in range(90, 121):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = ":%d" % n
        if harness.wait_for(lambda: subprocess.run(["xdpyinfo"], capture_output=True).returncode == 0, 5):
            return xvfb
        xvfb.kill()
    raise SystemExit("Xvfb did not start")


def own_prefix():
    prefix = os.path.join(harness.ROOT, "build", "wineprefix-random")
    os.environ["WINEPREFIX"] = prefix
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        subprocess.run([harness.WINE, "wineboot", "--init"], env=harness.wine_env(),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        harness.kill_all()
    harness.add_windows_fonts()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--minutes", type=float, default=DEFAULT_MINUTES)
    parser.add_argument("--verbose", action="store_true", help="print the actions also on success")
    parser.add_argument("--exe", default=harness.EXE, help="the program to run (a copy is run)")
    args = parser.parse_args()
    harness.EXE = args.exe  # read when the copy is made
    xvfb = None if os.environ.get("DISPLAY") else own_display()
    if not os.environ.get("WINEPREFIX"):
        own_prefix()
    try:
        print(run(args.seed, args.minutes, verbose=args.verbose), flush=True)
        return 0
    except AssertionError as e:
        print("FAIL %s" % e, flush=True)
        return 1
    finally:
        if xvfb:
            xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())
