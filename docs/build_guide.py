#!/usr/bin/env python3
"""Turns a guide's source (docs/guide.md, Japanese, or docs/guide.en.md, English) into one HTML
file with its pictures inside it.

Usage: build_guide.py GUIDE.md PICTURES_DIR VERSION OUT.html

The page's language is the one the source's name ends in (guide.en.md: English), else Japanese.

The source uses a small part of Markdown, all that the guide needs: headings (#, ##, ###),
paragraphs, lists (- and 1.), tables, code blocks indented by four spaces, `code`, **strong**,
*emphasis*, [links](#anchor), ![pictures](name.png), and raw lines that start with "<a id=".
{{VERSION}} stands for the version. Every picture is embedded as a data: URI, so the one file
opens in any browser from wherever it is unpacked; a picture that is missing is an error.
Pictures narrower than 100 pixels (the tray icon) are shown three times larger, pixel for
pixel. The output depends on its inputs alone."""
import base64
import html
import os
import re
import struct
import sys

SMALL_PICTURE = 100
SMALL_SCALE = 3

FONTS = {
    "ja": '"Yu Gothic UI", "Meiryo", "MS PGothic", sans-serif',
    "en": '"Segoe UI", "Yu Gothic UI", "Meiryo", sans-serif',
}

STYLE = """
body { font-family: %s; line-height: 1.7;
       max-width: 52em; margin: 2em auto; padding: 0 1em; color: #222; }
h1 { border-bottom: 3px solid #1e8c28; padding-bottom: .2em; }
h2 { border-bottom: 1px solid #ccc; margin-top: 2em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #ccc; padding: .3em .6em; vertical-align: top; }
th { background: #f0f0f0; }
code, pre { font-family: Consolas, "MS Gothic", monospace; background: #f4f4f4; }
pre { padding: .6em; overflow-x: auto; }
img { vertical-align: middle; }
img.small { image-rendering: pixelated; image-rendering: crisp-edges; }
figure { margin: 1em 0; }
"""


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


class Guide:
    def __init__(self, pictures):
        self.pictures = pictures
        self.used = []

    def picture(self, alt, name):
        path = os.path.join(self.pictures, name)
        if not os.path.exists(path):
            raise SystemExit("build_guide: picture %s is missing" % path)
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        self.used.append(name)
        css = ""
        if width < SMALL_PICTURE:
            width, height, css = width * SMALL_SCALE, height * SMALL_SCALE, ' class="small"'
        return '<img src="data:image/png;base64,%s" alt="%s" width="%d" height="%d"%s>' % (
            base64.b64encode(data).decode("ascii"), html.escape(alt), width, height, css)

    def inline(self, text):
        out = []
        pattern = re.compile(r"`([^`]+)`|!\[([^\]]*)\]\(([^)]+)\)|\[([^\]]+)\]\(([^)]+)\)"
                             r"|\*\*(.+?)\*\*|\*(.+?)\*")
        pos = 0
        for m in pattern.finditer(text):
            out.append(html.escape(text[pos:m.start()], quote=False))
            if m.group(1) is not None:
                out.append("<code>%s</code>" % html.escape(m.group(1), quote=False))
            elif m.group(3) is not None:
                out.append(self.picture(m.group(2), m.group(3)))
            elif m.group(5) is not None:
                out.append('<a href="%s">%s</a>' % (html.escape(m.group(5)), self.inline(m.group(4))))
            elif m.group(6) is not None:
                out.append("<strong>%s</strong>" % self.inline(m.group(6)))
            else:
                out.append("<em>%s</em>" % self.inline(m.group(7)))
            pos = m.end()
        out.append(html.escape(text[pos:], quote=False))
        return "".join(out)


def join_lines(lines):
    """Joins a paragraph's lines: a space after a line that ends in Latin text, none after one
    that ends in Japanese (which has no spaces between sentences)."""
    text = ""
    for line in lines:
        line = line.strip()
        if text and ord(text[-1]) < 0x2E80:
            text += " "
        text += line
    return text


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(source, guide):
    lines = source.split("\n")
    body = []
    title = ""
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("<a id="):
            body.append(line.strip())
            i += 1
        elif line.startswith("#"):
            level = len(line) - len(line.lstrip("#"))
            text = line[level:].strip()
            title = title or text
            body.append("<h%d>%s</h%d>" % (level, guide.inline(text), level))
            i += 1
        elif line.startswith("    "):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i][4:])
                i += 1
            body.append("<pre><code>%s</code></pre>" % html.escape("\n".join(block).strip("\n"),
                                                                   quote=False))
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            head, rows = rows[0], [r for r in rows[2:]]
            out = ["<table>", "<tr>" + "".join("<th>%s</th>" % guide.inline(c) for c in head) + "</tr>"]
            for r in rows:
                out.append("<tr>" + "".join("<td>%s</td>" % guide.inline(c) for c in r) + "</tr>")
            out.append("</table>")
            body.append("\n".join(out))
        elif re.match(r"(- |\d+\. )", line):
            ordered = not line.startswith("- ")
            items = []
            while i < len(lines) and lines[i].strip():
                m = re.match(r"(- |\d+\. )(.*)", lines[i])
                if m:
                    items.append([m.group(2)])
                else:
                    items[-1].append(lines[i])
                i += 1
            tag = "ol" if ordered else "ul"
            body.append("<%s>\n%s\n</%s>" % (tag, "\n".join(
                "<li>%s</li>" % guide.inline(join_lines(item)) for item in items), tag))
        else:
            para = []
            while i < len(lines) and lines[i].strip() and not re.match(r"(#|\||- |\d+\. |<a id=|    )",
                                                                      lines[i]):
                para.append(lines[i])
                i += 1
            text = join_lines(para)
            # A paragraph that is only a picture becomes a figure.
            if re.fullmatch(r"!\[[^\]]*\]\([^)]+\)", text):
                body.append("<figure>%s</figure>" % guide.inline(text))
            else:
                body.append("<p>%s</p>" % guide.inline(text))
    return title, "\n".join(body)


def language_of(source_path):
    m = re.search(r"\.([a-z]{2})\.md$", os.path.basename(source_path))
    return m.group(1) if m else "ja"


def main():
    source_path, pictures, version, out = sys.argv[1:5]
    language = language_of(source_path)
    if language not in FONTS:
        raise SystemExit("build_guide: no fonts for the language %s" % language)
    with open(source_path, encoding="utf-8") as f:
        source = f.read().replace("{{VERSION}}", version)
    guide = Guide(pictures)
    title, body = convert(source, guide)
    page = ('<!DOCTYPE html>\n<html lang="%s">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n%s\n</body>\n</html>\n" %
            (language, html.escape(title), STYLE % FONTS[language], body))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    unused = sorted(set(n for n in os.listdir(pictures) if n.endswith(".png")) - set(guide.used))
    if unused:
        print("build_guide: pictures the guide does not show: %s" % ", ".join(unused), file=sys.stderr)


if __name__ == "__main__":
    main()
