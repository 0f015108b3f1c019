// The OS-failure conversions and the resource owners of platform/windows, on real handles.
#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/error_constants.h"
#include "platform/windows/system_message.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/win32_error.h"
#include "tests/support/test_report.h"

using pextor::ErrorRecord;

namespace pextor::test {
namespace win = pextor::win;

namespace {

// HRESULT is a signed long, so failure codes come out negative: access denied, 0x80070005, is
// -2147024891. The cast lets the expected and the recorded number meet as one type.
std::int32_t Number(HRESULT hr) { return static_cast<std::int32_t>(hr); }

}  // namespace

PEXTOR_TEST_CASE(os_failures_become_records_of_the_driver) {
  // The system's wording varies with its language, so the expected text is fetched at run time.
  // Were it empty, the rows below would compare little but the prefix.
  const std::string denied = win::SystemMessage(ERROR_ACCESS_DENIED);
  ok_that(!denied.empty());
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::int32_t number;
    std::string description;
  };
  // Win32 codes are expected wrapped by HRESULT_FROM_WIN32, with the system's text after the
  // colon; HRESULTs keep their value, and ThrowIfFailed adds just the word "failed" to the given
  // text.
  const Case cases[] = {
      {"Win32Error", [] { throw win::Win32Error(ERROR_ACCESS_DENIED, "Opening X"); },
       Number(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), "Opening X: " + denied},
      {"LastWin32Error",
       [] {
         ::SetLastError(ERROR_ACCESS_DENIED);
         // Nothing may come between this and SetLastError: the last-error value belongs to the
         // thread, and another API call could overwrite it.
         throw win::LastWin32Error("Opening X");
       },
       Number(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), "Opening X: " + denied},
      {"HresultError", [] { throw win::HresultError(E_OUTOFMEMORY, "As given"); },
       Number(E_OUTOFMEMORY), "As given"},
      {"ThrowIfFailed", [] { win::ThrowIfFailed(TYPE_E_ELEMENTNOTFOUND, "Finding Y"); },
       Number(TYPE_E_ELEMENTNOTFOUND), "Finding Y failed"},
      {"ThrowIfWin32Error", [] { win::ThrowIfWin32Error(ERROR_ACCESS_DENIED, "Writing Z"); },
       Number(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), "Writing Z: " + denied},
  };
  for (const Case& c : cases) {
    std::printf("    %s\n", c.name);
    // A helper that returned without throwing would skip the checks in the handler; this flag
    // makes that row fail too.
    bool raised = false;
    try {
      c.raise();
    } catch (const ErrorRecord& e) {
      raised = true;
      ok_eq(e.Number(), c.number);
      ok_eq(e.Description(), c.description);
      ok_eq(e.Source(), std::string(pextor::ErrorConstants::ErrSource));
    }
    ok_that(raised);
  }
}

PEXTOR_TEST_CASE(successes_throw_nothing) {
  // S_FALSE is 1, a success code other than S_OK, so a helper that compared with S_OK would throw
  // here.
  win::ThrowIfFailed(S_FALSE, "A");
  win::ThrowIfWin32Error(ERROR_SUCCESS, "B");
}

PEXTOR_TEST_CASE(kernel_handles_keys_and_gdi_objects_are_closed_once_by_their_owner) {
  win::UniqueKernelHandle event(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  // The raw value is kept beyond its owner so that GetHandleInformation can probe it: the call
  // succeeds on an open handle and fails on a closed one.
  const HANDLE raw = event.get();
  DWORD flags = 0;
  ok_that(::GetHandleInformation(raw, &flags));
  win::UniqueKernelHandle moved(std::move(event));
  // The source must be empty after the move, or both owners would close the same handle.
  ok_that(!event);
  ok_eq(moved.get(), raw);
  moved.reset();
  ok_that(!::GetHandleInformation(raw, &flags));

  win::UniqueKey key;
  ok_eq(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()),
        static_cast<LSTATUS>(ERROR_SUCCESS));
  const HKEY rawKey = key.get();
  ok_eq(::RegQueryInfoKeyW(rawKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr),
        static_cast<LSTATUS>(ERROR_SUCCESS));
  key.reset();
  ok_that(::RegQueryInfoKeyW(rawKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS);

  win::UniqueBitmap bitmap(::CreateBitmap(4, 4, 1, 1, nullptr));
  const HBITMAP rawBitmap = bitmap.get();
  ok_eq(::GetObjectType(rawBitmap), static_cast<DWORD>(OBJ_BITMAP));
  bitmap.reset();
  ok_eq(::GetObjectType(rawBitmap), static_cast<DWORD>(0));
}

PEXTOR_TEST_CASE(a_module_is_freed_by_its_owner) {
  // A system library this program does not import, so its owner's load is the only one.
  const wchar_t* const name = L"msimg32.dll";
  ok_eq(::GetModuleHandleW(name), nullptr);
  {
    const win::UniqueModule module(::LoadLibraryW(name));
    ok_that(static_cast<bool>(module));
    // GetModuleHandleW takes no reference, so asking here does not keep the library loaded past
    // the inner scope.
    ok_eq(::GetModuleHandleW(name), module.get());
  }
  ok_eq(::GetModuleHandleW(name), nullptr);
}

PEXTOR_TEST_CASE(a_variant_is_cleared_before_it_is_written_and_moves_its_value) {
  win::UniqueVariant text;
  ok_eq(static_cast<int>(text->vt), static_cast<int>(VT_EMPTY));
  VARIANT* out = text.put();
  out->vt = VT_BSTR;
  out->bstrVal = ::SysAllocString(L"first");
  // The second put() has to empty the variant in place: same address, type back to VT_EMPTY.
  // Otherwise the next write would lose the string still held.
  ok_eq(text.put(), out);
  ok_eq(static_cast<int>(text->vt), static_cast<int>(VT_EMPTY));

  text.put()->vt = VT_I4;
  win::UniqueVariant moved(std::move(text));
  ok_eq(static_cast<int>(moved->vt), static_cast<int>(VT_I4));
  ok_eq(static_cast<int>(text->vt), static_cast<int>(VT_EMPTY));
  VARIANT released = moved.release();
  ok_eq(static_cast<int>(released.vt), static_cast<int>(VT_I4));
  ok_eq(static_cast<int>(moved->vt), static_cast<int>(VT_EMPTY));

  VARIANT made;
  ::VariantInit(&made);
  made.vt = VT_BSTR;
  made.bstrVal = ::SysAllocString(L"made");
  const win::UniqueVariant adopted(made);
  ok_eq(static_cast<int>(adopted->vt), static_cast<int>(VT_BSTR));
  // Equal pointers show that the string was taken over, not copied, so made must not be cleared as
  // well.
  ok_eq(adopted->bstrVal, made.bstrVal);
}

PEXTOR_TEST_CASE(a_bstr_and_local_memory_are_handed_out_through_put) {
  win::UniqueBstr text;
  *text.put() = ::SysAllocString(L"abc");
  ok_eq(static_cast<int>(::SysStringLen(text.get())), 3);
  BSTR released = text.release();
  ok_that(!text);
  ::SysFreeString(released);

  win::UniqueLocalMemory<wchar_t> buffer;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function expects the address of a pointer, cast to a
  // string, and allocates the text itself with LocalAlloc.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
  ok_that(length > 0);
  // LocalSize counts bytes, length counts characters without the terminator: 10 characters need at
  // least 20 bytes.
  ok_that(::LocalSize(buffer.get()) >= length * sizeof(wchar_t));
}

}  // namespace pextor::test
