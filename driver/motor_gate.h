#pragma once
#include <atomic>
#include <memory>
#include <string_view>

namespace pextor {

class MotorRun;

// There is one motor and one screen in the process, so one Move or one setup dialog at a
// time. While a Move waits or the setup dialog is open, anywhere in the process, a call
// that would drive the motor or open a window (Move, even Move(0), and SetupDialog) is
// refused at once with ErrInvalidOperation and changes nothing: from the same object or
// another one, re-entered through the wait's or the dialog's message loop, or from another
// thread. (A Move that finds an asynchronous run in progress first waits for it to end:
// Focuser::EnterForMove, one such Move at a time.) A connect (Link or Connected True, Connect)
// while a Move is in progress is refused the same way: reopening and resetting the controller would
// stop the motor under the Move. Every other call (Halt, IsMoving, a disconnect, which switches the
// motor off first, and the plain property reads) never enters the gate and is served at once. A run
// of the motor holds the gate until it has ended: an asynchronous Move's until its stop or a Halt.
//
// The gate also holds the process's run of the motor (driver/motor_run.h): whichever object
// started it, any object's Halt or disconnect ends it and every object's IsMoving sees it.
//
// The process's gate is never destroyed: it runs no code at thread or process exit, when
// the component may already be unloaded. The run is kept under a spin lock taken by client
// threads only, for the few instructions of a copy (the motor's stop thread never takes it).
class MotorGate {
 public:
  enum class Activity : int { None, Move, SetupDialog };

  // Held by the call for the whole activity; leaves the gate when it goes, however the
  // call ends. An asynchronous Move hands it on to the move, which leaves at its stop.
  class Pass {
   public:
    ~Pass() { Leave(); }
    Pass(Pass&& other) noexcept : gate_(other.gate_), held_(other.held_) { other.gate_ = nullptr; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    Pass& operator=(Pass&&) = delete;

    // Leaves the gate now; nothing once it has left.
    void Leave() noexcept;

   private:
    friend class MotorGate;
    Pass(MotorGate& gate, int held) noexcept : gate_(&gate), held_(held) {}
    MotorGate* gate_;
    int held_;  // what it added to the gate's state
  };

  constexpr MotorGate() noexcept = default;
  // A gate of its own (a test's) lets go of its last run; the process's is never destroyed.
  ~MotorGate();
  MotorGate(const MotorGate&) = delete;
  MotorGate& operator=(const MotorGate&) = delete;

  // Enters the gate for activity, or raises the refusal of memberText (e.g. "Method Move"),
  // which names the activity in progress.
  // A Move is also refused while a connect is in progress on another thread.
  [[nodiscard]] Pass Enter(Activity activity, std::string_view memberText);
  // Held by a connect, which is refused while a Move is in progress; any number of connects
  // may be in progress at once, also while the setup dialog is open.
  [[nodiscard]] Pass EnterConnect(std::string_view memberText);
  Activity Current() const noexcept;

  // The run of the motor last started in the process (it may have ended since), or null.
  std::shared_ptr<MotorRun> Running() const;
  // Whether a run of the motor is in progress, without a lock: what IsMoving reads.
  bool MotorRunning() const noexcept { return motorRunning_.load(std::memory_order_acquire); }
  // Made the process's run by the run itself, when its motor starts and when it has ended.
  void Started(const std::shared_ptr<MotorRun>& run);
  void Ended() noexcept { motorRunning_.store(false, std::memory_order_release); }
  // Lets go of the last run, for the component's unload (memory only).
  void Forget() noexcept;

  // The last reference to the driver in the process is going (its last object released, or
  // the component asked whether it may unload with none left): an asynchronous run still in
  // progress is waited for, serving messages, so that a program's last Move runs to its end
  // and the motor is off before the program can end. Remarked for the log first. True when
  // it waited; raises the wait's failure.
  bool WaitForRunAtLastRelease();

  // One call at a time may wait for an asynchronous run to end before its Move: true when
  // this call may, false when another is already waiting (its Move is then refused).
  bool ClaimWaiting() noexcept { return !waiting_.exchange(true, std::memory_order_acq_rel); }
  void EndWaiting() noexcept { waiting_.store(false, std::memory_order_release); }
  bool Waiting() const noexcept { return waiting_.load(std::memory_order_acquire); }

  // The gate of this process, shared by every Focuser that is not handed another one.
  static MotorGate& OfProcess() noexcept;

 private:
  // The activity in the low bits, the number of connects in progress above them.
  static constexpr int kActivityBits = 3;
  static constexpr int kOneConnect = 4;
  std::atomic<int> state_{0};
  std::atomic<bool> motorRunning_{false};
  std::atomic<bool> waiting_{false};
  mutable std::atomic<bool> runLock_{false};
  // Owned (new/delete): the process's gate, never destroyed, holds it without a destructor.
  std::shared_ptr<MotorRun>* run_ = nullptr;
};

}  // namespace pextor
