/*
 * Translates C++ exceptions into an HRESULT plus the thread's COM error object. An ErrorRecord
 * sets source and description there, while other exceptions go through PlainFailure, which clears
 * it.
 */
#include "com_error.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <new>

#include "platform/error_record.h"
#include "platform/windows/wide_text.h"

namespace pextor::component {

using Microsoft::WRL::ComPtr;

namespace {

void SetRichErrorInfo(REFIID iid, const ErrorRecord& error) noexcept {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(::CreateErrorInfo(&create))) return;
  try {
    create->SetGUID(iid);
    // The temporary wide string lives until the end of the statement, long enough for the call.
    create->SetSource(const_cast<LPOLESTR>(win::ToWide(error.Source()).c_str()));
    create->SetDescription(const_cast<LPOLESTR>(win::ToWide(error.Description()).c_str()));
  } catch (...) {
    // Without the texts the HRESULT still tells the client what failed.
  }
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create.As(&info))) ::SetErrorInfo(0, info.Get());
}

}  // namespace

HRESULT HResultOfErrorNumber(std::int32_t number) noexcept {
  if (number >= 1 && number <= 0xFFFF) {
    // For example, 13 becomes 0x800A000D.
    return static_cast<HRESULT>(0x800A0000u | static_cast<std::uint32_t>(number));
  }
  // A failing call must never report success, whatever number it was given.
  const auto hr = static_cast<HRESULT>(number);
  // 0 and 70000 both read as success and become E_FAIL; 0x80004005 is kept.
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT FailureOfCurrentException(REFIID iid) noexcept {
  try {
    // Rethrows the exception in flight to sort it by type; with none in flight this would
    // terminate the process.
    throw;
  } catch (const ErrorRecord& error) {
    SetRichErrorInfo(iid, error);
    return HResultOfErrorNumber(error.Number());
  } catch (const std::bad_alloc&) {
    return PlainFailure(E_OUTOFMEMORY);
  } catch (...) {
    return PlainFailure(E_UNEXPECTED);
  }
}

HRESULT PlainFailure(HRESULT hr) noexcept {
  ::SetErrorInfo(0, nullptr);
  return hr;
}

}  // namespace pextor::component
