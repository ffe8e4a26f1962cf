#pragma once
// The application object: title, message loop, the synchronise queue that worker threads use
// to run code on the user-interface thread, and the standard display of errors.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "framework/component.h"

class TForm;
class TThread;

class TApplication : public TComponent {
 public:
  explicit TApplication(std::unique_ptr<Backend> backend);
  ~TApplication() override;

  Backend& Platform() { return *backend_; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // The program's command-line arguments; ParamStr(0) is the program, "" past the last one.
  void SetArguments(std::vector<std::string> args) { args_ = std::move(args); }
  std::string ParamStr(size_t index) const { return index < args_.size() ? args_[index] : ""; }

  // The first form created through CreateForm; its window owns the error boxes while no modal
  // dialog runs. Cleared when that form is destroyed.
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { if (!mainForm_) mainForm_ = form; }
  void FormDestroyed(TForm* form) { if (mainForm_ == form) mainForm_ = nullptr; }

  // A modal dialog comes in front while it runs, and goes; the latest owns the error boxes, so
  // that the dialog cannot be used under its own error box.
  void EnterFront(WindowHandle window) { front_.push_back(window); }
  void LeaveFront(WindowHandle window);
  // The latest modal dialog that is up, else none.
  WindowHandle ModalWindow() const { return front_.empty() ? 0 : front_.back(); }
  // The owner of an error box: the latest modal dialog, else the main form's window, else none.
  WindowHandle ErrorBoxOwner() const;
  // Message boxes of ours up now, one inside another.
  int BoxesUp() const { return boxesUp_; }
  // The window that takes the keys in place of this one: while a message box of ours is up
  // (it disables its owner, and we keep no handle of it) the window the system has in front
  // of ours, 0 when none takes input; else the window itself.
  WindowHandle FrontWindow(WindowHandle window);

  // Runs the message loop until Terminate, unless Terminate came first.
  void Run();
  // Runs the pending messages once and returns.
  void ProcessMessages();
  // Asks the message loop to end; it ends at its next message.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Runs fn, showing any error it raises the way an event handler's error is shown.
  void Guarded(const std::function<void()>& fn);
  // The standard error display: the message (with "." added where it belongs) in a box
  // captioned with the title, with the error icon.
  // One box at a time: an error raised while a box is up (its loop runs timers and other
  // handlers) is held, not shown in a box inside the first; once that box is closed the held
  // errors are shown in one box, each message once, in the order they came.
  void ShowException(const std::exception& error);
  // Errors held since the program started because a box was already up.
  int HeldErrors() const { return heldErrors_; }
  // Shows the error; never raises (an error while showing it ends the program, see
  // ReportEscapedException).
  void HandleException(std::exception_ptr error) noexcept;
  static std::string ErrorText(const std::string& message);

  // Worker threads: runs fn on the user-interface thread and waits for it. An error raised by fn
  // is raised again in the calling thread. After shutdown has begun, fn is not run.
  void Synchronize(const std::function<void()>& fn);
  // User-interface thread: runs every waiting synchronised call. Returns true if any ran.
  bool CheckSynchronize();
  // User-interface thread: serves synchronised calls, and nothing else, until done() is true
  // (asked after every call served). Messages, timers and input wait meanwhile.
  void ServeSynchronizeUntil(const std::function<bool()>& done);

  // Live threads are registered so that the program can end them before its forms go.
  void RegisterThread(TThread* thread);
  void UnregisterThread(TThread* thread);
  // Asks every live thread to stop, refuses further synchronised calls and threads, and waits
  // until every thread has ended. Called before the forms are destroyed.
  void ShutdownThreads();
  bool ShuttingDown() const;
  // Threads registered now.
  size_t ThreadCount() const;

  // The resolution, the display or the system metrics may have changed (a new DPI, a new
  // small-icon size): whoever draws at those sizes reads them again. Errors go to the display.
  TNotifyEvent OnDisplayChange;
  // The system colours or the high-contrast setting may have changed (a theme switched on or
  // off): whoever draws in them reads them again. Errors go to the display.
  TNotifyEvent OnColorChange;
  // A later start of the program handed its request to this copy (framework/single_copy.h);
  // request is checked for form, not for meaning. Errors go to the display.
  std::function<void(TObject* sender, const std::string& request)> OnLaterStart;
  // Asked first, while the later start waits: whether OnLaterStart serves this request now.
  // Its answer is what the later start hears; no answer (unset) is no.
  std::function<bool(const std::string& request)> TakesLaterStart;

  // A run that nobody may be watching (a start that only does a task and ends, as a scheduled
  // task starts it also while nobody is logged on): its boxes never wait for ever. Where no
  // one can see the desktop, no box shows (the text goes to standard error); elsewhere a box
  // closes itself after kUnattendedBoxMs.
  void SetUnattended(bool unattended) { unattended_ = unattended; }
  bool Unattended() const { return unattended_; }
  // Every box of the program goes through here; returns the button pressed (IDOK = 1).
  int ShowBox(WindowHandle owner, const std::string& text, const std::string& caption,
                 unsigned flags);

  // This copy runs beside the one that holds the session's name, which never answered.
  void SetBesideUnansweringCopy(bool beside) { besideUnansweringCopy_ = beside; }
  bool BesideUnansweringCopy() const { return besideUnansweringCopy_; }

 private:
  struct SyncCall {
    std::function<void()> fn;
    std::exception_ptr error;
    bool done = false;
  };

  std::unique_ptr<Backend> backend_;
  std::string title_;
  std::vector<std::string> args_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingError_ = false;
  int heldErrors_ = 0;
  bool unattended_ = false;
  int boxesUp_ = 0;
  bool besideUnansweringCopy_ = false;
  std::vector<std::string> heldTexts_;  // not yet shown, each once
  std::vector<WindowHandle> front_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<SyncCall*> syncQueue_;
  std::set<TThread*> threads_;
  bool shuttingDown_ = false;
};

// How long a box of an unattended run stays up before it closes by itself.
constexpr uint32_t kUnattendedBoxMs = 20000;

// The one application object of the program (tests create their own).
extern TApplication* Application;

// The last guard of every callback from the system (window procedure, timer, thread body):
// shows the error through the application. Where that is impossible (no application, or the
// display itself fails, as when memory runs out) it writes the message to standard error and
// ends the program with exit code kFatalExitCode.
void ReportEscapedException(std::exception_ptr error) noexcept;
constexpr int kFatalExitCode = 3;
// Runs fn; whatever escapes it goes to ReportEscapedException.
template <class F>
void GuardCallback(F&& fn) noexcept {
  try {
    fn();
  } catch (...) {
    ReportEscapedException(std::current_exception());
  }
}
