// Calls into the stand-in's own dependency when the library loads, which makes the linker
// record the import.
extern "C" __declspec(dllimport) int PextorStandInDependencyAnswer();

namespace {
[[maybe_unused]] const int answer = PextorStandInDependencyAnswer();
}  // namespace
