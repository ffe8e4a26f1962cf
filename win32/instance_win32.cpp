// One copy per user session. The running copy holds a mutex named in the session's own
// namespace ("Local\") after the user's SID, and a message-only window whose class carries the
// same name. A later start of the same user finds that window (message-only windows are seen
// only inside one session's desktop), checks that its process runs as the same user, and
// sends the request with WM_COPYDATA. The receiver copies at most a short request, answers at
// once and serves it from its own message queue, so a slow optimisation never holds the
// sender. User-interface privilege isolation keeps lower-integrity programs from sending.
#include <windows.h>
#include <sddl.h>

#include <deque>
#include <memory>

#include "win32/handles.h"
#include "win32/utf.h"
#include "win32/win32_backend.h"

namespace {
constexpr ULONG_PTR kRequestTag = 0x564C4D31;  // "VLM1": what a hand-over carries in dwData
constexpr UINT WM_SERVE_REQUEST = WM_APP + 20;
constexpr DWORD kReachWaitMs = 5000;  // a copy still starting gets this long to set up its window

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

bool RunsAsThisUser(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == 0 || pid == GetCurrentProcessId()) return false;
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.Get()) return false;
  const std::wstring theirs = UserSidOf(process.Get());
  return !theirs.empty() && theirs == UserSidOf(GetCurrentProcess());
}

struct InstanceListener {
  KernelHandle mutex;
  std::wstring className;
  HINSTANCE module = nullptr;
  OwnedWindow window;
  std::function<void(const std::string&)> onRequest;
  std::deque<std::string> waiting;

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
      self->waiting.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
      PostMessageW(hwnd, WM_SERVE_REQUEST, 0, 0);
      return TRUE;
    }
    if (self && msg == WM_SERVE_REQUEST) {
      if (self->waiting.empty()) return 0;
      std::string request = std::move(self->waiting.front());
      self->waiting.pop_front();
      if (self->onRequest) self->onRequest(request);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};
}  // namespace

bool Win32Backend::ClaimInstance(std::function<void(const std::string& request)> onRequest) {
  auto listener = std::make_shared<InstanceListener>();
  const std::wstring name = InstanceName();
  *listener->mutex.Out() = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  if (!listener->mutex.Get() || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  listener->onRequest = std::move(onRequest);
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
    if (listener->window)
      SetWindowLongPtrW(listener->window.Get(), GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(listener.get()));
  }
  singleCopy_ = listener;
  return true;
}

bool Win32Backend::HandToRunningInstance(const std::string& request) {
  if (request.size() > kLongestInstanceRequest) return false;
  const std::wstring name = InstanceName();
  KernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str()));
  if (!mutex.Get()) return false;  // no copy runs in this session
  COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(request.size()),
                      const_cast<char*>(request.data())};
  const DWORD start = GetTickCount();
  do {
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, name.c_str(), nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, name.c_str(), nullptr)) {
      if (!RunsAsThisUser(window)) continue;
      DWORD pid = 0;
      GetWindowThreadProcessId(window, &pid);
      AllowSetForegroundWindow(pid);  // the meter it shows may come to the front
      DWORD_PTR answer = FALSE;
      if (SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                              SMTO_ABORTIFHUNG | SMTO_BLOCK, kReachWaitMs, &answer) &&
          answer == TRUE)
        return true;
    }
    ::Sleep(100);
  } while (GetTickCount() - start < kReachWaitMs);
  return false;
}
