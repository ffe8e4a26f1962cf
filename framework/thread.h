#pragma once
// A worker thread. Execute runs on its own thread; Synchronize runs code on the user-interface
// thread; OnTerminate runs on the user-interface thread when Execute has ended. A thread with
// FreeOnTerminate deletes itself after that.
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "framework/component.h"

class TThread : public TObject {
 public:
  // Starts at once unless createSuspended (then call Start).
  explicit TThread(bool createSuspended);
  ~TThread() override;

  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Waits for the end of Execute while serving synchronised calls. Not for self-freeing threads.
  void WaitFor();

  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }

  TNotifyEvent OnTerminate;
  // An error that escaped Execute.
  std::exception_ptr FatalException() const { return fatal_; }

 protected:
  virtual void Execute() = 0;
  // Runs fn on the user-interface thread and waits for it (nothing runs once the program is
  // shutting down).
  void Synchronize(const std::function<void()>& fn);

 private:
  void Body();

  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  bool freeOnTerminate_ = false;
  std::exception_ptr fatal_;
};
