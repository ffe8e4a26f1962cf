#!/usr/bin/env python3
"""Packs a folder into a zip whose bytes depend on the files alone.

Usage: release_zip.py FOLDER ZIP

The zip holds FOLDER itself (its name is the top folder in the zip) with a SHA256SUMS file for
everything else in it, written first. Beside the zip goes ZIP.sha256, the zip's own SHA-256 in
the form sha256sum writes and checks ("HASH  NAME"): the figure to publish on the release page.
SHA256SUMS inside the zip only shows that the files match each other (a damaged download); a
replaced zip brings sums that match its own files, so only a hash published apart from the zip
shows that a download is the published one. Entries are in a fixed order (sorted by path, folders
before their files), every date is SOURCE_DATE_EPOCH (the commit's time; the zip format keeps
local time with two-second steps, taken here as UTC), and the permissions are fixed, so two
builds of the same commit give the same zip wherever and whenever they run."""
import hashlib
import os
import sys
import time
import zipfile


def zip_date():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    # The zip format starts in 1980.
    epoch = max(epoch, 315532800)
    return time.gmtime(epoch)[:6]


def files_under(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return sorted(found)


def sha256sums(folder, paths):
    lines = []
    for path in paths:
        with open(os.path.join(folder, path), "rb") as f:
            lines.append("%s  %s\n" % (hashlib.sha256(f.read()).hexdigest(), path))
    return "".join(lines).encode("utf-8")


def entry(name, date, is_dir=False):
    info = zipfile.ZipInfo(name, date)
    info.create_system = 3  # Unix, so that the permissions below mean the same everywhere
    if is_dir:
        info.external_attr = (0o40755 << 16) | 0x10
    else:
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    folder, out = sys.argv[1], sys.argv[2]
    top = os.path.basename(os.path.normpath(folder))
    paths = [p for p in files_under(folder) if p != "SHA256SUMS"]
    sums = sha256sums(folder, paths)
    with open(os.path.join(folder, "SHA256SUMS"), "wb") as f:
        f.write(sums)
    date = zip_date()
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        z.writestr(entry(top + "/", date, is_dir=True), b"")
        z.writestr(entry(top + "/SHA256SUMS", date), sums, compresslevel=9)
        written = set()
        for path in paths:
            parts = path.split("/")[:-1]
            for i in range(1, len(parts) + 1):
                sub = "/".join(parts[:i])
                if sub not in written:
                    written.add(sub)
                    z.writestr(entry("%s/%s/" % (top, sub), date, is_dir=True), b"")
            with open(os.path.join(folder, path), "rb") as f:
                z.writestr(entry("%s/%s" % (top, path), date), f.read(), compresslevel=9)
    os.replace(tmp, out)
    with open(out, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(out + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write("%s  %s\n" % (digest, os.path.basename(out)))


if __name__ == "__main__":
    main()
