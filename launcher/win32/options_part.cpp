/*
 * Ties the launcher's option controls to the driver's stored options. One table pairs each
 * option's name with its control and its text, and showing, storing and enabling all walk it. Show
 * copies the store into the window; Handle writes a change back at once, so there is no separate
 * save and Stored can read the store afresh. A number is checked before it is stored, and a
 * rejected one is replaced by what the store holds. The log folder button stands outside the
 * table.
 */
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
  // One character more than the text, because GetDlgItemTextW also writes a terminating null.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(GetDlgItem(window, control))) + 1,
                    L'\0');
  // The returned count leaves out the null: "200" gets a buffer of 4, 3 are copied, and the string
  // is cut to 3.
  text.resize(static_cast<std::size_t>(
      GetDlgItemTextW(window, control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The controls of each option of the table: its box or field, and the text under it.
struct OptionControls {
  std::string_view name;
  int control;
  int text;
};
// An option missing here is neither shown nor stored by this part; its kind, default and text come
// from the row of the same name in the settings table.
constexpr OptionControls kControls[] = {
    {st::OptionAsynchronousMove, IDC_OPTION_ASYNCHRONOUS_MOVE, IDC_OPTION_ASYNCHRONOUS_MOVE_TEXT},
    {st::OptionDiagnosticLog, IDC_OPTION_DIAGNOSTIC_LOG, IDC_OPTION_DIAGNOSTIC_LOG_TEXT},
    {st::OptionLongestMove, IDC_OPTION_LONGEST_MOVE, IDC_OPTION_LONGEST_MOVE_TEXT},
};

// Documents\ASCOM, where the driver's log folders lie, one a day; empty when unknown.
std::filesystem::path LogsRoot() {
  // The shell allocates the path; this owner frees it on both ways out.
  win::UniqueCoTaskMemory<wchar_t> documents;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, documents.put()))) return {};
  return std::filesystem::path(documents.get()) / L"ASCOM";
}

}  // namespace

OptionsPart::OptionsPart(Say say) : say_(std::move(say)) {
  // Set once here, before the first read or write through the store.
  store_.ProfileDeviceType(ProductIdentity::DeviceType);
}

void OptionsPart::Show(HWND window) {
  const DriverOptions options = ReadOptions(store_, say_);
  for (const OptionControls& controls : kControls) {
    const st::OptionRow& row = st::OptionNamed(controls.name);
    SetDlgItemTextW(window, controls.text, win::ToWide(row.setupText).c_str());
    const std::int32_t value = options.Of(row.name);
    if (row.kind == st::OptionKind::Switch) {
      CheckDlgButton(window, controls.control, value == 1 ? BST_CHECKED : BST_UNCHECKED);
    } else {
      // A value equal to the default shows as an empty field. The temporary wide string lives
      // until the call ends, so its c_str() stays valid.
      SetDlgItemTextW(window, controls.control,
                      value != row.byDefault ? std::to_wstring(value).c_str() : L"");
    }
  }
}

bool OptionsPart::Handle(HWND window, WORD control, WORD notification) {
  if (control == IDC_OPTION_OPEN_LOG_FOLDER) {
    // Other notifications of the button are taken too, but do nothing.
    if (notification == BN_CLICKED) OpenLogFolder(window);
    return true;
  }
  for (const OptionControls& controls : kControls) {
    if (controls.control != control) continue;
    const st::OptionRow& row = st::OptionNamed(controls.name);
    if (row.kind == st::OptionKind::Switch && notification == BN_CLICKED) {
      StoreOption(store_, row.name, Checked(window, control) ? 1 : 0, say_);
    } else if (row.kind == st::OptionKind::Number && notification == EN_KILLFOCUS) {
      // Stored when the field loses the focus, not at each keystroke; otherwise typing 200 would
      // be judged first as 2 and then as 20.
      StoreNumber(window, row, control);
    }
    return true;
  }
  return false;
}

void OptionsPart::Enable(HWND window, bool enabled) {
  // The log folder button is not in the table, so it stays usable while a request runs.
  for (const OptionControls& controls : kControls) {
    EnableWindow(GetDlgItem(window, controls.control), enabled ? TRUE : FALSE);
  }
}

DriverOptions OptionsPart::Stored() { return ReadOptions(store_, say_); }

void OptionsPart::StoreNumber(HWND window, const st::OptionRow& row, int control) {
  const std::optional<std::int32_t> typed = NumberOfText(row, win::ToUtf8(TextOf(window, control)));
  if (!typed) {
    say_(NumberFieldRule(row));
    // Puts the stored values back, so the field does not keep showing text that was refused.
    Show(window);
    return;
  }
  // Merely passing through the field writes and reports nothing: with 200 stored and 200 still
  // typed, it ends here. The empty callback keeps this extra read from adding lines to the report.
  if (*typed == ReadOptions(store_, [](const std::string&) {}).Of(row.name)) return;
  StoreOption(store_, row.name, *typed, say_);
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
  // With an error code a missing folder gives false instead of throwing.
  if (!std::filesystem::is_directory(folder, failed)) {
    folder.clear();
    // If the root cannot be opened, the iterator equals end at once, folder stays empty and the
    // user is told that there is no log yet.
    for (std::filesystem::directory_iterator entry(root, failed), end; !failed && entry != end;
         entry.increment(failed)) {
      // An entry that cannot be examined does not end the search: increment clears the error code
      // when it succeeds, before the loop tests it.
      if (entry->is_directory(failed) && entry->path().filename().wstring().starts_with(L"Logs ")) {
        // The root is opened, not the entry found, so the user can choose among the days.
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
  // ShellExecuteW returns a number dressed as a handle; values above 32 mean success.
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(window, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  say_((opened > 32 ? "Opened the log folder " : "The log folder could not be opened: ") +
       win::ToUtf8(folder.wstring()));
}

}  // namespace pextor::launcher
