#pragma once
// The lines of a settings file as Windows' profile functions see them, with the byte offsets
// a write needs to change one line and keep every other byte.
//
// How the text is read: lines end at CR LF, LF or a lone CR; blanks (space, tab, CR, LF,
// vertical tab, form feed and the ^Z end-of-file mark) around names and values do not count.
// A line that begins with "[" and has a "]" names a section: the text up to the last "]".
// One that begins with "[" and has no "]" is ignored. Any other non-blank line with an "=" is a
// key: the text before the first "=", the value after it. A line without "=" is no key (it
// reads as missing and a write adds the key after it, leaving the line as it was). A value in
// one pair of matching quotes loses them. Only the first copy of a
// section counts, and in it only the first copy of a key; names match with case ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ini_text_encoding.h"

class IniDocument {
 public:
  // bytes is the whole file and must outlive the document.
  explicit IniDocument(std::string_view bytes);

  IniEncoding Encoding() const { return encoding_; }

  // Where a key stands, and what it holds.
  struct KeyPlace {
    std::optional<size_t> entry;        // the key's line
    std::optional<size_t> sectionTail;  // last non-blank line of the section
    std::string spelling;               // the key's name as the file spells it (UTF-8)
    std::string value;                  // the value (UTF-8)
  };
  KeyPlace Find(std::string_view section, std::string_view key) const;

  // The file with key=value written in; every other line kept byte for byte. Nothing when
  // the file's encoding cannot hold the section, the key or the value.
  std::optional<std::string> WithKey(std::string_view section, std::string_view key,
                                     std::string_view value) const;

 private:
  struct Line {
    size_t begin;  // first byte of the text
    size_t end;    // end of the text, before its line end
    size_t next;   // first byte of the next line
  };
  std::string TextOf(const Line& line) const;
  // The file's own line end (that of its first line; CR LF when it has none), encoded.
  std::string LineEnd() const;

  std::string_view bytes_;
  IniEncoding encoding_;
  std::vector<Line> lines_;
};
