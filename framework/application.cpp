#include "framework/application.h"
#include "texts/texts.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>

#include "framework/exceptions.h"
#include "framework/form.h"
#include "framework/thread.h"

TApplication* Application = nullptr;

TApplication::TApplication(std::unique_ptr<Backend> backend)
    : TComponent(nullptr), backend_(std::move(backend)) {
  Application = this;
  // Until the settings say otherwise, the user's display language.
  SetLanguage(LanguageFor(static_cast<int32_t>(LanguageChoice::Automatic), backend_->DisplayLanguage()));
  backend_->SetDisplayChangeHandler([this] {
    Guarded([this] {
      if (OnDisplayChange) OnDisplayChange(this);
    });
  });
  backend_->SetColorChangeHandler([this] {
    Guarded([this] {
      if (OnColorChange) OnColorChange(this);
    });
  });
}

TApplication::~TApplication() {
  backend_->SetDisplayChangeHandler(nullptr);
  backend_->SetColorChangeHandler(nullptr);
  ShutdownThreads();
  // Forms and other owned components go while the backend still exists.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  if (Application == this) Application = nullptr;
}

void TApplication::Run() {
  if (terminated_) return;
  backend_->RunMessageLoop([this] { CheckSynchronize(); });
}

void TApplication::ProcessMessages() {
  backend_->ProcessMessages([this] { CheckSynchronize(); });
}

void TApplication::Terminate() {
  terminated_ = true;
  backend_->Quit();
}

void TApplication::Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

std::string TApplication::ErrorText(const std::string& message) {
  // Compared as bytes: the last byte of any non-ASCII character sorts after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void TApplication::LeaveFront(WindowHandle window) {
  const auto it = std::find(front_.rbegin(), front_.rend(), window);
  if (it != front_.rend()) front_.erase(std::next(it).base());
}

WindowHandle TApplication::ErrorBoxOwner() const {
  if (!front_.empty()) return front_.back();
  return mainForm_ ? mainForm_->Handle() : 0;
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = ErrorText(error.what());
  if (showingError_) {
    // A handler that keeps failing would otherwise open a box inside the last one at every
    // tick, until the stack runs out.
    ++heldErrors_;
    if (std::find(heldTexts_.begin(), heldTexts_.end(), text) == heldTexts_.end())
      heldTexts_.push_back(std::move(text));
    return;
  }
  showingError_ = true;
  struct Shown {
    bool& showing;
    ~Shown() { showing = false; }
  } shown{showingError_};
  for (;;) {
    ShowBox(ErrorBoxOwner(), text, title_, MB_OK_FLAG | MB_ICONERROR_FLAG);
    if (heldTexts_.empty()) break;
    text.clear();
    for (const std::string& held : heldTexts_) text += (text.empty() ? "" : "\r\n") + held;
    heldTexts_.clear();
  }
}

WindowHandle TApplication::FrontWindow(WindowHandle window) {
  if (boxesUp_ == 0 || !window) return window;
  return backend_->LastActivePopup(window);
}

int TApplication::ShowBox(WindowHandle owner, const std::string& text, const std::string& caption,
                             unsigned flags) {
  ++boxesUp_;
  struct Up {
    int& boxes;
    ~Up() { --boxes; }
  } up{boxesUp_};
  if (!unattended_) return backend_->ShowMessageBox(owner, text, caption, flags);
  if (!backend_->DesktopVisible()) {
    // Nobody could press a button: a task's output may be kept, so the text goes there.
    for (const char* part : {caption.c_str(), ": ", text.c_str(), "\n"}) std::fputs(part, stderr);
    std::fflush(stderr);
    return 1;  // IDOK
  }
  return backend_->ShowTimedMessageBox(owner, text, caption, flags, kUnattendedBoxMs);
}

namespace {
// Writes the message without allocating and ends the process at once.
[[noreturn]] void EndWithMessage(const char* what) noexcept {
  std::fputs("Velmora: ", stderr);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::_Exit(kFatalExitCode);
}

const char* WhatOf(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return TextOf(TextId::UnknownError);
  }
}
}  // namespace

void TApplication::HandleException(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      ShowException(e);
    } catch (...) {
      ShowException(Exception(TextOf(TextId::UnknownError)));
    }
  } catch (...) {
    EndWithMessage(WhatOf(std::current_exception()));
  }
}

void ReportEscapedException(std::exception_ptr error) noexcept {
  if (Application)
    Application->HandleException(error);
  else
    EndWithMessage(WhatOf(error));
}

void TApplication::Synchronize(const std::function<void()>& fn) {
  SyncCall call{fn, nullptr, false};
  {
    std::unique_lock lock(mutex_);
    if (shuttingDown_) return;
    syncQueue_.push_back(&call);
  }
  changed_.notify_all();  // a user-interface thread waiting for calls (ServeSynchronizeUntil)
  backend_->WakeUp();
  std::unique_lock lock(mutex_);
  // A wake-up the system dropped (a full message queue) is sent again rather than waited for
  // forever.
  while (!changed_.wait_for(lock, std::chrono::milliseconds(200), [&] { return call.done; })) {
    lock.unlock();
    backend_->WakeUp();
    lock.lock();
  }
  if (call.error) std::rethrow_exception(call.error);
}

bool TApplication::CheckSynchronize() {
  bool ranAny = false;
  for (;;) {
    SyncCall* call;
    {
      std::lock_guard lock(mutex_);
      if (syncQueue_.empty()) return ranAny;
      call = syncQueue_.front();
      syncQueue_.pop_front();
    }
    try {
      call->fn();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      call->done = true;
    }
    changed_.notify_all();
    ranAny = true;
  }
}

void TApplication::ServeSynchronizeUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (CheckSynchronize()) continue;
    std::unique_lock lock(mutex_);
    // Bounded, so that a done() that turns true without a call is seen too.
    changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return !syncQueue_.empty(); });
  }
}

void TApplication::RegisterThread(TThread* thread) {
  std::lock_guard lock(mutex_);
  // A thread started once the shutdown has waited for the others would outlive the application.
  if (shuttingDown_) throw EThreadError(TextOf(TextId::ThreadCreationEnding));
  threads_.insert(thread);
}

void TApplication::UnregisterThread(TThread* thread) {
  // Notified under the lock: once it is released, the waiting shutdown may end the application.
  std::lock_guard lock(mutex_);
  threads_.erase(thread);
  changed_.notify_all();
}

size_t TApplication::ThreadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

bool TApplication::ShuttingDown() const {
  std::lock_guard lock(mutex_);
  return shuttingDown_;
}

void TApplication::ShutdownThreads() {
  std::unique_lock lock(mutex_);
  shuttingDown_ = true;
  for (TThread* t : threads_) t->Terminate();
  // Release the threads that wait for the user-interface thread without running their calls:
  // the forms those calls would draw on are about to go.
  for (SyncCall* call : syncQueue_) call->done = true;
  syncQueue_.clear();
  changed_.notify_all();
  changed_.wait(lock, [&] { return threads_.empty(); });
}
