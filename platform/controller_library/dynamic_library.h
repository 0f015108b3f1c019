#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace pextor {

// A shared library loaded by full path, freed when this object goes. The OS part of the
// controller-library binding (dlopen or LoadLibraryExW), so the binding runs natively too.
class DynamicLibrary {
 public:
  // Any entry point, to be cast to its real type before the call.
  using Symbol = void (*)();

  // Loads the library at the absolute path; nullptr and the system's reason on failure.
  static std::unique_ptr<DynamicLibrary> Load(const std::filesystem::path& path,
                                              std::string& failure);

  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The exported entry point, or nullptr when the library has none of that name.
  Symbol Find(const char* name) const;

  // Called once the library is the binding's for good. On Windows the library then stays
  // loaded until the process ends, whatever frees it (pinned; this object no longer frees
  // it): the binding goes when the component is unloaded, which is inside DllMain, where
  // no library may be freed. Elsewhere the library still goes with this object.
  void KeepForProcess() noexcept;
  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  DynamicLibrary(void* handle, std::filesystem::path path)
      : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::filesystem::path path_;
  bool keptForProcess_ = false;
};

}  // namespace pextor
