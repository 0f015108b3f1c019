/*
 * Writes text values to the registry so that they can be taken back, and removes or looks up whole
 * keys. Before WriteText sets a value it appends to undo_ either the outermost key it is about to
 * create or the value's earlier content. The destructor plays that list backwards, so a
 * registration that throws half-way unwinds as its RegistryWrites goes out of scope. DeleteTree
 * and KeyExists stand apart from this list: what DeleteTree removes is not restored.
 */
#include "registry_tree.h"

#include "platform/error_constants.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/win32_error.h"

namespace pextor::component {

namespace {

std::string RootName(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT\\";
  if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE\\";
  if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER\\";
  return {};
}

// Only a key that is surely absent counts as absent: one this call could not see into must
// never be removed as its own.
bool Exists(HKEY root, const std::wstring& path) {
  win::UniqueKey key;
  return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_FILE_NOT_FOUND;
}

// The outermost key of root\path that is not there yet; none when the whole path is.
std::optional<std::wstring> FirstMissingKey(HKEY root, const std::wstring& path) {
  // Tests ever longer prefixes: for A\B\C first A, then A\B, then the whole path, where find gives
  // npos and substr takes everything.
  for (std::size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    const std::wstring prefix = path.substr(0, end);
    if (!Exists(root, prefix)) return prefix;
    if (end == std::wstring::npos) return std::nullopt;
  }
}

}  // namespace

// Newest first, because a value written twice has the first write's text as its second entry's
// previous content; only the oldest entry leads back to the original.
RegistryWrites::~RegistryWrites() {
  // Best effort: the failure that got us here is what the caller reports.
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) {
    if (undo->createdKey) {
      ::RegDeleteTreeW(undo->root, undo->path.c_str());
      continue;
    }
    win::UniqueKey key;
    if (::RegOpenKeyExW(undo->root, undo->path.c_str(), 0, KEY_SET_VALUE, key.put()) !=
        ERROR_SUCCESS) {
      continue;
    }
    const wchar_t* name = undo->name.empty() ? nullptr : undo->name.c_str();
    if (undo->previous) {
      ::RegSetValueExW(key.get(), name, 0, undo->previous->type, undo->previous->data.data(),
                       static_cast<DWORD>(undo->previous->data.size()));
    } else {
      ::RegDeleteValueW(key.get(), name);
    }
  }
}

void RegistryWrites::WriteText(HKEY root, const std::wstring& path, const std::wstring& name,
                               const std::wstring& text) {
  const std::string failed =
      std::string(ErrorConstants::MsgRegistryWrite) + RootName(root) + win::ToUtf8(path);
  const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
  Undo undo{root, path, false, name, std::nullopt};
  // Must run before RegCreateKeyExW, which also creates missing parents: if A exists but A\B does
  // not, writing to A\B\C records A\B, and deleting that tree removes both new keys.
  if (const std::optional<std::wstring> missing = FirstMissingKey(root, path)) {
    undo.path = *missing;
    undo.createdKey = true;
  }

  win::UniqueKey key;
  LSTATUS status = ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, key.put(), nullptr);
  if (status != ERROR_SUCCESS) {
    // Intermediate keys may have been made before the one that failed.
    if (undo.createdKey) undo_.push_back(std::move(undo));
    throw win::Win32Error(status, failed);
  }
  // In a key that was just created there is no earlier value to keep.
  if (!undo.createdKey) {
    Value previous;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key.get(), valueName, nullptr, &previous.type, nullptr, &bytes) ==
        ERROR_SUCCESS) {
      previous.data.resize(bytes);
      if (::RegQueryValueExW(key.get(), valueName, nullptr, &previous.type, previous.data.data(),
                             &bytes) == ERROR_SUCCESS) {
        previous.data.resize(bytes);
        undo.previous = std::move(previous);
      }
    }
  }
  // Recorded before the value is set, so no changed value lacks its undo entry.
  undo_.push_back(std::move(undo));

  // The size is in bytes and includes the terminating null, as REG_SZ requires: "0" takes two
  // wchar_t.
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  status = ::RegSetValueExW(key.get(), valueName, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  win::ThrowIfWin32Error(status, failed);
}

void DeleteTree(HKEY root, const std::wstring& path) {
  const LSTATUS status = ::RegDeleteTreeW(root, path.c_str());
  // A key already absent counts as removed, so unregistering can be repeated.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    throw win::Win32Error(status, "Removing " + win::ToUtf8(path));
  }
}

// Unlike Exists, any failure to open answers false, denied access included.
bool KeyExists(HKEY root, const std::wstring& path, REGSAM view) {
  win::UniqueKey key;
  return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

}  // namespace pextor::component
