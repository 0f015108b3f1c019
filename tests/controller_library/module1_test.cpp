// The binding: loading by full path from the search folders, lookup by name, and the
// errors when the file or an entry point is missing.
#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library_files.h"
#include "platform/controller_library/module1.h"
#include "platform/error_constants.h"
#include "scratch_folder.h"
#include "simulator_log.h"

namespace pextor::test {
namespace {

const std::filesystem::path kSimulatorFolder = kSimulatorFile.parent_path();
const std::filesystem::path kIncompleteFolder = kIncompleteLibraryFile.parent_path();

// One call of an entry point and the argument its log line must carry; for the status entry
// points that is the call's own result (hasResult).
struct EntryPointCase {
  const char* name;
  std::function<std::int32_t(Module1&)> call;
  std::string argument;
  bool hasResult = false;
};

std::int32_t Done(Module1&) { return 0; }

const std::vector<EntryPointCase>& EntryPointCases() {
  static const std::vector<EntryPointCase> cases = {
      {"PEXTOR_Open", [](Module1& m) { return m.PEXTOR_Open(); }, ""},
      {"PEXTOR_Reset", [](Module1& m) { return m.PEXTOR_Reset(), Done(m); }, ""},
      {"PEXTOR_FocuserSpeed", [](Module1& m) { return m.PEXTOR_FocuserSpeed(200), Done(m); },
       "200"},
      {"PEXTOR_FocuserSpeed", [](Module1& m) { return m.PEXTOR_FocuserSpeed(-32768), Done(m); },
       "-32768"},
      {"PEXTOR_PWMFreq", [](Module1& m) { return m.PEXTOR_PWMFreq(3), Done(m); }, "3"},
      {"PEXTOR_SetAll", [](Module1& m) { return m.PEXTOR_SetAll(255, 2); }, "255 2"},
      {"PEXTOR_FocuserForward", [](Module1& m) { return m.PEXTOR_FocuserForward(), Done(m); }, ""},
      {"PEXTOR_FocuserReverse", [](Module1& m) { return m.PEXTOR_FocuserReverse(), Done(m); }, ""},
      {"PEXTOR_FocuserOff", [](Module1& m) { return m.PEXTOR_FocuserOff(), Done(m); }, ""},
      {"PEXTOR_LEDGreen", [](Module1& m) { return m.PEXTOR_LEDGreen(), Done(m); }, ""},
      {"PEXTOR_LEDRed", [](Module1& m) { return m.PEXTOR_LEDRed(), Done(m); }, ""},
      {"PEXTOR_LEDOff", [](Module1& m) { return m.PEXTOR_LEDOff(), Done(m); }, ""},
      {"PEXTOR_LEDOn", [](Module1& m) { return m.PEXTOR_LEDOn(); }, ""},
      {"PEXTOR_FocuserStatus", [](Module1& m) { return m.PEXTOR_FocuserStatus(); }, "", true},
      {"PEXTOR_LEDStatus", [](Module1& m) { return m.PEXTOR_LEDStatus(); }, "", true},
      {"PEXTOR_PWMStatus", [](Module1& m) { return m.PEXTOR_PWMStatus(); }, "", true},
      {"PEXTOR_Status", [](Module1& m) { return m.PEXTOR_Status(); }, "", true},
      {"PEXTOR_Close", [](Module1& m) { return m.PEXTOR_Close(), Done(m); }, ""},
  };
  return cases;
}

TEST(Module1Test, EveryEntryPointReachesTheSimulatorUnderItsName) {
  SimulatorLog log;
  Module1 module({kSimulatorFolder});
  std::vector<simulator::LoggedCall> all;
  for (const EntryPointCase& entry : EntryPointCases()) {
    SCOPED_TRACE(entry.name);
    const std::int32_t result = entry.call(module);
    const std::vector<simulator::LoggedCall> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].entryPoint, entry.name);
    EXPECT_EQ(lines[0].argument, entry.hasResult ? std::to_string(result) : entry.argument);
    all.push_back(lines[0]);
  }
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_LE(all[i - 1].microseconds, all[i].microseconds) << "clock went back at " << i;
  }
}

TEST(Module1Test, TheLibraryIsTakenFromTheFirstFolderThatHoldsIt) {
  ScratchFolder empty;
  ScratchFolder second;
  const std::filesystem::path copy = CopySimulatorInto(second.Path());
  Module1 module({empty.Path() / "does-not-exist", empty.Path(), second.Path(), kSimulatorFolder});
  module.PEXTOR_LEDRed();
  // The copy is a separate instance, so only it has seen the call.
  EXPECT_EQ(module.PEXTOR_LEDStatus(), 1);
  EXPECT_EQ(module.PEXTOR_PWMStatus(), 0);
  void* loaded = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr);
  if (loaded != nullptr) ::dlclose(loaded);
}

TEST(Module1Test, AMissingFileFailsWithFileNotFoundAndIsFoundOnceItAppears) {
  ScratchFolder first;
  ScratchFolder second;
  Module1 module({first.Path(), second.Path()});
  const std::string expected = "File not found: PellanvordPEXTOR_DLL.so (looked in " +
                               first.Path().string() + "; " + second.Path().string() + ")";
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ErrorRecord error = ErrorOf([&] { module.PEXTOR_Open(); });
    EXPECT_EQ(error.Number(), ErrorConstants::ErrFileNotFound);
    EXPECT_EQ(error.Source(), ErrorConstants::ErrSource);
    EXPECT_EQ(error.Description(), expected);
  }

  CopySimulatorInto(second.Path());
  SimulatorLog log;
  EXPECT_NE(module.PEXTOR_Open() & 0xFFFF, 0);
  module.PEXTOR_LEDGreen();
  const std::vector<simulator::LoggedCall> lines = log.Take();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].entryPoint, "PEXTOR_Open");
  EXPECT_EQ(lines[1].entryPoint, "PEXTOR_LEDGreen");
}

// The stand-in is told from any other library by an entry point of its own, seen only once
// a library is loaded: asking loads nothing and sends nothing to the controller.
TEST(Module1Test, TheStandInIsToldFromOtherLibrariesOnceLoaded) {
  const struct {
    const char* name;
    std::filesystem::path folder;
    bool simulated;
  } cases[] = {
      {"the stand-in", kSimulatorFolder, true},
      {"a library without the stand-in's mark", kIncompleteFolder, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatorLog log;
    Module1 module({c.folder});
    EXPECT_FALSE(module.IsSimulated());
    EXPECT_TRUE(log.Take().empty());
    module.PEXTOR_LEDRed();
    EXPECT_EQ(module.IsSimulated(), c.simulated);
    EXPECT_EQ(module.IsSimulated(), c.simulated);
  }
  // A failed load leaves nothing that could answer.
  ScratchFolder empty;
  Module1 nothing({empty.Path()});
  EXPECT_EQ(ErrorOf([&] { nothing.PEXTOR_Open(); }).Number(), ErrorConstants::ErrFileNotFound);
  EXPECT_FALSE(nothing.IsSimulated());
}

// A relative folder would resolve against the current directory, which whoever starts the
// client chooses; the binding looks only in absolute folders.
TEST(Module1Test, TheCurrentDirectoryIsNeverSearched) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(kSimulatorFolder);
  for (const std::vector<std::filesystem::path>& folders :
       {std::vector<std::filesystem::path>{}, {"."}, {""}}) {
    Module1 module(folders);
    EXPECT_EQ(ErrorOf([&] { module.PEXTOR_LEDRed(); }).Number(), ErrorConstants::ErrFileNotFound);
  }
  std::filesystem::current_path(previous);
}

TEST(Module1Test, AMissingEntryPointFailsNamingItAndTheOthersStillWork) {
  const std::string expected =
      "Can't find DLL entry point PEXTOR_LEDGreen in " + kIncompleteLibraryFile.string();
  // Missing as the first call (nothing loaded yet) and after other entry points are in use.
  for (bool othersFirst : {false, true}) {
    SCOPED_TRACE(othersFirst ? "after other calls" : "as the first call");
    Module1 module({kIncompleteFolder, kSimulatorFolder});
    if (othersFirst) module.PEXTOR_LEDRed();
    for (int attempt = 0; attempt < 2; ++attempt) {
      const ErrorRecord error = ErrorOf([&] { module.PEXTOR_LEDGreen(); });
      EXPECT_EQ(error.Number(), ErrorConstants::ErrDllEntryPoint);
      EXPECT_EQ(error.Source(), ErrorConstants::ErrSource);
      EXPECT_EQ(error.Description(), expected);
    }
    EXPECT_NO_THROW(module.PEXTOR_LEDOff());
  }
}

TEST(Module1Test, AFileThatDoesNotLoadFailsWithDllLoadAndIsNotPassedOver) {
  ScratchFolder folder;
  const std::filesystem::path broken = folder.Path() / Module1::kLibraryFileName;
  std::ofstream(broken) << "not a shared library\n";
  Module1 module({folder.Path(), kSimulatorFolder});

  const ErrorRecord error = ErrorOf([&] { module.PEXTOR_LEDRed(); });
  EXPECT_EQ(error.Number(), ErrorConstants::ErrDllLoad);
  const std::string prefix = "Error in loading DLL " + broken.string() + ": ";
  EXPECT_EQ(error.Description().substr(0, prefix.size()), prefix);
  EXPECT_GT(error.Description().size(), prefix.size()) << "the system's reason is missing";

  // Nothing was kept: a good file in its place is loaded at the next call.
  CopySimulatorInto(folder.Path());
  module.PEXTOR_LEDGreen();
  EXPECT_EQ(module.PEXTOR_LEDStatus(), 2);
}

TEST(Module1Test, TheLibraryIsFreedWithTheBinding) {
  ScratchFolder folder;
  const std::filesystem::path copy = CopySimulatorInto(folder.Path());
  {
    Module1 module({folder.Path()});
    module.PEXTOR_LEDOff();
    void* loaded = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    ::dlclose(loaded);
  }
  EXPECT_EQ(::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace pextor::test
