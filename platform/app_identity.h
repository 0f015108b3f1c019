#pragma once
#include <filesystem>
#include <string>

namespace pextor {

// The component's identity as the setup dialog shows it: its title, its version numbers
// (the same source as the version block) and the folder the component file was loaded from.
struct AppIdentity {
  std::string title;
  int major = 0;
  int minor = 0;
  int revision = 0;
  std::filesystem::path folder;
};

}  // namespace pextor
