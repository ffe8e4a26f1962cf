"""The program's language as a user sees it, read from its windows (window-texts.exe, not pixels):
in a Wine prefix whose display language is English, a box about a bad value and the settings
dialog opened from the tray menu speak English, with no Japanese character anywhere in the
dialog, hidden pages and list entries included; in the Japanese prefix they say what they always
said. The dialog's font is read too: in English the system's UI font, in which a backslash is a
backslash; in Japanese a Japanese Gothic (character set SHIFTJIS), in which it is drawn as a yen
sign.

The English prefix is made once (the test script makes it beside the others, while the build
runs; E2E_ENGLISH_PREFIX names it) and runs under an English Unix locale."""
import os
import re
import subprocess
from dataclasses import dataclass

import harness
import desktop_e2e
import settings_keyboard_e2e as keyboard
from harness import Velmora

ENGLISH_PREFIX = os.environ.get("E2E_ENGLISH_PREFIX") or os.path.join(harness.ROOT, "build",
                                                                       "wineprefix-en")
SHIFTJIS_CHARSET = 128
# Kana, the CJK symbols and ideographs, full-width forms, and the yen sign a Japanese font puts
# where a backslash is.
JAPANESE = re.compile("[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef\u00a5]")


@dataclass
class Language:
    name: str
    locale: str
    box: str                # what the box about AutoCPU=x says
    caption: str            # the settings dialog's
    texts: tuple            # texts of its controls, each shown by one of them
    tree: tuple             # the tree's items, in order
    japanese_font: bool


LANGUAGES = (
    Language("English", "en_US.UTF-8", "'x' is not a valid whole number.", "Settings",
             ("OK", "Cancel", "Settings file:", "Physical memory to optimise", "Automatic runs",
              "Refresh interval of the figures", "Hotkeys", "Appearance", "Other",
              "Run when free memory is", "Start when Windows starts", "Language",
              "Automatic (as Windows)", "Japanese", "English"),
             ("Settings", "Optimisation", "Automatic runs", "Refresh interval", "Hotkeys",
              "Appearance", "Other"), False),
    Language("Japanese", "ja_JP.UTF-8", "'x' は整数ではありません.", "設定",
             ("OK", "キャンセル", "設定ファイル:", "物理メモリを最適化する量", "自動実行",
              "表示の更新間隔", "ホットキーの設定", "デザイン", "その他", "物理メモリが",
              "Windows の起動時に起動する", "言語 (Language)", "自動 (Windows と同じ)", "日本語",
              "English"),
             ("設定", "メモリの最適化", "自動実行", "更新間隔", "ホットキー", "デザイン", "その他"),
             True),
)


def details(workdir, desktop=desktop_e2e.DESKTOP):
    """The visible windows of the desktop with all their children and entries:
    {caption: [("child", class, shown, face, charset, text) or ("item", class, text), ...]}."""
    out = os.path.join(workdir, "window-details.txt")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(harness.wine_command(desktop_e2e.WINDOW_TEXTS_EXE, harness.to_windows_path(out),
                                        "--details", desktop=desktop),
                   env=harness.wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    if not harness.wait_for(lambda: os.path.exists(out), 10):
        return {}
    windows, current = {}, None
    with open(out, encoding="utf-8") as f:
        for line in f:
            fields = tuple(line.rstrip("\n").split("\t"))
            if fields[0] == "window":
                current = windows.setdefault(fields[1], [])
            elif current is not None:
                current.append(fields)
    return windows


# Ink of a text is narrower than its advance by its bearings: a pixel or two.
INK_SLACK = 3


def ink_width(png, place):
    """How wide the dark pixels (the text) are in place = [left, top, right, bottom] of a
    screenshot, or None when there are none."""
    left, top, right, bottom = place
    out = subprocess.run(["/usr/bin/convert", png, "-crop", "%dx%d+%d+%d" % (
        right - left, bottom - top, left, top), "+repage", "-colorspace", "gray", "txt:-"],
        capture_output=True, text=True, timeout=60).stdout
    # "12,3: (17)  #111111  gray(17)"
    columns = [int(line.split(",")[0]) for line in out.splitlines()[1:]
               if int(float(line.split("(")[1].split(")")[0].split(",")[0])) < 128]
    return max(columns) - min(columns) + 1 if columns else None


def texts_of(window):
    return [fields[-1] for fields in window if fields[-1]]


def box_and_dialog_speak_the_language(e2e, language):
    check = e2e.check
    work = os.path.join(os.environ["WINEPREFIX"], "drive_c", "e2e")
    os.makedirs(work, exist_ok=True)
    where = "(%s)" % language.name

    v = Velmora(work, "language-box")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n[Defrag]\nAutoCPU=x\n")
    # Outside a virtual desktop: one that a box comes up in at once now and then never gets its
    # taskbar, and then takes no other program. The tray is not needed here.
    v.start()
    check(harness.wait_for(lambda: harness.windows_named("^Velmora$", visible=True), 10),
          "no box captioned Velmora %s" % where)
    box = harness.wait_for(lambda: [texts_of(window) for caption, window in details(work, None).items()
                                    if caption == "Velmora" and window], 10)
    harness.screenshot(e2e.shot("language-box-" + language.name))
    check(box and language.box in box[0], "the box says %r, not %r %s" % (box, language.box, where))
    harness.kill_all()

    v = Velmora(work, "language-dialog")
    v.write_settings("[TrayIcon]\nTrayInfo=3\nBackColor=clRed\n")
    v.start(desktop=desktop_e2e.DESKTOP)
    e2e.tray_started(v, "language-dialog-0")
    empty = e2e.centre_now("language-dialog-1")
    keys, _ = keyboard.SETTINGS
    keyboard.choose_from_menu(e2e, "language-dialog-" + language.name, keys, language.caption, empty)
    windows = harness.wait_for(lambda: (lambda w: w if language.caption in w else None)(
        details(work)), 10)
    check(windows, "no window captioned %r %s: %r" % (language.caption, where,
                                                       desktop_e2e.window_texts(work)))
    dialog = windows[language.caption]
    texts = texts_of(dialog)
    missing = [text for text in language.texts if text not in texts]
    check(not missing, "the dialog lacks %r %s; it holds %r" % (missing, where, texts))
    tree = [fields[2] for fields in dialog if fields[0] == "item" and "tree" in fields[1].lower()]
    check(tuple(tree) == language.tree, "the tree holds %r, not %r %s" % (tree, language.tree, where))
    if not language.japanese_font:
        japanese = [text for text in texts + [language.caption] if JAPANESE.search(text)]
        check(not japanese, "Japanese in the English dialog: %r" % japanese)

    # The path's line holds the real path, backslashes and all; the font it is drawn in decides
    # whether they show as such. Which font that is shows in the width of its ink on screen.
    path = harness.to_windows_path(v.ini)
    lines = [fields for fields in dialog if fields[0] == "child" and fields[-1] == path]
    check(lines, "no control shows the settings path %r %s: %r" % (path, where, texts))
    _, _, _, place, ui_width, japanese_width, _ = lines[0]
    ui_width, japanese_width = int(ui_width), int(japanese_width)
    check(abs(ui_width - japanese_width) > 2 * INK_SLACK, "the path is %d pixels wide in the UI "
          "font and %d in a Japanese Gothic: its ink cannot tell them apart" % (ui_width, japanese_width))
    ink = ink_width(harness.screenshot(e2e.shot("language-path-" + language.name)),
                    [int(n) for n in place.split(",")])
    wanted, other = (japanese_width, ui_width) if language.japanese_font else (ui_width, japanese_width)
    print("settings path %r in %s: %s pixels of ink; %d wide in the UI font, %d in a Japanese "
          "Gothic" % (path, language.name, ink, ui_width, japanese_width))
    check(ink is not None and abs(ink - wanted) <= INK_SLACK < abs(ink - other),
          "the path's ink is %s pixels wide %s: %d in the %s font, %d in the other" % (
              ink, where, wanted, "Japanese" if language.japanese_font else "UI", other))
    harness.keys("Escape")
    check(keyboard.closed(e2e, "language-dialog-closed", empty), "Esc did not close the dialog %s"
          % where)
    check(v.running(), "the program ended %s" % where)
    harness.end_session(desktop_e2e.DESKTOP)


def run(e2e, name):
    language = next(language for language in LANGUAGES if language.name == name)
    if language.locale == harness.LOCALE:
        box_and_dialog_speak_the_language(e2e, language)
        return
    with harness.in_prefix(ENGLISH_PREFIX, language.locale):
        box_and_dialog_speak_the_language(e2e, language)
