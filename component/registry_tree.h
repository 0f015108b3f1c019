#pragma once
#include <windows.h>

#include <string>

// The few registry operations registration needs. Failures throw ErrorRecord.
namespace pextor::component {

// Creates root\path if needed and sets its value name (empty: the default value) to text.
void WriteText(HKEY root, const std::wstring& path, const std::wstring& name,
               const std::wstring& text);

// Removes root\path with everything below it; an absent key is not an error.
void DeleteTree(HKEY root, const std::wstring& path);

// Whether root\path exists in the registry view given by view (KEY_WOW64_32KEY/64KEY).
bool KeyExists(HKEY root, const std::wstring& path, REGSAM view);

}  // namespace pextor::component
