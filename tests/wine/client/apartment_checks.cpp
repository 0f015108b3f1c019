// A Move(1500) in this apartment while a second apartment asks IsMoving and calls Halt:
// the move's wait serves those calls, Halt's motor-off reaches the controller during the
// move, and the move still ends with its own motor-off after its full time.
#include "client_modes.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "com_support.h"
#include "pextor_h.h"

namespace pextor::wine_client {

namespace {

constexpr LONG kMoveMilliseconds = 1500;
constexpr DWORD kSecondApartmentWaitMilliseconds = 400;

struct SecondApartment {
  IStream* marshalled = nullptr;
  HRESULT unmarshal = E_FAIL;
  HRESULT isMoving = E_FAIL;
  VARIANT_BOOL moving = VARIANT_FALSE;
  HRESULT halt = E_FAIL;
};

DWORD WINAPI RunSecondApartment(void* parameter) {
  auto& state = *static_cast<SecondApartment*>(parameter);
  const Apartment apartment;
  ComPtr<_Focuser> focuser;
  state.unmarshal = ::CoGetInterfaceAndReleaseStream(state.marshalled, IID__Focuser, &focuser);
  if (FAILED(state.unmarshal)) return 1;
  ::Sleep(kSecondApartmentWaitMilliseconds);
  state.isMoving = focuser->get_IsMoving(&state.moving);
  state.halt = focuser->Halt();
  return 0;
}

struct LoggedCall {
  std::int64_t microseconds = 0;
  std::string entryPoint;
};

// The stand-in's log: "<microseconds> <EntryPoint>[ <argument>]" a line.
std::vector<LoggedCall> ReadCallLog() {
  std::vector<LoggedCall> calls;
  const char* path = std::getenv("PEXTOR_SIM_LOG");
  if (path == nullptr) return calls;
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream fields(line);
    LoggedCall call;
    if (fields >> call.microseconds >> call.entryPoint) calls.push_back(call);
  }
  return calls;
}

void CheckCallTimes(const std::vector<LoggedCall>& calls) {
  std::int64_t started = -1;
  std::vector<std::int64_t> offs;
  for (const auto& call : calls) {
    if (call.entryPoint == "PEXTOR_FocuserForward") started = call.microseconds;
    if (call.entryPoint == "PEXTOR_FocuserOff" && started >= 0) offs.push_back(call.microseconds);
  }
  if (!CHECK(started >= 0 && offs.size() == 2)) return;
  const std::int64_t haltAfter = (offs[0] - started) / 1000;
  const std::int64_t endAfter = (offs[1] - started) / 1000;
  std::printf("motor on at 0 ms, Halt's off at %lld ms, the move's off at %lld ms\n",
              static_cast<long long>(haltAfter), static_cast<long long>(endAfter));
  CHECK(haltAfter < kMoveMilliseconds - 200);
  CHECK(endAfter >= kMoveMilliseconds);
}

}  // namespace

void RunApartmentChecks() {
  const Apartment apartment;
  CHECK_HR(S_OK, apartment.Result());
  ComPtr<_Focuser> focuser;
  CHECK_HR(S_OK, CreateFocuser(IID__Focuser, &focuser));
  if (!focuser) return;

  SecondApartment second;
  CHECK_HR(S_OK, ::CoMarshalInterThreadInterfaceInStream(IID__Focuser, focuser.Get(),
                                                         &second.marshalled));
  HANDLE thread = ::CreateThread(nullptr, 0, RunSecondApartment, &second, 0, nullptr);
  if (!CHECK(thread != nullptr)) return;

  CHECK_HR(S_OK, focuser->Move(kMoveMilliseconds));
  // Waiting with the messages flowing: a call of the second apartment may still be queued.
  DWORD index = 0;
  CHECK_HR(S_OK, ::CoWaitForMultipleHandles(0, 10000, 1, &thread, &index));
  ::CloseHandle(thread);

  CHECK_HR(S_OK, second.unmarshal);
  CHECK_HR(S_OK, second.isMoving);
  CHECK(second.moving == VARIANT_TRUE);
  CHECK_HR(S_OK, second.halt);
  VARIANT_BOOL movingAfter = VARIANT_TRUE;
  CHECK_HR(S_OK, focuser->get_IsMoving(&movingAfter));
  CHECK(movingAfter == VARIANT_FALSE);
  CheckCallTimes(ReadCallLog());
}

}  // namespace pextor::wine_client
