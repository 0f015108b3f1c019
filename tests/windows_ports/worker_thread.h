#pragma once
// A Win32 thread running a function; joined on destruction. (The toolchain's win32 thread
// model has no std::thread.)
#include <windows.h>

#include <functional>
#include <utility>

#include "platform/windows/unique_handles.h"

namespace pextor::test {

class WorkerThread {
 public:
  explicit WorkerThread(std::function<void()> body) : body_(std::move(body)) {
    handle_.reset(::CreateThread(nullptr, 0, &WorkerThread::Run, this, 0, nullptr));
  }
  ~WorkerThread() { Join(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  HANDLE Handle() const { return handle_.get(); }
  void Join() {
    if (!handle_) return;
    ::WaitForSingleObject(handle_.get(), INFINITE);
    handle_.reset();
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<WorkerThread*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  win::UniqueKernelHandle handle_;
};

}  // namespace pextor::test
