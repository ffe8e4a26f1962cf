#!/usr/bin/env python3
"""Checks the package managers' manifests that scripts/write_manifests.py wrote for a zip: the
fields each format requires, and that every hash is the zip's and every path is in it.

Usage: check_manifests.py ZIP OUTDIR

winget (manifest schema 1.6.0, a multi-file set): the version, installer and default-locale
manifests with their required fields, one identifier and version across them, an installer per
architecture (x64, x86), each a zip with a nested portable exe that is in the zip, its SHA-256 the
zip's. Scoop: version, description, homepage, license, each architecture's url and hash (the
zip's) and extract_dir (a folder of the zip holding Velmora.exe), bin, shortcuts, and the settings
file persisted and made before the first start. Prints each problem; exits 1 when there is one."""
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"],
    "locale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType", "ManifestVersion"],
}
IDENTIFIER = re.compile(r"^[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}){1,7}$")


def main():
    zip_path, out = sys.argv[1:3]
    problems = []
    with open(zip_path, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest()
    with zipfile.ZipFile(zip_path) as z:
        names = set(z.namelist())

    def in_zip(windows_path):
        return windows_path.replace("\\", "/") in names

    winget = os.path.join(out, "winget")
    files = [os.path.join(b, n) for b, _, ns in os.walk(winget) for n in ns if n.endswith(".yaml")]
    manifests = {}
    for path in files:
        with open(path, encoding="utf-8") as f:
            data = yaml.safe_load(f)
        kind = data.get("ManifestType")
        if kind not in REQUIRED:
            problems.append("%s: ManifestType %r" % (path, kind))
            continue
        for field in REQUIRED[kind]:
            if data.get(field) in (None, "", []):
                problems.append("%s: no %s" % (path, field))
        if data.get("ManifestVersion") != "1.6.0":
            problems.append("%s: ManifestVersion %r" % (path, data.get("ManifestVersion")))
        manifests.setdefault(kind, []).append((path, data))
    for kind in ("version", "installer", "defaultLocale"):
        if len(manifests.get(kind, [])) != 1:
            problems.append("winget: %d %s manifests, not one" % (len(manifests.get(kind, [])), kind))
    every = [d for group in manifests.values() for _, d in group]
    if len({(d.get("PackageIdentifier"), str(d.get("PackageVersion"))) for d in every}) != 1:
        problems.append("winget: the manifests do not share one identifier and version")
    for d in every:
        if not IDENTIFIER.match(str(d.get("PackageIdentifier", ""))):
            problems.append("winget: identifier %r is not Publisher.Package" % d.get("PackageIdentifier"))
    if manifests.get("version") and manifests.get("defaultLocale"):
        if manifests["version"][0][1].get("DefaultLocale") != manifests["defaultLocale"][0][1].get("PackageLocale"):
            problems.append("winget: DefaultLocale is not the default-locale manifest's PackageLocale")
    for path, data in manifests.get("installer", []):
        installers = data.get("Installers") or []
        if sorted(i.get("Architecture", "") for i in installers) != ["x64", "x86"]:
            problems.append("%s: architectures %s, not x64 and x86" % (path, [i.get("Architecture") for i in installers]))
        for i in installers:
            kind = i.get("InstallerType", data.get("InstallerType"))
            nested = i.get("NestedInstallerType", data.get("NestedInstallerType"))
            if kind != "zip" or nested != "portable":
                problems.append("%s: %s is %s/%s, not a zip with a nested portable exe" % (path, i.get("Architecture"), kind, nested))
            if str(i.get("InstallerSha256", "")).lower() != sha256:
                problems.append("%s: %s's InstallerSha256 is not the zip's (%s)" % (path, i.get("Architecture"), sha256))
            if not str(i.get("InstallerUrl", "")).startswith("https://"):
                problems.append("%s: %s's InstallerUrl is not https" % (path, i.get("Architecture")))
            nested_files = i.get("NestedInstallerFiles") or []
            if (len(nested_files) != 1 or not in_zip(nested_files[0].get("RelativeFilePath", ""))
                    or not nested_files[0].get("PortableCommandAlias")):
                problems.append("%s: %s's nested exe is not one exe of the zip with a command alias" % (path, i.get("Architecture")))
            elif i.get("Architecture") == "x86" and "32bit" not in nested_files[0]["RelativeFilePath"]:
                problems.append("%s: the x86 installer runs %s" % (path, nested_files[0]["RelativeFilePath"]))

    scoop_path = os.path.join(out, "scoop", "velmora.json")
    with open(scoop_path, encoding="utf-8") as f:
        scoop = json.load(f)
    for field in ("version", "description", "homepage", "license", "architecture", "bin", "shortcuts", "persist", "pre_install"):
        if not scoop.get(field):
            problems.append("%s: no %s" % (scoop_path, field))
    arches = scoop.get("architecture", {})
    if sorted(arches) != ["32bit", "64bit"]:
        problems.append("%s: architectures %s, not 64bit and 32bit" % (scoop_path, sorted(arches)))
    for arch, entry in arches.items():
        if entry.get("hash", "").lower() != sha256:
            problems.append("%s: %s's hash is not the zip's" % (scoop_path, arch))
        if not entry.get("url", "").startswith("https://"):
            problems.append("%s: %s's url is not https" % (scoop_path, arch))
        exe = entry.get("extract_dir", "") + "\\" + str(scoop.get("bin"))
        if not in_zip(exe):
            problems.append("%s: %s's bin %s is not in the zip" % (scoop_path, arch, exe))
    if scoop.get("persist") != "Velmora.ini":
        problems.append("%s: the settings file Velmora.ini is not persisted" % scoop_path)
    if "Velmora.ini" not in scoop.get("pre_install", "") or "New-Item" not in scoop.get("pre_install", ""):
        problems.append("%s: the settings file is not made before the first start (it would be persisted as a folder)" % scoop_path)
    if any(len(s) < 2 or s[0] != scoop.get("bin") for s in scoop.get("shortcuts", [])):
        problems.append("%s: the start-menu shortcut does not start the bin" % scoop_path)

    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok winget (%d manifests) and Scoop manifests of %s: required fields, both architectures, the zip's SHA-256 %s"
              % (len(files), os.path.basename(zip_path), sha256))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
