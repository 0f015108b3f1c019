#include "launcher/win32/options_part.h"

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/options.h"
#include "launcher/win32/launcher_control_ids.h"
#include "platform/diagnostic_text.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "product_identity.h"
#include "settings/settings.h"

namespace pextor::launcher {

namespace st = settings;

namespace {

bool Checked(HWND window, int control) {
  return IsDlgButtonChecked(window, control) == BST_CHECKED;
}

std::wstring TextOf(HWND window, int control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(GetDlgItem(window, control))) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      GetDlgItemTextW(window, control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Documents\ASCOM, where the driver's log folders lie, one a day; empty when unknown.
std::filesystem::path LogsRoot() {
  win::UniqueCoTaskMemory<wchar_t> documents;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, documents.put()))) return {};
  return std::filesystem::path(documents.get()) / L"ASCOM";
}

}  // namespace

OptionsPart::OptionsPart(Say say) : say_(std::move(say)) {
  store_.ProfileDeviceType(ProductIdentity::DeviceType);
}

void OptionsPart::Show(HWND window) {
  const DriverOptions options = ReadOptions(store_, say_);
  CheckDlgButton(window, IDC_OPTION_ASYNCHRONOUS_MOVE,
                 options.asynchronousMove ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, IDC_OPTION_DIAGNOSTIC_LOG,
                 options.diagnosticLog ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextW(window, IDC_OPTION_LONGEST_MOVE,
                  options.longestMove > 0 ? std::to_wstring(options.longestMove).c_str() : L"");
}

bool OptionsPart::Handle(HWND window, WORD control, WORD notification) {
  switch (control) {
    case IDC_OPTION_ASYNCHRONOUS_MOVE:
      if (notification == BN_CLICKED) {
        StoreOption(store_, st::OptionAsynchronousMove,
                    Checked(window, IDC_OPTION_ASYNCHRONOUS_MOVE) ? 1 : 0, say_);
      }
      return true;
    case IDC_OPTION_DIAGNOSTIC_LOG:
      if (notification == BN_CLICKED) {
        StoreOption(store_, st::OptionDiagnosticLog,
                    Checked(window, IDC_OPTION_DIAGNOSTIC_LOG) ? 1 : 0, say_);
      }
      return true;
    case IDC_OPTION_LONGEST_MOVE:
      if (notification == EN_KILLFOCUS) StoreLongestMove(window);
      return true;
    case IDC_OPTION_OPEN_LOG_FOLDER:
      if (notification == BN_CLICKED) OpenLogFolder(window);
      return true;
  }
  return false;
}

void OptionsPart::StoreLongestMove(HWND window) {
  const std::optional<std::int16_t> typed =
      LongestMoveOfText(win::ToUtf8(TextOf(window, IDC_OPTION_LONGEST_MOVE)));
  if (!typed) {
    say_(
        "The longest move is a whole number of milliseconds from 0 to 32767 (0 or empty: no "
        "limit); the stored one is shown again.");
    Show(window);
    return;
  }
  if (*typed == ReadOptions(store_, [](const std::string&) {}).longestMove) return;
  StoreOption(store_, st::OptionLongestMove, *typed, say_);
}

// Today's folder when the driver has written one, else the folder of all days when it holds
// an earlier day's; with no log at all there is nothing to open, and the user is told where
// the logs will be.
void OptionsPart::OpenLogFolder(HWND window) {
  const std::filesystem::path root = LogsRoot();
  if (root.empty()) {
    say_("The Documents folder could not be found, so there is no log folder to open.");
    return;
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const diagnostics::LocalMoment today{now.wYear, now.wMonth, now.wDay};
  const std::string todaysName = diagnostics::LogFolderName(today);
  std::filesystem::path folder = root / win::ToWide(todaysName);
  std::error_code failed;
  if (!std::filesystem::is_directory(folder, failed)) {
    folder.clear();
    for (std::filesystem::directory_iterator entry(root, failed), end; !failed && entry != end;
         entry.increment(failed)) {
      if (entry->is_directory(failed) && entry->path().filename().wstring().starts_with(L"Logs ")) {
        folder = root;
        break;
      }
    }
  }
  if (folder.empty()) {
    say_(
        "There is no log yet. With Diagnostic log ticked, the driver writes one file per "
        "program run to " +
        win::ToUtf8((root / win::ToWide(todaysName)).wstring()) +
        " (a folder a day) as soon as a program uses the focuser.");
    return;
  }
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  say_((opened > 32 ? "Opened the log folder " : "The log folder could not be opened: ") +
       win::ToUtf8(folder.wstring()));
}

}  // namespace pextor::launcher
