// Dialogs and child controls on the Win32 API: a dialog-framed form with its own modal loop
// (IsDialogMessage does Tab, Shift+Tab, Enter and Esc), the system's common controls, and
// notifications handed from the parent to the control they concern.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "framework/control_messages.h"
#include "framework/dpi.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
// Child controls are windows recorded in controls_, which maps each handle to its sink, its kind
// and, for system classes, the window procedure that was replaced. Messages to the class
// registered here enter ControlWindowProc and those to system classes enter SubclassProc; both
// look the handle up and offer most messages to the sink before the default handling.
// Notifications a control sends to its parent go through ReflectNotification, which turns them
// into one event for that control's own sink. The static procedures reach the backend through
// g_self, so CreateDialogWindow or CreateControl must have run first. Most remaining methods
// translate one call into one window message.
const wchar_t kControlClass[] = L"VelmoraControl";
const wchar_t kDialogFontName[] = L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF";  // ＭＳ Ｐゴシック

// The backend that last created a dialog or control. Window procedures are plain callbacks with no
// object of their own, so this pointer is how they find controls_; a second backend would take
// over the messages of the first.
Win32Backend* g_self = nullptr;

HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 ends the enumeration: one match is enough to know the font exists.
  return 0;
}

bool FontInstalled(const wchar_t* name) {
  LOGFONTW query{};
  // With DEFAULT_CHARSET the name is matched in every character set, so a font is not missed for
  // lacking a particular one.
  query.lfCharSet = DEFAULT_CHARSET;
  // Copies at most LF_FACESIZE - 1 characters and the terminator; a longer name would be cut and
  // then not match.
  lstrcpynW(query.lfFaceName, name, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &query, FontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// Returning 0 leaves each message to the colour dialog's own handling, so the hook alters nothing.
UINT_PTR CALLBACK ColorDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM list) {
  // Windows that are already disabled are left out, so RunModal does not enable them at its end.
  // With nested dialogs this keeps the windows behind the outer one disabled when the inner one
  // closes.
  if (IsWindowEnabled(hwnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}
}  // namespace

HWND Win32Backend::CreateDialogWindow(WindowSink* sink, const WindowParams& params) {
  g_self = this;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT frame{0, 0, params.width, params.height};
  // The caller gives the client size and the frame is added around it. If the borders took 3
  // pixels and the caption 22, a client of 300 x 200 would become (-3, -25, 303, 203), a window of
  // 306 x 228; hence the size is taken as differences.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centred on the primary monitor: 306 pixels on a screen 1920 wide start at 807.
  int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  HWND hwnd = CreateWindowExW(exStyle, formClass_.c_str(), Widen(params.caption).c_str(), style, left, top,
                              width, height, appWindow_, nullptr, instance_, sink);
  if (hwnd) {
    ++Counts().user;
    // Without an icon of its own, the caption shows no system-menu picture, as a dialog's.
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, 0);
  }
  return hwnd;
}

// Blocks until done() returns true or the thread is told to quit. done() is asked only between
// messages, so whatever makes it true should happen while a message is handled; otherwise the loop
// sleeps in GetMessageW until the next one. The dialog is neither hidden nor destroyed here.
void Win32Backend::RunModal(WindowHandle dialog, const std::function<bool()>& done) {
  HWND dlg = AsHwnd(dialog);
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&disabled));
  // The dialog is a window of this thread too and would otherwise be disabled along with the rest.
  std::erase(disabled, dlg);
  for (HWND hwnd : disabled) EnableWindow(hwnd, FALSE);
  ::ShowWindow(dlg, SW_SHOW);
  // Controls made while the dialog was hidden are painted in full once it shows.
  RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::SetForegroundWindow(dlg);
  SetActiveWindow(dlg);
  // Focus already placed on the dialog or inside it is kept; only otherwise does it move to a tab
  // stop.
  HWND focus = GetFocus();
  if (!focus || (focus != dlg && !IsChild(dlg, focus)))
    if (HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE)) ::SetFocus(first);
  MSG msg;
  while (!done()) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessageW has taken WM_QUIT out of the queue, so it is posted again with its exit code;
      // without this the outer loop would go on waiting.
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the main loop
      break;
    }
    // A message that IsDialogMessageW has processed must not be dispatched a second time.
    if (!IsDialogMessageW(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The others take input again before the dialog goes, so that activation returns to them.
  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) EnableWindow(*it, TRUE);
}

// Picks the font on the first call and keeps it in dialogFont_, so later calls return the same
// handle at the size chosen then. The backend owns the font: callers must not delete it.
HFONT Win32Backend::DialogFont() {
  if (dialogFont_) return static_cast<HFONT>(dialogFont_.get());
  HFONT font = nullptr;
  // The dialog's own proportional Gothic, else another proportional Japanese Gothic, at 12
  // pixels (96 DPI); the layout is made for the narrow kana of these.
  for (const wchar_t* name : {kDialogFontName, L"MS UI Gothic", L"IPAPGothic"}) {
    // CreateFontW substitutes another face for a missing name instead of failing, so each name is
    // checked first. Once one has succeeded the remaining names are skipped.
    if (font || !FontInstalled(name)) continue;
    // A negative height asks for the character height without internal leading, not for the height
    // of the whole cell.
    font = CreateFontW(-ScaleForDpi(12, ScreenDpi()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       VARIABLE_PITCH | FF_DONTCARE, name);
  }
  if (!font) {
    // The system's own UI font has the glyphs of the system's language.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      font = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // A stock object needs no deletion, so it is neither counted nor cached; the next call goes
  // through the search again.
  if (!font) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  ++Counts().gdi;
  // The deleter lowers the count raised above, and only if the font was really deleted.
  dialogFont_ = std::shared_ptr<void>(font, [](void* f) {
    if (DeleteObject(static_cast<HFONT>(f))) --Counts().gdi;
  });
  return font;
}

// Creates the window, subclasses it if it is of a system class, records it in controls_ and then
// applies the font and the settings of its kind. Messages sent during CreateWindowExW arrive
// before the record exists, so the sink does not see them. Returns 0 on failure.
WindowHandle Win32Backend::CreateControl(WindowSink* sink, const ControlParams& p) {
  g_self = this;
  // The window class is registered once per backend, at its first control.
  if (!controlClassRegistered_) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES |
                                             ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&icc)) InitCommonControls();
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    // Without CS_DBLCLKS windows of this class would get a second button press instead of a
    // double-click message.
    cls.style = CS_DBLCLKS;
    cls.lpfnWndProc = ControlWindowProc;
    cls.hInstance = instance_;
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour given as a class brush has to be passed as its index plus one.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = kControlClass;
    RegisterClassExW(&cls);
    controlClassRegistered_ = true;
  }
  const wchar_t* cls = kControlClass;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (p.visible ? WS_VISIBLE : 0) | (p.tabStop ? WS_TABSTOP : 0);
  DWORD exStyle = 0;
  // Separate from p.height because a combo box is created with the height of its list included: a
  // field of 20 at 96 DPI is created 140 high.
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
      // Multi-line although it holds one line, because only multi-line edits accept the formatting
      // rectangle that SetTextArea sets. WS_CLIPCHILDREN keeps the edit from drawing over windows
      // placed inside it.
      style |= ES_MULTILINE | WS_CLIPCHILDREN | (p.rightAligned ? ES_RIGHT : ES_LEFT);
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case ControlKind::UpDown:
      cls = UPDOWN_CLASSW;
      style |= UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
      break;
    case ControlKind::TrackBar:
      cls = TRACKBAR_CLASSW;
      // TBM_SETTHUMBLENGTH, sent further down, takes effect only with TBS_FIXEDLENGTH, so both
      // depend on thumbLength being non-zero.
      style |= TBS_HORZ | TBS_BOTTOM | (p.thumbLength ? TBS_FIXEDLENGTH : 0);
      break;
    case ControlKind::ComboList:
      cls = WC_COMBOBOXW;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      height += ScaleForDpi(120, ScreenDpi());  // the list that drops down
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
  // Nothing has been counted or recorded yet, so a failure needs no undoing.
  if (!hwnd) return 0;
  ++Counts().user;
  // Control identifiers start above those of Enter and Esc (IDOK, IDCANCEL).
  static int nextId = 100;
  SetWindowLongPtrW(hwnd, GWLP_ID, nextId++);
  ControlEntry entry{sink, p.kind, nullptr};
  // Compares the addresses, not the text: cls still points at kControlClass unless the switch
  // chose a system class. Windows of the own class already run ControlWindowProc and keep a null
  // original.
  if (cls != kControlClass)
    entry.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  // Recorded before the next message is sent: SubclassProc passes an unknown window to
  // DefWindowProcW, and WM_SETFONT would then not reach the control's real procedure.
  controls_[hwnd] = entry;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  switch (p.kind) {
    case ControlKind::TrackBar:
      // A thumb length or page size of 0 leaves the system's default in place.
      if (p.thumbLength) SendMessageW(hwnd, TBM_SETTHUMBLENGTH, ScaleForDpi(p.thumbLength, ScreenDpi()), 0);
      if (p.pageSize) SendMessageW(hwnd, TBM_SETPAGESIZE, 0, p.pageSize);
      break;
    case ControlKind::TreeView:
      SendMessageW(hwnd, TVM_SETINDENT, ScaleForDpi(19, ScreenDpi()), 0);
      // Without TVS_NONEVENHEIGHT a tree view rounds an odd item height down to even: 21, which is
      // 14 scaled to 144 DPI, gives 20.
      SendMessageW(hwnd, TVM_SETITEMHEIGHT, ScaleForDpi(14, ScreenDpi()), 0);
      break;

    case ControlKind::HotKey:
      // Declares plain keys and Shift with a key invalid combinations, with 0 as the modifiers to
      // apply to them.
      SendMessageW(hwnd, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, 0);
      break;
    default:
      break;
  }
  return reinterpret_cast<WindowHandle>(hwnd);
}

// Called for a message that reached the parent; finds the control that sent it and tells that
// control's sink. For a click, the button sends WM_COMMAND with BN_CLICKED in the high word and
// its handle in lParam, and its sink gets Clicked. True means the message is used up; false leaves
// it to the parent's further handling.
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
  // The handle is null for menu and accelerator commands and for a window's own scroll bars; these
  // and unknown senders stay with the parent.
  if (!from || it == controls_.end()) return false;
  ControlEvent event{};
  switch (it->second.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      // Other notifications of these kinds, such as a change of focus, are used up without an
      // event.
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
      // Unlike the kinds above, a tree's other notifications are passed on to the parent.
      if (msg != WM_NOTIFY || code != TVN_SELCHANGEDW) return false;
      event = ControlEvent::Changed;
      break;
    case ControlKind::TrackBar:
      // Dragging, paging and the arrow keys all give the same Scrolled event, which carries no
      // value; the receiver asks Position for it.
      if (msg != WM_HSCROLL && msg != WM_VSCROLL) return false;
      event = ControlEvent::Scrolled;
      break;
    default:
      return false;
  }
  // Only the event code is handed over, in WParam. The iterator must not be used after the
  // dispatch, since a handler may create or destroy controls.
  TMessage message{CN_EVENT_MSG, static_cast<uintptr_t>(event), 0, 0};
  it->second.sink->Dispatch(message);
  return true;
}

// Serves panels and swatches in two roles: as a parent it first hands on its children's
// notifications, then it handles messages of its own. Panel backgrounds and the colours of child
// controls are settled before the sink is asked, so the sink does not see those messages.
LRESULT CALLBACK Win32Backend::ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Backend* self = g_self;
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (self->ReflectNotification(msg, wParam, lParam)) return 0;
  auto it = self->controls_.find(hwnd);
  // This is the case while CreateWindowExW is still running, before CreateControl has recorded the
  // window.
  if (it == self->controls_.end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // The last message a window gets, so its record and its count end here; the sink is not told.
  if (msg == WM_NCDESTROY) {
    self->controls_.erase(it);
    --Counts().user;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_ERASEBKGND && it->second.kind == ControlKind::Panel) {
    RECT r;
    GetClientRect(hwnd, &r);
    ::FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
    // Non-zero tells the system that the background is already erased.
    return 1;
  }
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    // Labels, check boxes, group boxes and track bars on a page: the dialog's face colour.
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // The control fills its background with the returned brush. It belongs to the system, so
    // nobody has to delete it.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  TMessage message{msg, wParam, lParam, 0};
  // True from the sink ends the handling with its Result. On false the default handling below
  // takes the fields of message, so changes the sink made to them count.
  if (it->second.sink && it->second.sink->Dispatch(message)) return message.Result;
  it = self->controls_.find(hwnd);  // the sink may have changed the map
  // A swatch is drawn here only if its sink has not handled WM_PAINT itself.
  if (msg == WM_PAINT && it != self->controls_.end() && it->second.kind == ControlKind::Swatch) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DrawEdge(dc, &r, it->second.sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The colour field lies inside the edge: at 96 DPI a client area of 40 x 20 gets a rectangle
    // from (5, 5) to (35, 15), outlined with the device context's default pen.
    int inset = ScaleForDpi(5, self->ScreenDpi());
    HBRUSH brush = CreateSolidBrush(it->second.swatch);
    HGDIOBJ old = SelectObject(dc, brush);
    Rectangle(dc, inset, inset, r.right - inset, r.bottom - inset);
    // A brush must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message.Msg, message.WParam, message.LParam);
}

LRESULT CALLBACK Win32Backend::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Win32Backend* self = g_self;
  auto it = self->controls_.find(hwnd);
  if (it == self->controls_.end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Copied out of the record because the sink may change controls_, after which the iterator could
  // no longer be used for the final call.
  WNDPROC original = it->second.original;
  if (msg == WM_NCDESTROY) {
    // The record goes first, but the original procedure still gets the message so that the control
    // can release its own data.
    self->controls_.erase(it);
    --Counts().user;
    return CallWindowProcW(original, hwnd, msg, wParam, lParam);
  }
  if (msg == WM_GETDLGCODE && it->second.kind == ControlKind::Edit) {
    // One line of text in a multi-line edit: Tab, Enter and Esc belong to the dialog.
    return CallWindowProcW(original, hwnd, msg, wParam, lParam) & ~DLGC_WANTALLKEYS;
  }
  // These messages return from this branch, so the sink of an edit does not receive them.
  if (it->second.kind == ControlKind::Edit && (msg == WM_PAINT || msg == WM_SETFOCUS || msg == WM_KILLFOCUS)) {
    // Under Wine an edit that takes or loses the focus paints over its child windows (a spin
    // edit's arrows) for all its WS_CLIPCHILDREN, and they stayed blank until the pointer
    // passed over them: they paint themselves again once the edit is done.
    LRESULT result = CallWindowProcW(original, hwnd, msg, wParam, lParam);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return result;
  }
  // The original procedure runs whatever the sink answers; the sink's return value and Result are
  // ignored here.
  if (msg == WM_SIZE) {
    // The control lays itself out after the system's own handling of the new size.
    LRESULT result = CallWindowProcW(original, hwnd, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    if (it->second.sink) it->second.sink->Dispatch(message);
    return result;
  }
  TMessage message{msg, wParam, lParam, 0};
  // For other messages the sink comes first: it can answer alone, or return false and let the
  // control continue with the message as the sink left it.
  if (it->second.sink && it->second.sink->Dispatch(message)) return message.Result;
  return CallWindowProcW(original, hwnd, message.Msg, message.WParam, message.LParam);
}

void Win32Backend::SetControlText(WindowHandle control, const std::string& text) {
  SetWindowTextW(AsHwnd(control), Widen(text).c_str());
}

std::string Win32Backend::ControlText(WindowHandle control) {
  HWND hwnd = AsHwnd(control);
  // GetWindowTextW counts the terminator in the buffer size: "abc" needs 4. The reported length
  // may also be larger than the text, so the string is then cut to what was copied, or to nothing
  // on failure.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void Win32Backend::EnableControl(WindowHandle control, bool enabled) { EnableWindow(AsHwnd(control), enabled); }

void Win32Backend::SetFocus(WindowHandle control) { ::SetFocus(AsHwnd(control)); }

// Whichever window of this thread has the focus, not necessarily one from CreateControl; 0 if
// there is none.
WindowHandle Win32Backend::FocusedControl() { return reinterpret_cast<WindowHandle>(GetFocus()); }

void Win32Backend::SetChecked(WindowHandle control, bool checked) {
  // Setting the state by message sends no BN_CLICKED, so no Clicked event follows.
  SendMessageW(AsHwnd(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32Backend::Checked(WindowHandle control) {
  return SendMessageW(AsHwnd(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Meant for up-downs and track bars only: any other recorded kind would get the track bar
// messages, whose numbers mean something else to other classes.
void Win32Backend::SetRange(WindowHandle control, int min, int max) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  if (it->second.kind == ControlKind::UpDown) {
    // The maximum goes in the low word and the minimum in the high one, so 0 to 100 is sent as
    // 0x00000064. Both must fit a signed 16-bit number.
    SendMessageW(hwnd, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(max), static_cast<WORD>(min)));
  } else {
    // Redrawing is held back until the second message, so the bar is not drawn with half of the
    // new range.
    SendMessageW(hwnd, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(hwnd, TBM_SETRANGEMAX, TRUE, max);
  }
}

// Neither message sends a scroll notification, so no Scrolled event follows. For an up-down the
// position is cut to 16 bits.
void Win32Backend::SetPosition(WindowHandle control, int position) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  if (it->second.kind == ControlKind::UpDown)
    SendMessageW(hwnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
  else
    SendMessageW(hwnd, TBM_SETPOS, TRUE, position);
}

int Win32Backend::Position(WindowHandle control) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return 0;
  // UDM_GETPOS returns the position in the low word and an error flag in the high one. The cast to
  // int16_t restores the sign: 0xFFFF reads as -1.
  if (it->second.kind == ControlKind::UpDown)
    return static_cast<int16_t>(LOWORD(SendMessageW(hwnd, UDM_GETPOS, 0, 0)));
  return static_cast<int>(SendMessageW(hwnd, TBM_GETPOS, 0, 0));
}

// Items are appended in the order of the calls, as the list is not sorted. The combo box copies
// the text, so the local string may go.
void Win32Backend::AddItem(WindowHandle control, const std::string& text) {
  std::wstring wide = Widen(text);
  SendMessageW(AsHwnd(control), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so no Changed event
// follows.
void Win32Backend::SetItemIndex(WindowHandle control, int index) {
  SendMessageW(AsHwnd(control), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Gives -1 (CB_ERR) when nothing is selected.
int Win32Backend::ItemIndex(WindowHandle control) {
  return static_cast<int>(SendMessageW(AsHwnd(control), CB_GETCURSEL, 0, 0));
}

void Win32Backend::SetShortCut(WindowHandle control, uint16_t shortCut) {
  // A shortcut has the key in its low byte and the modifiers in its top bits, while the hot key
  // control wants its own flags in the high byte. Ctrl+S, 0x4053, is sent as 0x0253.
  BYTE modifiers = (shortCut & 0x2000 ? HOTKEYF_SHIFT : 0) | (shortCut & 0x4000 ? HOTKEYF_CONTROL : 0) |
                   (shortCut & 0x8000 ? HOTKEYF_ALT : 0);
  SendMessageW(AsHwnd(control), HKM_SETHOTKEY, MAKEWORD(shortCut & 0xFF, modifiers), 0);
}

uint16_t Win32Backend::ShortCut(WindowHandle control) {
  auto value = static_cast<WORD>(SendMessageW(AsHwnd(control), HKM_GETHOTKEY, 0, 0));
  BYTE key = LOBYTE(value), modifiers = HIBYTE(value);
  // Modifiers without a key are not a shortcut. Otherwise SetShortCut is reversed: 0x0253 gives
  // 0x4053 again, and other flags of the control are dropped.
  if (!key) return 0;
  return static_cast<uint16_t>(key | (modifiers & HOTKEYF_SHIFT ? 0x2000 : 0) |
                               (modifiers & HOTKEYF_CONTROL ? 0x4000 : 0) | (modifiers & HOTKEYF_ALT ? 0x8000 : 0));
}

TreeItem Win32Backend::AddTreeItem(WindowHandle tree, TreeItem parent, const std::string& text) {
  std::wstring wide = Widen(text);
  TVINSERTSTRUCTW insert{};
  // A parent of 0 puts the item at the top level; in either case it becomes the last among its
  // siblings.
  insert.hParent = parent ? reinterpret_cast<HTREEITEM>(parent) : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = wide.data();
  return static_cast<TreeItem>(SendMessageW(AsHwnd(tree), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void Win32Backend::ExpandTreeItem(WindowHandle tree, TreeItem item) {
  SendMessageW(AsHwnd(tree), TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(item));
}

// Unlike the setter of a combo list, this makes the tree send TVN_SELCHANGEDW when the selection
// changes, so a Changed event can follow from the program's own call.
void Win32Backend::SelectTreeItem(WindowHandle tree, TreeItem item) {
  SendMessageW(AsHwnd(tree), TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(item));
}

TreeItem Win32Backend::SelectedTreeItem(WindowHandle tree) {
  return static_cast<TreeItem>(SendMessageW(AsHwnd(tree), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

std::string Win32Backend::TreeItemText(WindowHandle tree, TreeItem item) {
  wchar_t buffer[256] = {};
  TVITEMW query{};
  query.mask = TVIF_TEXT;
  query.hItem = reinterpret_cast<HTREEITEM>(item);
  query.pszText = buffer;
  // The size includes the terminator, so a longer caption comes back cut to 255 characters.
  query.cchTextMax = 256;
  if (!SendMessageW(AsHwnd(tree), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query))) return "";
  return Narrow(buffer);
}

// Limits what the user can type or paste; text set through SetControlText may be longer.
void Win32Backend::SetTextLimit(WindowHandle edit, int characters) {
  SendMessageW(AsHwnd(edit), EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void Win32Backend::SetTextArea(WindowHandle edit, int left, int top, int right, int bottom) {
  // The area is exactly what is asked for: without this the edit keeps its font's margins
  // inside it, a few pixels that a narrow spin edit needs for its digits.
  SendMessageW(AsHwnd(edit), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  RECT r{left, top, right, bottom};
  // This form of the message does not redraw the edit, and single-line edits ignore it.
  SendMessageW(AsHwnd(edit), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int Win32Backend::ClientWidth(WindowHandle control) {
  RECT r{};
  GetClientRect(AsHwnd(control), &r);
  // A client rectangle starts at (0, 0), so its right edge is the width; if the call fails, the
  // zeroed rectangle gives 0.
  return r.right;
}

int Win32Backend::ClientHeight(WindowHandle control) {
  RECT r{};
  GetClientRect(AsHwnd(control), &r);
  return r.bottom;
}

// Measures the control's own font in a screen device context. The result is the full cell height,
// ascent plus descent, so it can exceed the height the font was created with.
int Win32Backend::ControlFontHeight(WindowHandle control) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(AsHwnd(control), WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

// A fresh screen device context has the system font selected, so nothing needs to be chosen before
// measuring.
int Win32Backend::SystemFontHeight() {
  HDC dc = GetDC(nullptr);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

int Win32Backend::BorderHeight() { return GetSystemMetrics(SM_CYBORDER); }
int Win32Backend::ScrollArrowWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int Win32Backend::ScrollArrowHeight() { return GetSystemMetrics(SM_CYVSCROLL); }
void Win32Backend::Beep() { MessageBeep(MB_OK); }

// Only stores the look and forces a repaint; the drawing is done by ControlWindowProc on WM_PAINT,
// which UpdateWindow sends before it returns.
void Win32Backend::PaintSwatch(WindowHandle control, bool sunken, int32_t color) {
  HWND hwnd = AsHwnd(control);
  auto it = controls_.find(hwnd);
  if (it == controls_.end()) return;
  it->second.sunken = sunken;
  it->second.swatch = ToRgb(color);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// Relative to the control's client area, so the values are negative or beyond its size when the
// pointer is outside.
void Win32Backend::CursorPos(WindowHandle control, int& x, int& y) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(AsHwnd(control), &p);
  x = p.x;
  y = p.y;
}

bool Win32Backend::PickColor(WindowHandle owner, uint32_t flags, int32_t& color) {
  COLORREF custom[16] = {};  // no colours kept from earlier openings
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  // The top-level window is the owner, since that is what the colour dialog disables while it is
  // open, not just the control passed in.
  cc.hwndOwner = GetAncestor(AsHwnd(owner), GA_ROOT);
  // The dialog opens on black: the incoming value of color is not used, and it is overwritten only
  // when the user accepts.
  cc.rgbResult = RGB(0, 0, 0);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT | CC_ENABLEHOOK | flags;
  cc.lpfnHook = ColorDialogHook;
  if (!::ChooseColorW(&cc)) return false;
  // Red is in the lowest byte of a COLORREF, so pure red comes back as 0x0000FF.
  color = static_cast<int32_t>(cc.rgbResult);
  return true;
}
