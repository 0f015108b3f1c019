#pragma once
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <source_location>
#include <string>

#include "tests/support/focuser_com.h"

namespace pextor::test {

// A second apartment on a thread of its own: gets the object marshalled and calls body on it
// once waitMilliseconds have passed, then releases it and leaves COM; after that it sets
// done, when given. Joined (at the latest) when it goes.
class SecondApartment {
 public:
  SecondApartment(IDispatch& object, DWORD waitMilliseconds, std::function<void(IDispatch&)> body,
                  HANDLE done = nullptr);
  ~SecondApartment();
  SecondApartment(const SecondApartment&) = delete;
  SecondApartment& operator=(const SecondApartment&) = delete;

  // Waits with this thread's messages flowing: a call of the second apartment may still be
  // queued for it. Checks that body ran.
  void Join();

 private:
  static DWORD WINAPI Main(void* self);

  DWORD wait_;
  std::function<void(IDispatch&)> body_;
  HANDLE done_;
  IStream* stream_ = nullptr;
  win::UniqueKernelHandle thread_;
  bool ran_ = false;
};

// The outcome of a call the driver refused with 0x8004040B (invalid operation) and that
// description.
void CheckRefused(const Outcome& outcome, const std::wstring& description,
                  std::source_location where = std::source_location::current());

}  // namespace pextor::test
