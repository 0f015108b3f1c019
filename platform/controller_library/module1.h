#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/controller.h"
#include "platform/controller_library/dynamic_library.h"
#include "platform/error_record.h"

// The platform's standard calling convention, which the controller library's entry points
// use: stdcall on 32-bit Windows, the only convention elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define PEXTOR_CALL __stdcall
#else
#define PEXTOR_CALL
#endif

namespace pextor {

// The controller library's entry points. The library is loaded at the first call of any
// of them, by full path from the first search folder that holds the file (never from the
// current directory or the system's search path, where anyone could plant one). Each entry
// point is looked up at its first call and then kept. A missing file or entry point fails
// the call with an ErrorRecord and keeps nothing, so a later call tries again.
class Module1 : public Controller {
 public:
#ifdef _WIN32
  static constexpr const char* kLibraryFileName = "PellanvordPEXTOR_DLL.dll";
#else
  static constexpr const char* kLibraryFileName = "PellanvordPEXTOR_DLL.so";
#endif

  // searchFolders: absolute folders, in the order they are tried; relative ones are skipped.
  explicit Module1(std::vector<std::filesystem::path> searchFolders);
  ~Module1() override;

  void Require(std::initializer_list<Controller::EntryPoint> sequence) override;
  bool IsSimulated() const override;
  std::int32_t PEXTOR_Open() override;
  void PEXTOR_Reset() override;
  void PEXTOR_Close() override;
  void PEXTOR_FocuserSpeed(std::int16_t speed) override;
  void PEXTOR_PWMFreq(std::int16_t selector) override;
  void PEXTOR_FocuserForward() override;
  void PEXTOR_FocuserReverse() override;
  void PEXTOR_FocuserOff() override;
  void PEXTOR_LEDRed() override;
  void PEXTOR_LEDGreen() override;
  void PEXTOR_LEDOff() override;

  // Declared with the others; the driver does not call them.
  std::int32_t PEXTOR_LEDOn();
  std::int32_t PEXTOR_SetAll(std::int16_t speed, std::int16_t selector);
  std::int32_t PEXTOR_FocuserStatus();
  std::int32_t PEXTOR_LEDStatus();
  std::int32_t PEXTOR_PWMStatus();
  std::int32_t PEXTOR_Status();

  static constexpr std::size_t kEntryPointCount = 17;

 private:
  using NoArguments = std::int32_t(PEXTOR_CALL*)();
  using OneArgument = std::int32_t(PEXTOR_CALL*)(std::int16_t);
  using TwoArguments = std::int32_t(PEXTOR_CALL*)(std::int16_t, std::int16_t);

  template <typename Function>
  Function EntryPoint(std::size_t index) {
    return reinterpret_cast<Function>(Resolve(index));
  }
  DynamicLibrary::Symbol Resolve(std::size_t index);
  std::unique_ptr<DynamicLibrary> OpenLibrary() const;

  std::vector<std::filesystem::path> searchFolders_;
  // Declared before the cached entry points, which point into it.
  std::unique_ptr<DynamicLibrary> library_;
  std::array<DynamicLibrary::Symbol, kEntryPointCount> entryPoints_{};
};

}  // namespace pextor
