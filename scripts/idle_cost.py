#!/usr/bin/env python3
"""Idle cost under Wine: the CPU time Velmora.exe uses in 60 s (or the seconds given) showing the
free-memory figure with its default 2 s refresh, against a do-nothing message-loop program
measured in the same run, side by side in one Wine virtual desktop. Reads utime + stime of each
process from /proc/<pid>/stat.

    python3 scripts/idle_cost.py [seconds [Velmora.exe]]   (needs DISPLAY and WINEPREFIX set, and
    the windows-x64 build of every target: VELMORA_BUILD_ALL=1 bash scripts/build.sh windows-x64;
    another Velmora.exe, an older build say, is measured against the same loop)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

BUILD = os.path.join(harness.ROOT, "build", "windows-x64")
TICKS = os.sysconf("SC_CLK_TCK")


def pid_of(exe_path, deadline_s=30):
    """The Linux process that runs the Windows program: Wine puts its path first in argv (the
    explorer that launched it has the path further on)."""
    def find():
        out = subprocess.run(["pgrep", "-f", exe_path], capture_output=True, text=True, timeout=10)
        for pid in (int(p) for p in out.stdout.split()):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    if f.read().split(b"\0")[0].decode(errors="replace") == exe_path:
                        return pid
            except OSError:
                continue
        return None
    return harness.wait_for(find, deadline_s, step=0.2)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
    velmora = sys.argv[2] if len(sys.argv) > 2 else os.path.join(BUILD, "Velmora.exe")
    folder = tempfile.mkdtemp(prefix="velmora-idle-")
    try:
        # The free-memory figure: the one whose reading changes at nearly every refresh.
        with open(os.path.join(folder, "Velmora.ini"), "w", newline="") as f:
            f.write("[TrayIcon]\r\nTrayInfo=4\r\n")
        programs = {}
        for name, source in (("Velmora.exe", velmora),
                             ("idle-message-loop.exe", os.path.join(BUILD, "idle-message-loop.exe"))):
            shutil.copy(source, os.path.join(folder, name))
            subprocess.Popen([harness.WINE, "explorer", "/desktop=idle,1024x768",
                              os.path.join(folder, name)], cwd=folder, env=harness.wine_env(),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            programs[name] = pid_of(os.path.join(folder, name))
            if not programs[name]:
                sys.exit("%s did not start" % name)
        time.sleep(5)  # past the start-up of both
        start = {name: cpu_seconds(pid) for name, pid in programs.items()}
        time.sleep(seconds)
        used = {name: cpu_seconds(pid) - start[name] for name, pid in programs.items()}
        for name, value in used.items():
            print("%-22s %.2f s CPU in %.0f s (%.2f %%)" % (name, value, seconds, 100 * value / seconds))
        # The loop often uses less than one tick of the clock the kernel counts in.
        baseline = max(used["idle-message-loop.exe"], 1.0 / TICKS)
        print("Velmora / idle loop: %s%.0f" % ("" if used["idle-message-loop.exe"] else "at least ",
                                               used["Velmora.exe"] / baseline))
    finally:
        harness.end_session()
        harness.kill_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
