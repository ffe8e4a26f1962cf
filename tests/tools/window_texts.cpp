// Lists the visible top-level windows of the desktop it runs in, each with the texts of its
// child windows, so that the end-to-end tests can read what a box says (a screenshot shows
// only pixels). Usage: window-texts.exe OUTPUT-FILE [--details]. One line per window, UTF-8:
//   caption<TAB>child text<TAB>child text...
// With --details, every child, shown or not, and what it holds beyond its own text, one line
// each under its window's:
//   window<TAB>caption
//   child<TAB>class<TAB>shown (0 or 1)<TAB>left,top,right,bottom<TAB>width in the UI font<TAB>
//     width in a Japanese Gothic<TAB>text
// (the child's place on the desktop, and how wide the ink of its text is in the system's UI font
// and in a proportional Japanese Gothic of 12 pixels at 96 DPI, for telling from a screenshot
// which of the two it is drawn in)
//   item<TAB>class<TAB>text          (an entry of a tree view, list box or combo box)
#include <windows.h>
#include <commctrl.h>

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

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

// Messages with a time-out: a hung program must not hang the tests.
bool Send(HWND window, UINT message, WPARAM w, LPARAM l, DWORD_PTR* answer) {
  return SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG, 2000, answer) != 0;
}

std::wstring WideTextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  if (!Send(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), &copied)) return {};
  text[1023] = L'\0';
  return text;
}

std::string TextOf(HWND window) { return OneLine(Utf8(WideTextOf(window).c_str())); }

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

HFONT JapaneseGothic(HDC screen) {
  const wchar_t* names[] = {L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", L"MS UI Gothic", L"IPAPGothic"};
  for (const wchar_t* name : names) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, name, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(screen, &query, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    if (found)
      return CreateFontW(-MulDiv(12, GetDeviceCaps(screen, LOGPIXELSY), 96), 0, 0, 0, FW_NORMAL, FALSE,
                         FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, name);
  }
  return nullptr;
}

HFONT UiFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

struct Fonts {
  HDC screen = GetDC(nullptr);
  HFONT ui = UiFont();
  HFONT japanese = JapaneseGothic(screen);
  ~Fonts() {
    if (ui) DeleteObject(ui);
    if (japanese) DeleteObject(japanese);
    ReleaseDC(nullptr, screen);
  }
};

// The width of the ink the text leaves when drawn in the font, as a screenshot shows it: the
// advance the system reports may differ from what it draws (Wine draws Tahoma's small sizes
// from the font's own bitmaps, narrower than its outlines measure).
int WidthIn(HDC screen, HFONT font, const std::wstring& text) {
  if (!font) return -1;
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const int width = size.cx * 2 + 40, height = size.cy + 20;
  HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldPicture = SelectObject(dc, picture);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 10, 10, text.c_str(), static_cast<int>(text.size()));
  int left = width, right = -1;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (GetRValue(GetPixel(dc, x, y)) < 128) {
        left = left < x ? left : x;
        right = x;
        break;
      }
  SelectObject(dc, oldPicture);
  SelectObject(dc, oldFont);
  DeleteObject(picture);
  DeleteDC(dc);
  return right < 0 ? 0 : right - left + 1;
}

// A tree view's item texts live in its own process: the item structure and its text buffer
// are placed there and read back.
void AddTreeItems(HWND tree, const std::string& className, std::string& out) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return;
  constexpr int kChars = 512;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + kChars * sizeof(wchar_t),
                                MEM_COMMIT, PAGE_READWRITE);
  if (remote) {
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(TVITEMW));
    // Depth first: each item, then its children, then its next sibling.
    DWORD_PTR item = 0;
    if (!Send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, &item)) item = 0;
    for (int seen = 0; item && seen < 1000; ++seen) {
      TVITEMW query{};
      query.mask = TVIF_TEXT;
      query.hItem = reinterpret_cast<HTREEITEM>(item);
      query.pszText = remoteText;
      query.cchTextMax = kChars;
      wchar_t text[kChars] = {};
      DWORD_PTR ok = 0;
      if (WriteProcessMemory(process, remote, &query, sizeof query, nullptr) &&
          Send(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote), &ok) && ok &&
          ReadProcessMemory(process, remoteText, text, sizeof text, nullptr)) {
        text[kChars - 1] = L'\0';
        out += "item\t" + className + "\t" + OneLine(Utf8(text)) + "\n";
      }
      DWORD_PTR next = 0;
      if (!Send(tree, TVM_GETNEXTITEM, TVGN_CHILD, item, &next)) next = 0;
      for (DWORD_PTR up = item; !next && up;) {
        if (!Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, up, &next)) next = 0;
        if (!next && !Send(tree, TVM_GETNEXTITEM, TVGN_PARENT, up, &up)) up = 0;
      }
      item = next;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
}

// List and combo box entries: the system carries these texts between processes.
void AddListItems(HWND list, UINT count, UINT length, UINT get, const std::string& className,
                  std::string& out) {
  DWORD_PTR items = 0;
  if (!Send(list, count, 0, 0, &items)) return;
  for (DWORD_PTR i = 0; i < items && i < 256; ++i) {
    DWORD_PTR chars = 0;
    if (!Send(list, length, i, 0, &chars) || chars >= 1024) continue;
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    if (Send(list, get, i, reinterpret_cast<LPARAM>(text), &copied))
      out += "item\t" + className + "\t" + OneLine(Utf8(text)) + "\n";
  }
}

BOOL CALLBACK AddChild(HWND child, LPARAM line) {
  if (IsWindowVisible(child)) {
    const std::string text = TextOf(child);
    if (!text.empty()) *reinterpret_cast<std::string*>(line) += "\t" + text;
  }
  return TRUE;
}

BOOL CALLBACK AddChildDetails(HWND child, LPARAM lines) {
  std::string& out = *reinterpret_cast<std::string*>(lines);
  const std::wstring wideClass = ClassOf(child);
  const std::string className = Utf8(wideClass.c_str());
  static Fonts fonts;
  RECT place{};
  GetWindowRect(child, &place);
  const std::wstring text = WideTextOf(child);
  out += "child\t" + className + "\t" + (IsWindowVisible(child) ? "1" : "0") + "\t" +
         std::to_string(place.left) + "," + std::to_string(place.top) + "," + std::to_string(place.right) +
         "," + std::to_string(place.bottom) + "\t" + std::to_string(WidthIn(fonts.screen, fonts.ui, text)) +
         "\t" + std::to_string(WidthIn(fonts.screen, fonts.japanese, text)) + "\t" + TextOf(child) + "\n";
  if (lstrcmpiW(wideClass.c_str(), WC_TREEVIEWW) == 0)
    AddTreeItems(child, className, out);
  else if (lstrcmpiW(wideClass.c_str(), L"ComboBox") == 0)
    AddListItems(child, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, className, out);
  else if (lstrcmpiW(wideClass.c_str(), L"ListBox") == 0)
    AddListItems(child, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, className, out);
  return TRUE;
}

bool details = false;

BOOL CALLBACK AddWindow(HWND window, LPARAM out) {
  if (!IsWindowVisible(window)) return TRUE;
  std::string& all = *reinterpret_cast<std::string*>(out);
  if (details) {
    all += "window\t" + TextOf(window) + "\n";
    EnumChildWindows(window, AddChildDetails, out);
    return TRUE;
  }
  std::string line = TextOf(window);
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&line));
  all += line + "\n";
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && !(argc == 3 && lstrcmpW(argv[2], L"--details") == 0)) return 2;
  details = argc == 3;
  std::string all;
  EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&all));
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) return 1;
  std::fwrite(all.data(), 1, all.size(), out);
  std::fclose(out);
  return 0;
}
