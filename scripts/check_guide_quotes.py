#!/usr/bin/env python3
"""Holds every text the user guides quote from the program against the program's text tables.

Usage: check_guide_quotes.py

A quote is a text in double quotes ("…") or in Japanese corner brackets (「…」) in a guide's
prose (code, code blocks and raw HTML lines are not prose), and the code in the first column of
the tables of messages and of the history line's examples. Each must be, in that guide's
language (docs/guide.md Japanese, docs/guide.en.md English):
- a text of the program's table (texts/japanese.cpp, texts/english.cpp): whole, with "…", "○" or
  "*N*" standing for what the program fills in (its %s and %d), or put together from texts of the
  table and figures ("物理メモリが … M以下の時実行", "+248M, 3m ago, holding"); or
- a text of the other language's table, on a line that names that language ("Japanese" in the
  English guide, "英語" in the Japanese one); or
- listed in docs/guide_quotes_elsewhere.tsv: Windows' own words, examples and the like, each
  with why (an entry that no guide quotes any more is an error too).
In the English guide a program text's Japanese name in brackets after it ("Exit" (終了)) must
be that text's Japanese text. Prints each quote that fails, with its guide's line; exits 1."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GUIDES = {"docs/guide.md": "ja", "docs/guide.en.md": "en"}
TABLES = {"ja": "texts/japanese.cpp", "en": "texts/english.cpp"}
OTHER_NAMED = {"ja": re.compile(r"英語|English"), "en": re.compile(r"Japanese")}
ELSEWHERE = "docs/guide_quotes_elsewhere.tsv"
# What the guides write for a part the program fills in.
WILDCARD = re.compile(r"…|○|\*N\*|\bN\b")
FIGURE = re.compile(r"^[+-]?\d+(\.\d+)?\s?(%|M|MB|G|T)?$")
QUOTE = re.compile(r'"([^"\n]+)"|「([^」\n]+)」')
ENTRY = re.compile(r'\{(\w+),\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}')
ESCAPES = {"r": "\r", "n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def c_string(literals):
    text = ""
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', literals):
        text += re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), literal)
    return text


LANGUAGE_ENTRY = re.compile(r'\{Language::\w+,\s*"([^"]*)",\s*"([^"]*)",\s*\w+,\s*(\w+)Texts\}')
TABLE_LANGUAGE = {"Japanese": "ja", "English": "en"}


def read_table(language):
    with open(os.path.join(ROOT, TABLES[language]), encoding="utf-8") as f:
        entries = [(m.group(1), c_string(m.group(2))) for m in ENTRY.finditer(f.read())]
    # The settings page lists a language by its own name while it is shown, else by its English
    # one (texts/texts.h, kLanguageList).
    with open(os.path.join(ROOT, "texts", "texts.h"), encoding="utf-8") as f:
        for own, english, table in LANGUAGE_ENTRY.findall(f.read()):
            entries.append(("LanguageItem" + table, own if TABLE_LANGUAGE.get(table) == language else english))
    return entries


HOLE = "\x00"  # a part the guide leaves out, in a quote made comparable with a text


def pattern_of(text, holes):
    """A regular expression of a quote whose holes (a pattern) match anything."""
    parts = holes.split(text)
    return re.compile(".*".join(re.escape(p) for p in parts), re.S)


def text_pattern(text):
    """A regular expression of a program text: %d matches a number or a hole, %s anything."""
    parts = re.split(r"(%[sd])", text)
    return re.compile("".join("(?:-?\\d+|\x00)" if p == "%d" else ".*" if p == "%s" else re.escape(p)
                              for p in parts), re.S)


def as_quoted(text):
    """A program text as a guide may quote it, each placeholder a hole."""
    return re.sub(r"%[sd]", HOLE, text)


class Table:
    def __init__(self, language):
        self.entries = read_table(language)
        self.join = dict(self.entries).get("HistoryJoin", " ")
        # Whole texts, and each line of a text of several lines (the tooltip, the meter).
        self.texts = []
        for ident, text in self.entries:
            for piece in {text, *[line.strip() for line in text.split("\r\n")]}:
                if piece:
                    self.texts.append((ident, piece, text_pattern(piece)))

    def ids_of_whole(self, quote):
        """The ids of the texts the quote is, its holes and theirs matching anything."""
        quoted = pattern_of(quote, WILDCARD)
        filled = WILDCARD.sub(HOLE, quote)
        found = []
        for ident, text, pattern in self.texts:
            if pattern.fullmatch(filled) or quoted.fullmatch(as_quoted(text)):
                found.append(ident)
        return found

    def matches(self, quote):
        if self.ids_of_whole(quote) or FIGURE.match(quote):
            return True
        # Put together: the parts between the holes (and the history line's joins) are texts or
        # figures each.
        parts = [p.strip() for p in WILDCARD.split(quote)]
        if self.join.strip():
            parts = [q.strip() for p in parts for q in p.split(self.join.strip())]
        elif self.join:
            parts = [q for p in parts for q in p.split(self.join)]
        parts = [p for p in parts if p]
        return len(parts) > 1 and all(self.is_part(p) for p in parts)

    def is_part(self, part):
        """A text, a figure, or a text and a figure ("Cancelled +300M")."""
        if self.ids_of_whole(part) or FIGURE.match(part):
            return True
        head, _, figure = part.rpartition(" ")
        return bool(head) and bool(FIGURE.match(figure)) and bool(self.ids_of_whole(head))


# Sections whose tables give the program's texts as code in their first column (messages,
# balloons, the history line's examples).
TEXT_TABLES = {"messages", "history-graph"}


def prose_lines(path):
    """(number, text, quotes in code) of the guide's prose lines, code and raw HTML left out."""
    section = ""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            anchor = re.match(r'<a id="([^"]+)"', line)
            if anchor:
                section = anchor.group(1)
            if line.startswith("    ") or line.startswith("<"):
                continue
            coded = []
            cell = re.match(r"\|\s*`([^`]+)`\s*\|", line)
            if cell and section in TEXT_TABLES:
                coded.append(cell.group(1))
            yield number, re.sub(r"`[^`]*`", "", line), coded


def read_elsewhere():
    listed = {}
    with open(os.path.join(ROOT, ELSEWHERE), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            if len(cells) != 3 or cells[0] not in GUIDES or not cells[2].strip():
                raise SystemExit("%s:%d: GUIDE, QUOTE and WHY, separated by tabs" % (ELSEWHERE, number))
            listed[(cells[0], cells[1])] = number
    return listed


def main():
    tables = {language: Table(language) for language in TABLES}
    elsewhere = read_elsewhere()
    used, problems, checked = set(), [], 0
    for guide, language in GUIDES.items():
        own = tables[language]
        other_language = "en" if language == "ja" else "ja"
        other = tables[other_language]
        for number, line, coded in prose_lines(guide):
            found = [((m.group(1) or m.group(2)).strip(), line[m.end():]) for m in QUOTE.finditer(line)]
            # A message box adds a full stop to a message that has none.
            found += [(re.sub(r"(?<=[^.])\.$", "", text), "") for text in coded]
            for quote, after in found:
                quote = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", quote)  # a link: its text
                checked += 1
                where = "%s:%d" % (guide, number)
                if (guide, quote) in elsewhere:
                    used.add((guide, quote))
                elif own.matches(quote):
                    if language == "en":
                        problems += japanese_name_problems(where, quote, after, own, other)
                elif other.matches(quote):
                    if not OTHER_NAMED[language].search(line):
                        problems.append('%s: "%s" is the program\'s %s text: say so on its line' %
                                        (where, quote, "Japanese" if other_language == "ja" else "English"))
                else:
                    problems.append('%s: "%s" is not a text of the program (%s), nor listed in %s' %
                                    (where, quote, TABLES[language], ELSEWHERE))
    for (guide, quote), number in sorted(elsewhere.items()):
        if (guide, quote) not in used:
            problems.append('%s:%d: "%s" is quoted nowhere in %s any more' % (ELSEWHERE, number, quote, guide))
    for problem in problems:
        print("FAIL " + problem)
    if not problems:
        print("ok %d quotes in the two guides are the program's texts or listed as others'" % checked)
    return 1 if problems else 0


def japanese_name_problems(where, quote, after, own, other):
    """A Japanese name in brackets right after an English quote must be the same text's."""
    m = re.match(r"\s*[（(]((?:[^()（）]|[（(][^()（）]*[)）])*)[)）]", after)
    if not m or not re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", m.group(1)):
        return []
    name = m.group(1).strip()
    ids = own.ids_of_whole(quote)
    if not ids:
        return []
    japanese = [p for i, _, p in other.texts if i in ids]
    if any(p.fullmatch(WILDCARD.sub(HOLE, name)) for p in japanese):
        return []
    return ['%s: "%s" (%s): the program\'s Japanese for "%s" is %s' %
            (where, quote, name, quote, " or ".join('"%s"' % t for i, t, _ in other.texts if i in ids))]


if __name__ == "__main__":
    sys.exit(main())
