#include "framework/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace {
constexpr const char* kAnsiCodePage = "CP932";

// One conversion through iconv. Stops at the first character it cannot convert and returns
// false, unless replacement is given: then that character's bytes (one at a time) are
// replaced by it and the conversion goes on.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out,
             std::string_view replacement = {}) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool ok = true;
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    if (replacement.empty()) {
      ok = false;
      break;
    }
    out += replacement;
    ++src;
    --srcLeft;
  }
  iconv_close(cd);
  return ok;
}
}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  Convert("UTF-8", kAnsiCodePage, ansi, out, "\xEF\xBF\xBD");
  return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  if (!Convert(kAnsiCodePage, "UTF-8", utf8, out)) return std::nullopt;
  return out;
}
