#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The few registry operations registration needs. Failures throw ErrorRecord.
namespace pextor::component {

// Text values written under one call, each taken back (in reverse order) when the object is
// destroyed before Keep: keys this call created are removed, values it set in keys that
// were there are put back as they were. So a registration that fails half-way leaves what
// was there before it, whatever it writes.
class RegistryWrites {
 public:
  RegistryWrites() = default;
  ~RegistryWrites();
  RegistryWrites(const RegistryWrites&) = delete;
  RegistryWrites& operator=(const RegistryWrites&) = delete;

  // Creates root\path if needed and sets its value name (empty: the default value) to text;
  // a failure names the key.
  void WriteText(HKEY root, const std::wstring& path, const std::wstring& name,
                 const std::wstring& text);
  // Everything written stays.
  void Keep() noexcept { undo_.clear(); }

 private:
  struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
  };
  // How to take one write back: remove the key it created, or put the value back.
  struct Undo {
    HKEY root;
    std::wstring path;  // the outermost key the write created, or the key written into
    bool createdKey;
    std::wstring name;
    std::optional<Value> previous;  // the value before the write; none: it was not there
  };
  std::vector<Undo> undo_;
};

// Removes root\path with everything below it; an absent key is not an error.
void DeleteTree(HKEY root, const std::wstring& path);

// Whether root\path exists in the registry view given by view (KEY_WOW64_32KEY/64KEY).
bool KeyExists(HKEY root, const std::wstring& path, REGSAM view);

}  // namespace pextor::component
