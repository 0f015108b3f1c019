#include "platform/controller_library/module1.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/controller_library/simulator_mark.h"
#include "platform/error_constants.h"

namespace pextor {
namespace {

// Indices into the cache; the order of kEntryPointNames.
enum Entry : std::size_t {
  kOpen,
  kReset,
  kClose,
  kFocuserSpeed,
  kPWMFreq,
  kFocuserForward,
  kFocuserReverse,
  kFocuserOff,
  kLEDRed,
  kLEDGreen,
  kLEDOff,
  kLEDOn,
  kSetAll,
  kFocuserStatus,
  kLEDStatus,
  kPWMStatus,
  kStatus,
  kEntryCount
};

constexpr std::array<const char*, Module1::kEntryPointCount> kEntryPointNames = {
    "PEXTOR_Open",    "PEXTOR_Reset",          "PEXTOR_Close",          "PEXTOR_FocuserSpeed",
    "PEXTOR_PWMFreq", "PEXTOR_FocuserForward", "PEXTOR_FocuserReverse", "PEXTOR_FocuserOff",
    "PEXTOR_LEDRed",  "PEXTOR_LEDGreen",       "PEXTOR_LEDOff",         "PEXTOR_LEDOn",
    "PEXTOR_SetAll",  "PEXTOR_FocuserStatus",  "PEXTOR_LEDStatus",      "PEXTOR_PWMStatus",
    "PEXTOR_Status"};
static_assert(kEntryCount == Module1::kEntryPointCount);
// The port's names of the entry points are the first indices, in the same order.
static_assert(static_cast<std::size_t>(Controller::EntryPoint::Open) == kOpen);
static_assert(static_cast<std::size_t>(Controller::EntryPoint::FocuserOff) == kFocuserOff);
static_assert(static_cast<std::size_t>(Controller::EntryPoint::LEDOff) == kLEDOff);

// Paths reach the client as UTF-8 whatever the system's code page.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

Module1::Module1(std::vector<std::filesystem::path> searchFolders)
    : searchFolders_(std::move(searchFolders)) {}

Module1::~Module1() = default;

std::unique_ptr<DynamicLibrary> Module1::OpenLibrary() const {
  std::string lookedIn;
  for (const std::filesystem::path& folder : searchFolders_) {
    if (!folder.is_absolute()) continue;
    if (!lookedIn.empty()) lookedIn += "; ";
    lookedIn += Utf8(folder);
    const std::filesystem::path candidate = folder / kLibraryFileName;
    if (!IsFile(candidate)) continue;
    // A file that is there but does not load is reported, not passed over for the next
    // folder: it is the one the user installed.
    std::string failure;
    std::unique_ptr<DynamicLibrary> library = DynamicLibrary::Load(candidate, failure);
    if (!library) {
      throw ErrorConstants::MakeError(
          ErrorConstants::ErrDllLoad,
          std::string(ErrorConstants::MsgDllLoad) + Utf8(candidate) + ": " + failure);
    }
    return library;
  }
  std::string description = std::string(ErrorConstants::MsgFileNotFound) + kLibraryFileName;
  if (!lookedIn.empty()) description += " (looked in " + lookedIn + ")";
  throw ErrorConstants::MakeError(ErrorConstants::ErrFileNotFound, std::move(description));
}

DynamicLibrary::Symbol Module1::Resolve(std::size_t index) {
  DynamicLibrary::Symbol& cached = entryPoints_[index];
  if (cached != nullptr) return cached;
  // A library loaded here is kept only once it has given an entry point, so a failed
  // lookup leaves nothing behind and the next call starts afresh.
  std::unique_ptr<DynamicLibrary> loaded = library_ ? nullptr : OpenLibrary();
  const DynamicLibrary& library = library_ ? *library_ : *loaded;
  const DynamicLibrary::Symbol found = library.Find(kEntryPointNames[index]);
  if (found == nullptr) {
    throw ErrorConstants::MakeError(ErrorConstants::ErrDllEntryPoint,
                                    std::string(ErrorConstants::MsgDllEntryPoint) +
                                        kEntryPointNames[index] + " in " + Utf8(library.Path()));
  }
  if (loaded) {
    loaded->KeepForProcess();
    library_ = std::move(loaded);
  }
  cached = found;
  return found;
}

void Module1::Require(std::initializer_list<Controller::EntryPoint> sequence) {
  for (const Controller::EntryPoint entry : sequence) Resolve(static_cast<std::size_t>(entry));
}

bool Module1::IsSimulated() const { return library_ && library_->Find(kSimulatorMark) != nullptr; }

std::int32_t Module1::PEXTOR_Open() { return EntryPoint<NoArguments>(kOpen)(); }
void Module1::PEXTOR_Reset() { EntryPoint<NoArguments>(kReset)(); }
void Module1::PEXTOR_Close() { EntryPoint<NoArguments>(kClose)(); }
void Module1::PEXTOR_FocuserSpeed(std::int16_t speed) {
  EntryPoint<OneArgument>(kFocuserSpeed)(speed);
}
void Module1::PEXTOR_PWMFreq(std::int16_t selector) { EntryPoint<OneArgument>(kPWMFreq)(selector); }
// A motor is started only when it can be switched off again: a library without the off
// entry point fails the start instead of leaving the motor running.
void Module1::PEXTOR_FocuserForward() {
  Resolve(kFocuserOff);
  EntryPoint<NoArguments>(kFocuserForward)();
}
void Module1::PEXTOR_FocuserReverse() {
  Resolve(kFocuserOff);
  EntryPoint<NoArguments>(kFocuserReverse)();
}
void Module1::PEXTOR_FocuserOff() { EntryPoint<NoArguments>(kFocuserOff)(); }
void Module1::PEXTOR_LEDRed() { EntryPoint<NoArguments>(kLEDRed)(); }
void Module1::PEXTOR_LEDGreen() { EntryPoint<NoArguments>(kLEDGreen)(); }
void Module1::PEXTOR_LEDOff() { EntryPoint<NoArguments>(kLEDOff)(); }

std::int32_t Module1::PEXTOR_LEDOn() { return EntryPoint<NoArguments>(kLEDOn)(); }
std::int32_t Module1::PEXTOR_SetAll(std::int16_t speed, std::int16_t selector) {
  return EntryPoint<TwoArguments>(kSetAll)(speed, selector);
}
std::int32_t Module1::PEXTOR_FocuserStatus() { return EntryPoint<NoArguments>(kFocuserStatus)(); }
std::int32_t Module1::PEXTOR_LEDStatus() { return EntryPoint<NoArguments>(kLEDStatus)(); }
std::int32_t Module1::PEXTOR_PWMStatus() { return EntryPoint<NoArguments>(kPWMStatus)(); }
std::int32_t Module1::PEXTOR_Status() { return EntryPoint<NoArguments>(kStatus)(); }

}  // namespace pextor
