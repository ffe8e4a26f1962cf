#pragma once
// A worker thread. Execute runs on its own thread; Synchronize runs code on the user-interface
// thread; OnTerminate runs on the user-interface thread when Execute has ended. A thread with
// FreeOnTerminate deletes itself after that.
//
// A thread is always created suspended and started with Start once the object is complete
// (a thread started from a base constructor would run Execute on a half-built object). Set
// OnTerminate and FreeOnTerminate before Start: afterwards the thread may already be gone.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "framework/component.h"

// Set when a thread has ended (after its OnTerminate and, for a self-freeing thread, after it
// has deleted itself). Shared, so that a waiter can hold it beyond the thread object's life.
class TThreadEnd {
 public:
  bool Ended() const { return ended_; }
  void Set() { ended_ = true; }

 private:
  std::atomic<bool> ended_{false};
};

class TThread : public TObject {
 public:
  TThread();
  ~TThread() override;

  // Starts the thread. Raises when the system cannot start it; nothing stays registered then.
  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Waits for the end of Execute while serving synchronised calls. Not for self-freeing
  // threads: wait on their EndSignal instead.
  void WaitFor();

  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }

  // The thread's end signal; take it before Start when the thread frees itself.
  std::shared_ptr<const TThreadEnd> EndSignal() const { return end_; }
  // User-interface thread: waits until the signal is set, serving synchronised calls (the
  // thread's own drawing and OnTerminate) meanwhile.
  static void WaitForEnd(const std::shared_ptr<const TThreadEnd>& end);

  TNotifyEvent OnTerminate;
  // An error that escaped Execute.
  std::exception_ptr FatalException() const { return fatal_; }

 protected:
  virtual void Execute() = 0;
  // Runs fn on the user-interface thread and waits for it (nothing runs once the program is
  // shutting down).
  void Synchronize(const std::function<void()>& fn);
  // Starts the system thread that runs body (a seam for tests of a refused start).
  virtual std::thread Launch(std::function<void()> body);

 private:
  void Body();

  std::thread thread_;  // joinable only for a started thread that does not free itself
  bool started_ = false;
  std::atomic<bool> terminated_{false};
  bool freeOnTerminate_ = false;
  std::exception_ptr fatal_;
  std::shared_ptr<TThreadEnd> end_ = std::make_shared<TThreadEnd>();
};
