// Lists the visible top-level windows of the desktop it runs in, each with the texts of its
// child windows, so that the end-to-end tests can read what a box says (a screenshot shows
// only pixels). Usage: window-texts.exe OUTPUT-FILE. One line per window, UTF-8:
//   caption<TAB>child text<TAB>child text...
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size - 1));
  return out;
}

std::string TextOf(HWND window) {
  wchar_t text[1024] = {};
  // WM_GETTEXT with a time-out: a hung program must not hang the tests.
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 2000, &copied))
    return {};
  text[1023] = L'\0';
  std::string out = Utf8(text);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

BOOL CALLBACK AddChild(HWND child, LPARAM line) {
  if (IsWindowVisible(child)) {
    const std::string text = TextOf(child);
    if (!text.empty()) *reinterpret_cast<std::string*>(line) += "\t" + text;
  }
  return TRUE;
}

BOOL CALLBACK AddWindow(HWND window, LPARAM out) {
  if (!IsWindowVisible(window)) return TRUE;
  std::string line = TextOf(window);
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&line));
  *reinterpret_cast<std::string*>(out) += line + "\n";
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::string all;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&all));
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) return 1;
  std::fwrite(all.data(), 1, all.size(), out);
  std::fclose(out);
  return 0;
}
