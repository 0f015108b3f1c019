// A short session with PEXTOR.Focuser, called like an ASCOM client calls it (late-bound
// IDispatch by name), printing each call and what the simulated motor did after it.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "client/com_scope.h"
#include "client/late_bound_object.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/win32_error.h"
#include "simulated_controller.h"
#include "simulator/monotonic_clock.h"

namespace {

double NowMs() { return static_cast<double>(pextor::simulator::MonotonicMicroseconds()) / 1000.0; }

// Taken once at program start; Say prints times relative to it.
const double sessionStart = NowMs();

// Flushed line by line, so the announcement of a call shows while that call still blocks.
void Say(const char* who, const std::string& text) {
  std::printf("[%6.0f ms] %-12s %s\n", NowMs() - sessionStart, who, text.c_str());
  std::fflush(stdout);
}

// The 24 blanks put the arrow one character left of Say's text, whose prefix normally takes 12 +
// 12 + 1 characters.
void Show(const demo::SimulatedController& controller) {
  std::printf("%24s-> %s\n", "", controller.Describe().c_str());
  std::fflush(stdout);
}

// Runs one call, then tells how long it took and what the motor did.
void Step(const std::string& call, const demo::SimulatedController& controller,
          const std::function<void()>& body) {
  Say("client:", call);
  const double start = NowMs();
  // An exception from body goes on to main; the time and motor lines are then left out.
  body();
  char took[64];
  std::snprintf(took, sizeof(took), "returned after %.0f ms", NowMs() - start);
  Say("", took);
  Show(controller);
}

// Finds the folder of a module this process has already loaded. GetModuleHandleW neither loads it
// nor adds a reference, so the COM object must exist first and stay alive.
std::filesystem::path FolderOfModule(const wchar_t* moduleName) {
  const HMODULE module = ::GetModuleHandleW(moduleName);
  if (!module) throw std::runtime_error("PEXTOR_ASCOM.dll is not loaded in this process");
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, length)).parent_path();
}

// A second single-threaded apartment that, after haltAfterMs, asks IsMoving and calls Halt
// on the object living in the client's apartment (COM carries both calls across).
class SecondApartment {
 public:
  // Runs on the client's thread and marshals the object into stream_ before the new thread starts,
  // since the raw pointer may not be used in another apartment. controller is kept by reference
  // and must outlive the thread, for which the destructor waits.
  SecondApartment(IDispatch* object, const demo::SimulatedController& controller, DWORD haltAfterMs)
      : controller_(controller), haltAfterMs_(haltAfterMs) {
    pextor::win::ThrowIfFailed(
        ::CoMarshalInterThreadInterfaceInStream(IID_IDispatch, object, &stream_),
        "Marshalling the object to a second apartment");
    thread_.reset(::CreateThread(nullptr, 0, &SecondApartment::Run, this, 0, nullptr));
    if (!thread_) throw pextor::win::LastWin32Error("Starting the second apartment's thread");
  }
  // Serves this apartment's messages (the proxy's release) until the thread has ended.
  ~SecondApartment() {
    const HANDLE thread = thread_.get();
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }
  }
  SecondApartment(const SecondApartment&) = delete;
  SecondApartment& operator=(const SecondApartment&) = delete;

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<SecondApartment*>(self)->Session();
    return 0;
  }
  void Session() {
    // Declared outside the try block so that it outlives proxy and focuser, whose references must
    // go before COM is closed on this thread.
    const pextor::client::Apartment apartment;
    try {
      pextor::client::ComPtr<IDispatch> proxy;
      // Releases the stream too, so the destructor has nothing to do for stream_.
      if (FAILED(::CoGetInterfaceAndReleaseStream(
              stream_, IID_IDispatch, reinterpret_cast<void**>(proxy.GetAddressOf())))) {
        throw std::runtime_error("cannot unmarshal the object");
      }
      pextor::client::LateBoundObject focuser(proxy);
      ::Sleep(haltAfterMs_);
      const bool moving = focuser.GetBool(L"IsMoving");
      Say("apartment 2:", std::string("IsMoving -> ") + (moving ? "True" : "False"));
      Show(controller_);
      Say("apartment 2:", "Halt()");
      focuser.Call(L"Halt");
      Show(controller_);
    } catch (const std::exception& e) {
      // Failures end here as a printed line; an exception leaving the thread procedure would end
      // the whole process.
      Say("apartment 2:", std::string("failed: ") + e.what());
    }
  }

  const demo::SimulatedController& controller_;
  DWORD haltAfterMs_;
  IStream* stream_ = nullptr;
  pextor::win::UniqueKernelHandle thread_;
};

int Session() {
  Say("client:", "CreateObject(\"PEXTOR.Focuser\")");
  pextor::client::LateBoundObject focuser =
      pextor::client::LateBoundObject::Create(L"PEXTOR.Focuser");
  // Works only after Create has brought the component into this process. The controller then opens
  // its library from that folder, to watch the motor the component drives.
  const std::filesystem::path folder = FolderOfModule(L"PEXTOR_ASCOM.dll");
  std::printf("%24s   component folder %s\n", "", folder.string().c_str());
  const demo::SimulatedController controller(folder);
  Show(controller);

  Step("Link = True", controller,
       [&] { focuser.Put(L"Link", pextor::client::BoolArgument(true)); });
  Step("Move(500)   (out)", controller,
       [&] { focuser.Call(L"Move", pextor::client::Int32Argument(500)); });
  Step("Move(-300)  (in)", controller,
       [&] { focuser.Call(L"Move", pextor::client::Int32Argument(-300)); });
  Step("Move(2000)  (halted from a second apartment after 500 ms)", controller, [&] {
    // Built before Move and destroyed after it, so the step also waits for the thread. If Move
    // returns at once, that destructor serves IsMoving and Halt; the halt then comes about 500 ms
    // into a 2000 ms run.
    const SecondApartment halter(&focuser.Object(), controller, 500);
    focuser.Call(L"Move", pextor::client::Int32Argument(2000));
  });
  Say("client:", std::string("IsMoving -> ") + (focuser.GetBool(L"IsMoving") ? "True" : "False"));
  Step("Link = False", controller,
       [&] { focuser.Put(L"Link", pextor::client::BoolArgument(false)); });
  return 0;
}

}  // namespace

int main() {
  // An in-process component must match this: 8-byte pointers print 64, 4-byte ones 32.
  std::printf("PEXTOR.Focuser demo client (%d-bit)\n", static_cast<int>(sizeof(void*) * 8));
  const pextor::client::Apartment apartment;
  // Stays 1 when Session throws; only a finished session makes it 0.
  int status = 1;
  try {
    status = Session();
  } catch (const std::exception& e) {
    Say("client:", std::string("failed: ") + e.what());
  }
  return status;
}
