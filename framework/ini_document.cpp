/*
 * Splits the raw bytes of a settings file into lines once, on construction, and from then on works
 * with byte offsets into them. Find decodes and parses line by line to locate a key and the last
 * non-blank line of its section. WithKey builds on Find: it encodes the new text and splices it
 * between untouched byte ranges, so a write never re-encodes the other lines. The document holds
 * only a view of the bytes.
 */
#include "framework/ini_document.h"

#include "framework/text.h"

namespace {
constexpr char16_t kCr = u'\r', kLf = u'\n';

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

enum class LineKind { kOther, kSection, kEntry };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section name or key
  std::string_view value;  // value of an entry
};

// The returned name and value are views into text, so they last only as long as the caller's
// string does.
ParsedLine ParseLine(std::string_view text) {
  ParsedLine parsed;
  text = Trim(text);
  if (text.empty()) return parsed;
  if (text.front() == '[') {
    size_t close = text.rfind(']');
    if (close == std::string_view::npos) return parsed;  // no section, and no key either
    parsed.kind = LineKind::kSection;
    // The text starts with "[", so close is at least 1 and the length cannot wrap; "[]" gives an
    // empty name.
    parsed.name = Trim(text.substr(1, close - 1));
    return parsed;
  }
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;  // a bare word names no key
  parsed.kind = LineKind::kEntry;
  parsed.name = Trim(text.substr(0, equals));
  std::string_view value = Trim(text.substr(equals + 1));
  // The size check keeps a lone quote from matching itself as a pair. Blanks inside the quotes
  // survive, as no trim follows.
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\''))
    value = value.substr(1, value.size() - 2);
  parsed.value = value;
  return parsed;
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

IniDocument::IniDocument(std::string_view bytes)
    : bytes_(bytes), encoding_(DetectIniEncoding(bytes)) {
  const size_t unit = CodeUnitSize(encoding_);
  auto unitIs = [&](size_t at, char16_t c) {
    return at + unit <= bytes_.size() && CodeUnitAt(bytes_, at, encoding_) == c;
  };
  size_t begin = ByteOrderMark(encoding_).size();
  for (size_t pos = begin; pos + unit <= bytes_.size(); pos += unit) {
    if (!unitIs(pos, kCr) && !unitIs(pos, kLf)) continue;
    // CR LF ends one line, and so does CR CR LF (a CR LF file whose ends were converted twice).
    size_t next = pos + unit;
    // For one-byte units, "a\r\r\nb" has pos 1 and after 3, so next is 4 and one line ends.
    // Without the LF, next stays pos + 1 and each CR ends its own line.
    size_t after = pos;
    while (unitIs(after, kCr)) after += unit;
    if (after != pos && unitIs(after, kLf)) next = after + unit;
    lines_.push_back({begin, pos, next});
    begin = next;
    // The loop's own step then lands exactly on next.
    pos = next - unit;
  }
  // An unterminated last line has next equal to end, which LineEnd and WithKey test for.
  if (begin < bytes_.size()) lines_.push_back({begin, bytes_.size(), bytes_.size()});
}

std::string IniDocument::TextOf(const Line& line) const {
  std::string_view raw = bytes_.substr(line.begin, line.end - line.begin);
  // UTF-16 must be decoded even when each byte is below 0x80, since its units are two bytes wide.
  if (encoding_ != IniEncoding::kUtf16Le && encoding_ != IniEncoding::kUtf16Be && IsAscii(raw))
    return std::string(raw);
  return DecodeIniText(raw, encoding_);
}

std::string IniDocument::LineEnd() const {
  std::string_view end = "\r\n";
  if (!lines_.empty() && lines_[0].next != lines_[0].end) {
    const size_t unit = CodeUnitSize(encoding_);
    const size_t endSize = lines_[0].next - lines_[0].end;
    bool lf = CodeUnitAt(bytes_, lines_[0].next - unit, encoding_) == kLf;
    end = !lf ? "\r" : endSize == unit ? "\n" : "\r\n";
  }
  return *EncodeIniText(end, encoding_);
}

IniDocument::KeyPlace IniDocument::Find(std::string_view section, std::string_view key) const {
  KeyPlace place;
  bool inSection = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string text = TextOf(lines_[i]);
    ParsedLine parsed = ParseLine(text);
    if (parsed.kind == LineKind::kSection) {
      if (inSection) break;  // later copies of the section do not count
      inSection = SameTextAscii(parsed.name, section);
      // The header itself is the first tail, so an empty section takes a new key right below it.
      if (inSection) place.sectionTail = i;
      continue;
    }
    if (!inSection || Trim(text).empty()) continue;
    place.sectionTail = i;
    if (parsed.kind == LineKind::kEntry && !place.entry && SameTextAscii(parsed.name, key)) {
      place.entry = i;
      // Copied into a string, because text ends with this iteration.
      place.spelling = parsed.name;
      place.value = parsed.value;
    }
  }
  return place;
}

std::optional<std::string> IniDocument::WithKey(std::string_view section, std::string_view key,
                                                std::string_view value) const {
  KeyPlace place = Find(section, key);
  std::optional<std::string> entry =
      EncodeIniText(std::string(place.entry ? place.spelling : key) + "=" + std::string(value),
                    encoding_);
  std::optional<std::string> header = EncodeIniText("[" + std::string(section) + "]", encoding_);
  if (!entry || !header) return std::nullopt;
  const std::string newLine = LineEnd();
  std::string_view bytes = bytes_;
  if (place.entry) {
    const Line& line = lines_[*place.entry];
    // Resuming at line.end, not line.next, keeps the line's own line end.
    return std::string(bytes.substr(0, line.begin)) + *entry + std::string(bytes.substr(line.end));
  }
  if (place.sectionTail) {
    const Line& line = lines_[*place.sectionTail];
    std::string inserted = line.next == line.end ? newLine : "";
    // With "[a]\nx=1\n\n[b]\n", adding y=2 to a inserts at byte 8, ahead of the blank line.
    inserted += *entry + newLine;
    return std::string(bytes.substr(0, line.next)) + inserted +
           std::string(bytes.substr(line.next));
  }
  std::string result(bytes);
  if (!lines_.empty() && lines_.back().next == lines_.back().end) result += newLine;
  result += *header + newLine + *entry + newLine;
  return result;
}
