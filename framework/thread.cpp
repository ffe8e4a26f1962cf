#include "framework/thread.h"

#include "framework/application.h"

TThread::TThread(bool createSuspended) {
  if (!createSuspended) Start();
}

TThread::~TThread() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();  // a self-freeing thread deleting itself
    } else {
      Terminate();
      WaitFor();
    }
  }
}

void TThread::Start() {
  if (thread_.joinable()) return;
  Application->RegisterThread(this);
  thread_ = std::thread([this] { Body(); });
}

void TThread::Synchronize(const std::function<void()>& fn) { Application->Synchronize(fn); }

void TThread::Body() {
  try {
    Execute();
  } catch (...) {
    fatal_ = std::current_exception();
  }
  // The completion handler's errors are shown on the user-interface thread like any handler's.
  if (OnTerminate) Synchronize([this] { Application->Guarded([this] { OnTerminate(this); }); });
  TApplication* app = Application;
  const bool freeSelf = freeOnTerminate_;
  if (freeSelf) thread_.detach();
  finished_ = true;
  // Unregistered before it is freed, as ShutdownThreads reaches every registered thread. Once
  // unregistered the program may end and take the application with it: nothing below uses it.
  if (app) app->UnregisterThread(this);
  if (freeSelf) delete this;
}

void TThread::WaitFor() {
  while (!finished_) {
    if (!Application->CheckSynchronize()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (thread_.joinable()) thread_.join();
}
