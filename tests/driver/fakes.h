#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver_ports.h"
#include "platform/error_constants.h"

namespace pextor::testing {

// One shared, ordered record of everything the driver did to the outside.
using CallLog = std::vector<std::string>;

class RecordingController : public Controller {
 public:
  explicit RecordingController(CallLog& log) : log_(log) {}
  std::int32_t openResult = 1;
  std::optional<std::string> failingEntryPoint;  // its call throws like a library's failure
  std::optional<EntryPoint> missingEntryPoint;   // Require and its call throw: not there
  // Also holds a call that then fails through failingEntryPoint, which the log does not. A call to
  // a missing entry point is in neither.
  std::vector<EntryPoint> called;                // every call made, in order

  // Throws at the first missing entry point of the sequence and logs nothing, so a check made
  // ahead leaves no trace among the calls.
  void Require(std::initializer_list<EntryPoint> sequence) override {
    for (const EntryPoint entry : sequence) CheckThere(entry);
  }
  // The comma operator makes the call first and then yields openResult; if the call throws, no
  // result is returned.
  std::int32_t PEXTOR_Open() override { return Call(EntryPoint::Open, "PEXTOR_Open"), openResult; }
  void PEXTOR_Reset() override { Call(EntryPoint::Reset, "PEXTOR_Reset"); }
  void PEXTOR_Close() override { Call(EntryPoint::Close, "PEXTOR_Close"); }
  void PEXTOR_FocuserSpeed(std::int16_t v) override {
    Call(EntryPoint::FocuserSpeed, "PEXTOR_FocuserSpeed", v);
  }
  void PEXTOR_PWMFreq(std::int16_t v) override { Call(EntryPoint::PWMFreq, "PEXTOR_PWMFreq", v); }
  void PEXTOR_FocuserForward() override {
    Call(EntryPoint::FocuserForward, "PEXTOR_FocuserForward");
  }
  void PEXTOR_FocuserReverse() override {
    Call(EntryPoint::FocuserReverse, "PEXTOR_FocuserReverse");
  }
  void PEXTOR_FocuserOff() override { Call(EntryPoint::FocuserOff, "PEXTOR_FocuserOff"); }
  void PEXTOR_LEDRed() override { Call(EntryPoint::LEDRed, "PEXTOR_LEDRed"); }
  void PEXTOR_LEDGreen() override { Call(EntryPoint::LEDGreen, "PEXTOR_LEDGreen"); }
  void PEXTOR_LEDOff() override { Call(EntryPoint::LEDOff, "PEXTOR_LEDOff"); }

 private:
  void CheckThere(EntryPoint entry) const {
    // An empty optional equals no entry point, so nothing is missing by default.
    if (missingEntryPoint == entry) {
      throw ErrorConstants::MakeError(ErrorConstants::ErrDllEntryPoint, "missing entry point");
    }
  }
  // The order matters: a missing entry point throws before anything is recorded, a failing one
  // after it was added to called but before it reaches the log.
  void Call(EntryPoint entry, const std::string& name, std::optional<int> argument = std::nullopt) {
    CheckThere(entry);
    called.push_back(entry);
    if (failingEntryPoint == name) {
      throw ErrorConstants::MakeError(ErrorConstants::ErrDllEntryPoint,
                                      "Can't find DLL entry point " + name);
    }
    // Tests whether an argument was given, not its value: a speed of 0 is logged as
    // "PEXTOR_FocuserSpeed 0", while PEXTOR_Reset is logged by name alone.
    log_.push_back(argument ? name + " " + std::to_string(*argument) : name);
  }
  CallLog& log_;
};

// The profile store in memory; reads are recorded so their order can be checked.
class MemoryProfileStore : public ProfileStore {
 public:
  MemoryProfileStore(std::map<std::string, std::string>& values, CallLog& log)
      : values_(values), log_(log) {}
  std::optional<ErrorRecord> failure;  // every operation fails with it when set

  void ProfileDeviceType(std::string_view type) override {
    Check();
    log_.push_back("DeviceType " + std::string(type));
  }
  void ProfileRegister(std::string_view id, std::string_view description) override {
    Check();
    log_.push_back("Register " + std::string(id) + " " + std::string(description));
  }
  // Looks the value up by name alone; the id and the subkey just appear in the log. An absent name
  // reads as an empty string, the same as a stored empty one.
  std::string ProfileRead(std::string_view id, std::string_view name,
                          std::string_view subKey) override {
    Check();
    log_.push_back("Read " + std::string(id) + " " + std::string(name) + " [" +
                   std::string(subKey) + "]");
    const auto found = values_.find(std::string(name));
    return found == values_.end() ? std::string() : found->second;
  }
  // Adds or replaces the value without logging it, so a test checks a write through the map.
  void ProfileWrite(std::string_view, std::string_view name, std::string_view value,
                    std::string_view) override {
    Check();
    values_[std::string(name)] = std::string(value);
  }

 private:
  // Called first in each operation, so a failing one neither logs nor changes anything.
  void Check() const {
    if (failure) throw *failure;
  }
  std::map<std::string, std::string>& values_;
  CallLog& log_;
};

class FakeDelay : public DriverUtil {
 public:
  explicit FakeDelay(CallLog& log) : log_(log) {}
  // Runs inside the wait, standing for calls the real delay serves while it pumps messages.
  std::function<void()> duringWait;
  std::optional<ErrorRecord> failure;

  // Returns at once. The request is logged first, then duringWait runs, and the failure is thrown
  // last, so calls served during the wait come before the error.
  void UtilDelay(std::int32_t milliseconds) override {
    log_.push_back("UtilDelay " + std::to_string(milliseconds));
    if (duringWait) duringWait();
    if (failure) throw *failure;
  }

 private:
  CallLog& log_;
};

// Hands out the fakes above; keeps raw pointers so a test can steer them after the
// Focuser took ownership.
class FakePorts : public DriverPorts {
 public:
  CallLog log;
  std::map<std::string, std::string> profile;
  std::optional<ErrorRecord> createFailure;
  // Copied into a store when it is created; to make an existing store fail, set store->failure.
  std::optional<ErrorRecord> storeFailure;
  // Does nothing by default. It must not be left empty, as calling an empty std::function throws.
  std::function<void()> dialog = [] {};
  SetupDialogResult dialogResult = SetupDialogResult::Stored;
  // These do not own anything and dangle once the object that took ownership is gone.
  RecordingController* controller = nullptr;
  MemoryProfileStore* store = nullptr;
  FakeDelay* delay = nullptr;

  std::unique_ptr<DriverUtil> CreateDriverUtil() override {
    auto made = std::make_unique<FakeDelay>(log);
    delay = made.get();
    return made;
  }
  std::unique_ptr<ProfileStore> CreateProfileStore() override {
    if (createFailure) throw *createFailure;
    auto made = std::make_unique<MemoryProfileStore>(profile, log);
    made->failure = storeFailure;
    store = made.get();
    return made;
  }
  std::unique_ptr<Controller> CreateController() override {
    auto made = std::make_unique<RecordingController>(log);
    controller = made.get();
    return made;
  }
  SetupDialogResult ShowSetupDialog(std::string_view driverId) override {
    log.push_back("ShowSetupDialog " + std::string(driverId));
    dialog();
    // Read after dialog() has run, so the dialog function may still change the result.
    return dialogResult;
  }

  // The calls made to the controller and the delay only, in order.
  CallLog HardwareCalls() const {
    CallLog calls;
    for (const auto& line : log) {
      // rfind with position 0 matches at the start only, so this is a test for a prefix. Store and
      // dialog lines are left out.
      if (line.rfind("PEXTOR_", 0) == 0 || line.rfind("UtilDelay", 0) == 0) calls.push_back(line);
    }
    return calls;
  }
};

}  // namespace pextor::testing
