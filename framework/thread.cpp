#include "framework/thread.h"

#include "framework/application.h"

TThread::TThread() = default;

TThread::~TThread() {
  if (thread_.joinable()) {
    Terminate();
    WaitFor();
  }
}

std::thread TThread::Launch(std::function<void()> body) { return std::thread(std::move(body)); }

void TThread::Start() {
  if (started_) return;
  // Nothing of this object is touched once the thread runs: a self-freeing one may be gone.
  Application->RegisterThread(this);  // raises once the program is ending: nothing is started
  started_ = true;
  const bool freeSelf = freeOnTerminate_;
  std::thread thread;
  try {
    thread = Launch([this] { Body(); });
  } catch (...) {
    // Registered but never running: shutdown would wait for it forever.
    Application->UnregisterThread(this);
    started_ = false;
    throw;
  }
  if (freeSelf)
    thread.detach();
  else
    thread_ = std::move(thread);
}

void TThread::Synchronize(const std::function<void()>& fn) { Application->Synchronize(fn); }

void TThread::Body() {
  const std::shared_ptr<TThreadEnd> end = end_;
  TApplication* app = Application;
  try {
    Execute();
  } catch (...) {
    fatal_ = std::current_exception();
  }
  // The completion handler's errors are shown on the user-interface thread like any handler's.
  try {
    if (OnTerminate) Synchronize([this] { Application->Guarded([this] { OnTerminate(this); }); });
  } catch (...) {
    ReportEscapedException(std::current_exception());
  }
  const bool freeSelf = freeOnTerminate_;
  // Unregistered before it is freed, as ShutdownThreads reaches every registered thread. Once
  // unregistered the program may end and take the application with it: nothing below uses it.
  if (app) app->UnregisterThread(this);
  if (freeSelf) delete this;
  end->Set();
}

void TThread::WaitForEnd(const std::shared_ptr<const TThreadEnd>& end) {
  Application->ServeSynchronizeUntil([&] { return end->Ended(); });
}

void TThread::WaitFor() {
  if (!started_) return;
  WaitForEnd(end_);
  if (thread_.joinable()) thread_.join();
}
