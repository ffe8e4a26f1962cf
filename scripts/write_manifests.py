#!/usr/bin/env python3
"""Writes the package managers' manifests of a release zip: a winget manifest set and a Scoop
manifest, both for the 64-bit and the 32-bit exe in the zip.

Usage: write_manifests.py ZIP VERSION OUTDIR [MINIMUM_WINDOWS]

OUTDIR gets winget/manifests/v/Velmora/Velmora/VERSION/ (the version, installer and locale
manifests, in the layout of the winget community repository) and scoop/velmora.json. Both
point at the zip where the release is published (VELMORA_RELEASE_URL, default
https://velmora.org/releases/VERSION/ZIPNAME) and carry the zip's SHA-256.
MINIMUM_WINDOWS (as scripts/check_imports.py --print-version gives it) is the oldest Windows the
exes load on. The output depends on its inputs alone (the release date is SOURCE_DATE_EPOCH's).

Scoop keeps the settings file over updates by persisting it: the file is moved to Scoop's persist
folder and hard-linked beside the exe, which Velmora writes in place to keep the link. A file
that does not exist yet would be persisted as a folder, so it is made, empty, before the first
start (an empty settings file reads as the defaults)."""
import hashlib
import json
import os
import sys
import time
import zipfile

IDENTIFIER = "Velmora.Velmora"
MANIFEST_VERSION = "1.6.0"
HOME = "https://velmora.org/"
WINDOWS_BUILDS = {"2000": "5.0.2195", "XP": "5.1.2600", "Vista": "6.0.6000", "7": "6.1.7600",
                  "8": "6.2.9200", "8.1": "6.3.9600", "10": "10.0.10240", "10 1607": "10.0.14393"}
EXES = {"x64": "Windows-64bit", "x86": "Windows-32bit"}
SCOOP_ARCH = {"x64": "64bit", "x86": "32bit"}
DESCRIPTION = {
    "en-US": ("Shows CPU usage or free memory in its tray icon and frees physical memory on demand",
              "A small resident tool for the notification area: one live figure (CPU usage, free "
              "resources or free memory) in its icon, all figures in a tooltip, a menu and a pop-up "
              "meter with a history graph, and a memory optimiser run from the menu, hotkeys, the "
              "command line or automatically."),
    "ja-JP": ("CPU 使用率や空きメモリをタスクトレイのアイコンに表示し、物理メモリを空けるツール",
              "通知領域に常駐する小さなツールです。アイコンに値を 1 つ（CPU 使用率、空きリソース、"
              "空きメモリ）表示し、ツールチップ、メニュー、履歴グラフ付きのポップアップメーターで"
              "すべての値を見せます。メニュー、ホットキー、コマンドライン、自動実行でメモリを最適化します。"),
}


def yaml_text(value):
    """A YAML scalar that reads back as the same string."""
    return json.dumps(value, ensure_ascii=False)


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def header(kind):
    return ["# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json" % (kind, MANIFEST_VERSION)]


def main():
    zip_path, version, out = sys.argv[1:4]
    minimum = sys.argv[4] if len(sys.argv) > 4 else "Vista"
    name = os.path.basename(zip_path)
    base = os.environ.get("VELMORA_RELEASE_URL", "https://velmora.org/releases/%s/" % version)
    url = base.rstrip("/") + "/" + name
    with open(zip_path, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest()
    with zipfile.ZipFile(zip_path) as z:
        top = z.namelist()[0].split("/")[0]
        inside = set(z.namelist())
    for folder in EXES.values():
        if "%s/%s/Velmora.exe" % (top, folder) not in inside:
            raise SystemExit("%s holds no %s/%s/Velmora.exe" % (zip_path, top, folder))
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    date = ["ReleaseDate: " + time.strftime("%Y-%m-%d", time.gmtime(int(epoch)))] if epoch else []

    folder = os.path.join(out, "winget", "manifests", "v", "Velmora", "Velmora", version)
    common = ["PackageIdentifier: " + IDENTIFIER, "PackageVersion: " + yaml_text(version)]
    write(os.path.join(folder, IDENTIFIER + ".yaml"), header("version") + common + [
        "DefaultLocale: en-US", "ManifestType: version", "ManifestVersion: " + MANIFEST_VERSION])
    installer = header("installer") + common + [
        "InstallerType: zip", "NestedInstallerType: portable",
        "MinimumOSVersion: " + WINDOWS_BUILDS[minimum]] + date + ["Installers:"]
    for arch, exe_folder in EXES.items():
        installer += ["- Architecture: " + arch,
                      "  InstallerUrl: " + yaml_text(url),
                      "  InstallerSha256: " + sha256.upper(),
                      "  NestedInstallerFiles:",
                      "  - RelativeFilePath: " + yaml_text("%s\\%s\\Velmora.exe" % (top, exe_folder)),
                      "    PortableCommandAlias: velmora"]
    write(os.path.join(folder, IDENTIFIER + ".installer.yaml"),
          installer + ["ManifestType: installer", "ManifestVersion: " + MANIFEST_VERSION])
    for locale, (short, long) in DESCRIPTION.items():
        kind = "defaultLocale" if locale == "en-US" else "locale"
        lines = header(kind) + common + [
            "PackageLocale: " + locale, "Publisher: The Velmora developers", "PublisherUrl: " + HOME,
            "PackageName: Velmora", "PackageUrl: " + HOME, "License: MIT",
            "ShortDescription: " + yaml_text(short), "Description: " + yaml_text(long)]
        if kind == "defaultLocale":
            lines.append("Moniker: velmora")
        write(os.path.join(folder, "%s.locale.%s.yaml" % (IDENTIFIER, locale)),
              lines + ["ManifestType: " + kind, "ManifestVersion: " + MANIFEST_VERSION])

    scoop = {
        "version": version,
        "description": DESCRIPTION["en-US"][0],
        "homepage": HOME,
        "license": "MIT",
        "architecture": {SCOOP_ARCH[arch]: {"url": url, "hash": sha256, "extract_dir": "%s\\%s" % (top, exe_folder)}
                         for arch, exe_folder in EXES.items()},
        "pre_install": "if (!(Test-Path \"$persist_dir\\Velmora.ini\")) { New-Item \"$dir\\Velmora.ini\" -ItemType File | Out-Null }",
        "bin": "Velmora.exe",
        "shortcuts": [["Velmora.exe", "Velmora"]],
        "persist": "Velmora.ini",
    }
    path = os.path.join(out, "scoop", "velmora.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(scoop, f, ensure_ascii=False, indent=2)
        f.write("\n")
    print("manifests of %s (sha256 %s): %s, %s" % (name, sha256, folder, path))


if __name__ == "__main__":
    main()
