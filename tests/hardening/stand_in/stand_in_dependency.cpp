// A DLL the stand-in imports, so a test can see where the library's imports are looked for.
extern "C" __declspec(dllexport) int PextorStandInDependencyAnswer() { return 42; }
