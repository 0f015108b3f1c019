/*
 * Hands a COM object to a thread with its own apartment and runs a caller's function on the proxy
 * there. The constructor marshals and starts the thread, Main unmarshals and calls, and Join
 * collects the result. CheckRefused judges late-bound calls that the driver turned down.
 */
#include "second_apartment.h"

#include <utility>

#include "tests/support/test_report.h"

namespace pextor::test {

SecondApartment::SecondApartment(IDispatch& object, DWORD waitMilliseconds,
                                 std::function<void(IDispatch&)> body, HANDLE done)
    : wait_(waitMilliseconds), body_(std::move(body)), done_(done) {
  // Marshalled on the calling thread before the new one starts, since Main takes the interface out
  // of this stream.
  ok_hr(S_OK, ::CoMarshalInterThreadInterfaceInStream(IID_IDispatch, &object, &stream_));
  thread_.reset(::CreateThread(nullptr, 0, &Main, this, 0, nullptr));
  ok(static_cast<bool>(thread_), "the second apartment's thread starts");
}

SecondApartment::~SecondApartment() { Join(); }

void SecondApartment::Join() {
  if (!thread_) return;
  HANDLE thread = thread_.get();
  DWORD index = 0;
  ok_hr(S_OK, ::CoWaitForMultipleHandles(0, 20000, 1, &thread, &index));
  // An empty handle makes a later Join, such as the destructor's, return at once.
  thread_.reset();
  ok_that(ran_);
}

DWORD WINAPI SecondApartment::Main(void* self) {
  auto& second = *static_cast<SecondApartment*>(self);
  {
    // Declared before focuser so that it is destroyed after it: the proxy is released while COM is
    // still initialised.
    const Apartment apartment;
    ComPtr<IDispatch> focuser;
    ok_hr(S_OK, ::CoGetInterfaceAndReleaseStream(second.stream_, IID_IDispatch, &focuser));
    if (focuser) {
      ::Sleep(second.wait_);
      second.body_(*focuser.Get());
      // Stays false when unmarshalling fails, which Join then reports.
      second.ran_ = true;
    }
  }
  if (second.done_ != nullptr) ::SetEvent(second.done_);
  return 0;
}

void CheckRefused(const Outcome& outcome, const std::wstring& description,
                  std::source_location where) {
  constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x8004040Bu);
  // Invoke itself returns only DISP_E_EXCEPTION; the driver's own code arrives in scode.
  ok_hr_at(where, DISP_E_EXCEPTION, outcome.hr, "the call");
  ok_hr_at(where, kInvalidOperation, outcome.scode, "its error");
  ok_eq_at(where, outcome.description, description, "its description");
}

}  // namespace pextor::test
