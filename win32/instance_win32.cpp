// One copy per user session. The running copy holds a mutex named in the session's own
// namespace ("Local\") after the user's SID, and a message-only window whose class carries the
// same name. A later start of the same user finds that window (message-only windows are seen
// only inside one session's desktop), checks that its process runs as the same user at the same
// or a higher integrity level, and sends the request with WM_COPYDATA. The receiver decides at
// once what it does with the request and answers so (FALSE: not now, TRUE: served, 2: it ends
// for the sender, a newer version); unless it is FALSE, it replies first (ReplyMessage), so that
// the sender goes on, and then serves it: a slow optimisation never holds the sender, and
// nothing can come between the answer and the serving.
#include <windows.h>
#include <sddl.h>

#include <memory>
#include <optional>

#include "win32/handles.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
constexpr ULONG_PTR kRequestTag = 0x564C4D31;  // "VLM1": what a hand-over carries in dwData
constexpr LRESULT kGivesWay = 2;  // the answer of a copy that ends for the sender

class KernelHandle {
 public:
  explicit KernelHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~KernelHandle() {
    if (handle_) CloseHandle(handle_);
  }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;
  HANDLE Get() const { return handle_; }
  HANDLE* Out() { return &handle_; }

 private:
  HANDLE handle_;
};

// The user's SID of a process's token, as text; "" when it cannot be read.
std::wstring UserSidOf(HANDLE process) {
  KernelHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.Out())) return {};
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0 || size > 4096) return {};
  std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
  if (!GetTokenInformation(token.Get(), TokenUser, buffer.get(), size, &size)) return {};
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text))
    return {};
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

// The name both copies derive: the user's SID, or the user's name where the SID is unreadable.
std::wstring InstanceName() {
  std::wstring user = UserSidOf(GetCurrentProcess());
  if (user.empty()) {
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size)) user = name;
  }
  return L"Velmora.Instance." + user;
}

// The integrity level of a process's token (its label's last sub-authority: 0x2000 medium,
// 0x3000 high); nothing when it cannot be read.
std::optional<DWORD> IntegrityOf(HANDLE process) {
  KernelHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.Out())) return std::nullopt;
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0 || size > 4096) return std::nullopt;
  std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
  if (!GetTokenInformation(token.Get(), TokenIntegrityLevel, buffer.get(), size, &size))
    return std::nullopt;
  PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.get())->Label.Sid;
  if (!IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
  return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

// The window's process may be handed requests: this user, at this integrity level or above
// (a process below it could be any program that took the name to catch what is sent).
bool MayBeHandedTo(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == 0 || pid == GetCurrentProcessId()) return false;
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.Get()) return false;
  const std::wstring theirs = UserSidOf(process.Get());
  if (theirs.empty() || theirs != UserSidOf(GetCurrentProcess())) return false;
  const std::optional<DWORD> ours = IntegrityOf(GetCurrentProcess());
  if (!ours) return true;  // a system without integrity levels
  const std::optional<DWORD> level = IntegrityOf(process.Get());
  return level && *level >= *ours;
}

// Lets copies at a lower integrity level reach this one (an elevated copy): a request is
// checked as outside input whoever sends it. Windows 7 and later filter per window; Vista
// per process.
void AcceptRequestsFromLowerLevels(HWND window) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  using PerWindow = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using PerProcess = BOOL(WINAPI*)(UINT, DWORD);
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW, MSGFLT_ADD
  if (auto perWindow = reinterpret_cast<PerWindow>(
          reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilterEx"))))
    perWindow(window, WM_COPYDATA, kAllow, nullptr);
  else if (auto perProcess = reinterpret_cast<PerProcess>(
               reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter"))))
    perProcess(WM_COPYDATA, kAllow);
}

struct InstanceListener {
  KernelHandle mutex;
  std::wstring className;
  HINSTANCE module = nullptr;
  OwnedWindow window;
  std::function<Backend::InstanceAnswer(const std::string&)> takes;
  std::function<void(const std::string&)> serve;

  ~InstanceListener() {
    window.Reset();
    if (!className.empty()) UnregisterClassW(className.c_str(), module);
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<InstanceListener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (!data || data->dwData != kRequestTag || data->cbData > Backend::kLongestInstanceRequest ||
          (data->cbData > 0 && !data->lpData))
        return FALSE;
      // The sender's data lasts only until the answer.
      const std::string request(static_cast<const char*>(data->lpData), data->cbData);
      const Backend::InstanceAnswer answer =
          self->takes ? self->takes(request) : Backend::InstanceAnswer::NotTaken;
      if (answer == Backend::InstanceAnswer::NotTaken) return FALSE;
      const LRESULT result = answer == Backend::InstanceAnswer::GivesWay ? kGivesWay : TRUE;
      ReplyMessage(result);
      if (self->serve) self->serve(request);
      return result;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};
}  // namespace

bool Win32Backend::ClaimInstance(std::function<InstanceAnswer(const std::string& request)> takes,
                                 std::function<void(const std::string& request)> serve) {
  auto listener = std::make_shared<InstanceListener>();
  const std::wstring name = InstanceName();
  *listener->mutex.Out() = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  if (!listener->mutex.Get() || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  listener->takes = std::move(takes);
  listener->serve = std::move(serve);
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = InstanceListener::Proc;
  cls.hInstance = instance_;
  cls.lpszClassName = name.c_str();
  // Without its window the copy still runs; it is only unreachable for later starts.
  if (RegisterClassExW(&cls)) {
    listener->className = name;
    listener->module = instance_;
    listener->window = OwnedWindow(CreateWindowExW(0, name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                                   nullptr, instance_, nullptr));
    if (listener->window) {
      SetWindowLongPtrW(listener->window.Get(), GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(listener.get()));
      AcceptRequestsFromLowerLevels(listener->window.Get());
    }
  }
  singleCopy_ = listener;
  return true;
}

Backend::HandOver Win32Backend::HandToRunningInstance(const std::string& request, uint32_t waitMs) {
  if (request.size() > kLongestInstanceRequest) return HandOver::NotTaken;
  const std::wstring name = InstanceName();
  KernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str()));
  if (!mutex.Get())  // no copy runs in this session, or one this start may not even look at
    return GetLastError() == ERROR_FILE_NOT_FOUND ? HandOver::NoCopy : HandOver::NoAnswer;
  COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(request.size()),
                      const_cast<char*>(request.data())};
  const DWORD start = GetTickCount();
  bool refused = false;
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, name.c_str(), nullptr); window;
       window = FindWindowExW(HWND_MESSAGE, window, name.c_str(), nullptr)) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= waitMs) break;  // the wait is one, however many windows carry the name
    if (!MayBeHandedTo(window)) continue;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    AllowSetForegroundWindow(pid);  // the meter it shows may come to the front
    DWORD_PTR answer = FALSE;
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG | SMTO_BLOCK, waitMs - spent, &answer))
      continue;  // hung, or gone meanwhile
    if (answer == TRUE) return HandOver::Taken;
    if (answer == static_cast<DWORD_PTR>(kGivesWay)) return HandOver::GivenWay;
    refused = true;
  }
  return refused ? HandOver::NotTaken : HandOver::NoAnswer;
}
