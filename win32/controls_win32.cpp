// Child controls on the Win32 API: the system's common controls and our own control class,
// made in the dialog font and subclassed, so that each control's messages reach its sink and the
// notifications its parent receives are handed back to the control they concern.
#include <windows.h>

#include <commctrl.h>

#include "framework/control_messages.h"
#include "framework/dpi.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"
#include "win32/up_down_win32.h"

namespace {
const wchar_t kControlClass[] = L"VelmoraControl";
// The list a drop-down list opens, below its own height, at 96 DPI.
constexpr int kDropDownHeight = 120;

// The backend whose controls the window procedures serve.
Win32Backend* g_self = nullptr;

HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
}  // namespace

WindowHandle Win32Backend::CreateControl(WindowSink* sink, const ControlParams& p) {
  g_self = this;
  if (!controlClassRegistered_) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES |
                                             ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&icc)) InitCommonControls();
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.style = CS_DBLCLKS;
    cls.lpfnWndProc = ControlWindowProc;
    cls.hInstance = instance_;
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = kControlClass;
    RegisterClassExW(&cls);
    controlClassRegistered_ = true;
  }
  const wchar_t* cls = kControlClass;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (p.visible ? WS_VISIBLE : 0) | (p.tabStop ? WS_TABSTOP : 0);
  DWORD exStyle = 0;
  const int dpi = p.dpi > 0 ? p.dpi : ScreenDpi();
  int height = p.height;
  switch (p.kind) {
    case ControlKind::Button: cls = WC_BUTTONW; style |= BS_PUSHBUTTON; break;
    case ControlKind::CheckBox: cls = WC_BUTTONW; style |= BS_AUTOCHECKBOX; break;
    case ControlKind::GroupBox: cls = WC_BUTTONW; style |= BS_GROUPBOX; break;
    case ControlKind::Label: cls = WC_STATICW; style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX; break;
    // A panel paints under its children: a group box leaves its inside to the parent.
    case ControlKind::Panel: exStyle |= WS_EX_CONTROLPARENT; break;
    case ControlKind::Swatch: break;
    case ControlKind::Edit:
      cls = WC_EDITW;
      style |= ES_MULTILINE | WS_CLIPCHILDREN | (p.rightAligned ? ES_RIGHT : ES_LEFT);
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::UpDown:
      cls = UPDOWN_CLASSW;
      style |= UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
      break;
    case ControlKind::TrackBar:
      cls = TRACKBAR_CLASSW;
      style |= TBS_HORZ | TBS_BOTTOM | (p.thumbLength ? TBS_FIXEDLENGTH : 0);
      break;
    case ControlKind::ComboList:
      cls = WC_COMBOBOXW;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      height += ScaleForDpi(kDropDownHeight, dpi);  // the list that drops down
      break;
    case ControlKind::TreeView:
      cls = WC_TREEVIEWW;
      // Children one indent from the left edge and no horizontal scroll bar, so that the
      // captions fit the narrow tree.
      style |= TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_NOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::HotKey:
      cls = HOTKEY_CLASSW;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
  }
  HWND hwnd = CreateWindowExW(exStyle, cls, Widen(p.caption).c_str(), style, p.left, p.top, p.width,
                              height, AsHwnd(p.parent), nullptr, instance_, nullptr);
  if (!hwnd) return 0;
  // Control identifiers start above those of Enter and Esc (IDOK, IDCANCEL).
  static int nextId = 100;
  SetWindowLongPtrW(hwnd, GWLP_ID, nextId++);
  ControlEntry entry{sink, p.kind, nullptr, ChildWindow(hwnd)};
  entry.dpi = dpi;
  entry.thumbLength = p.thumbLength;
  if (cls != kControlClass)
    entry.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  ApplyControlDpi(hwnd, controls_[hwnd] = std::move(entry));
  switch (p.kind) {
    case ControlKind::TrackBar:
      if (p.pageSize) SendMessageW(hwnd, TBM_SETPAGESIZE, 0, p.pageSize);
      break;
    case ControlKind::HotKey:
      SendMessageW(hwnd, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, 0);
      break;
    case ControlKind::UpDown:
      KeepFirstAcceleration(hwnd);
      break;
    default:
      break;
  }
  return reinterpret_cast<WindowHandle>(hwnd);
}

void Win32Backend::ApplyControlDpi(HWND hwnd, const ControlEntry& entry) {
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont(entry.dpi)), TRUE);
  if (entry.kind == ControlKind::TrackBar && entry.thumbLength)
    SendMessageW(hwnd, TBM_SETTHUMBLENGTH, ScaleForDpi(entry.thumbLength, entry.dpi), 0);
  if (entry.kind == ControlKind::TreeView) {
    SendMessageW(hwnd, TVM_SETINDENT, ScaleForDpi(19, entry.dpi), 0);
    SendMessageW(hwnd, TVM_SETITEMHEIGHT, ScaleForDpi(14, entry.dpi), 0);
  }
}

void Win32Backend::SetControlDpi(WindowHandle control, int dpi) {
  auto it = controls_.find(AsHwnd(control));
  if (it == controls_.end() || dpi <= 0 || it->second.dpi == dpi) return;
  it->second.dpi = dpi;
  ApplyControlDpi(it->first, it->second);
}

int Win32Backend::DropDownHeight(HWND control) const {
  auto it = controls_.find(control);
  return it != controls_.end() && it->second.kind == ControlKind::ComboList
             ? ScaleForDpi(kDropDownHeight, it->second.dpi)
             : 0;
}

bool Win32Backend::ReflectNotification(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND from = nullptr;
  UINT code = 0;
  if (msg == WM_COMMAND || msg == WM_HSCROLL || msg == WM_VSCROLL) {
    from = reinterpret_cast<HWND>(lParam);
    code = HIWORD(wParam);
  } else if (msg == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    from = header->hwndFrom;
    code = header->code;
  } else {
    return false;
  }
  auto it = controls_.find(from);
  if (!from || it == controls_.end()) return false;
  ControlEvent event{};
  switch (it->second.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      if (msg != WM_COMMAND || code != BN_CLICKED) return true;
      event = ControlEvent::Clicked;
      break;
    case ControlKind::Edit:
    case ControlKind::HotKey:
      if (msg != WM_COMMAND || code != EN_CHANGE) return true;
      event = ControlEvent::Changed;
      break;
    case ControlKind::ComboList:
      if (msg != WM_COMMAND || code != CBN_SELCHANGE) return true;
      event = ControlEvent::Changed;
      break;
    case ControlKind::TreeView:
      if (msg != WM_NOTIFY || code != TVN_SELCHANGEDW) return false;
      event = ControlEvent::Changed;
      break;
    case ControlKind::TrackBar:
      if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
      event = ControlEvent::Scrolled;
      break;
    default:
      return false;
  }
  TMessage message{CN_EVENT_MSG, static_cast<uintptr_t>(event), 0, 0};
  it->second.sink->Dispatch(message);
  return true;
}

LRESULT CALLBACK Win32Backend::ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Backend* self = g_self;
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (self->ReflectNotification(msg, wParam, lParam)) return 0;
  auto it = self->controls_.find(hwnd);
  if (it == self->controls_.end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    self->controls_.erase(it);  // counted out with its entry
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_ERASEBKGND && it->second.kind == ControlKind::Panel) {
    RECT r;
    GetClientRect(hwnd, &r);
    ::FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    // Labels, check boxes, group boxes and track bars on a page: the dialog's face colour.
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  TMessage message{msg, wParam, lParam, 0};
  if (it->second.sink && it->second.sink->Dispatch(message)) return message.Result;
  it = self->controls_.find(hwnd);  // the sink may have changed the map
  if (msg == WM_PAINT && it != self->controls_.end() && it->second.kind == ControlKind::Swatch) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DrawEdge(dc, &r, it->second.sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int inset = ScaleForDpi(5, it->second.dpi);
    if (GdiBrush brush{CreateSolidBrush(it->second.swatch)}) {
      Selection chosen(dc, brush.Get());
      Rectangle(dc, inset, inset, r.right - inset, r.bottom - inset);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message.Msg, message.WParam, message.LParam);
}

LRESULT CALLBACK Win32Backend::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Backend* self = g_self;
  auto it = self->controls_.find(hwnd);
  if (it == self->controls_.end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  WNDPROC original = it->second.original;
  if (msg == WM_NCDESTROY) {
    self->controls_.erase(it);  // counted out with its entry
    return CallWindowProcW(original, hwnd, msg, wParam, lParam);
  }
  if (msg == WM_GETDLGCODE && it->second.kind == ControlKind::Edit) {
    // One line of text in a multi-line edit: Tab, Enter and Esc belong to the dialog.
    return CallWindowProcW(original, hwnd, msg, wParam, lParam) & ~DLGC_WANTALLKEYS;
  }
  if (it->second.kind == ControlKind::Edit && (msg == WM_PAINT || msg == WM_SETFOCUS || msg == WM_KILLFOCUS)) {
    // Under Wine an edit that takes or loses the focus paints over its child windows (a spin
    // edit's arrows) for all its WS_CLIPCHILDREN, and they stayed blank until the pointer
    // passed over them: they paint themselves again once the edit is done.
    LRESULT result = CallWindowProcW(original, hwnd, msg, wParam, lParam);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return result;
  }
  if (msg == WM_SIZE) {
    // The control lays itself out after the system's own handling of the new size.
    LRESULT result = CallWindowProcW(original, hwnd, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    if (it->second.sink) it->second.sink->Dispatch(message);
    return result;
  }
  TMessage message{msg, wParam, lParam, 0};
  if (it->second.sink && it->second.sink->Dispatch(message)) return message.Result;
  return CallWindowProcW(original, hwnd, message.Msg, message.WParam, message.LParam);
}
