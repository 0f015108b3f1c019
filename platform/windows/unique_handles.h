#pragma once
#include <windows.h>
#include <oaidl.h>
#include <objbase.h>
#include <oleauto.h>

#include <memory>
#include <utility>

// Owners for every kind of Win32 and automation resource the project holds: each is given
// back once, by the call its kind needs, when its owner goes.
namespace pextor::win {

// Owns one handle of a kind and closes it once; movable, not copyable.
template <typename Handle, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }
  // For APIs that hand out a handle through an out parameter.
  Handle* put() noexcept {
    reset();
    return &handle_;
  }
  Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
  void reset(Handle handle = Traits::Invalid()) noexcept {
    if (handle_ != Traits::Invalid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

// A kind of handle whose empty value is null, given back by CloseFunction.
template <typename Handle, auto CloseFunction>
struct NullEmptyTraits {
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle handle) noexcept { CloseFunction(handle); }
};

using UniqueKey = UniqueHandle<HKEY, NullEmptyTraits<HKEY, &::RegCloseKey>>;
// Handles whose failure value is null (events, threads, mutexes), not INVALID_HANDLE_VALUE.
using UniqueKernelHandle = UniqueHandle<HANDLE, NullEmptyTraits<HANDLE, &::CloseHandle>>;
// A library loaded with LoadLibrary.
using UniqueModule = UniqueHandle<HMODULE, NullEmptyTraits<HMODULE, &::FreeLibrary>>;
using UniqueBstr = UniqueHandle<BSTR, NullEmptyTraits<BSTR, &::SysFreeString>>;
// Pens, brushes, fonts, bitmaps: whatever DeleteObject gives back.
template <typename GdiObject>
using UniqueGdiObject = UniqueHandle<GdiObject, NullEmptyTraits<GdiObject, &::DeleteObject>>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;
// Memory a system call allocated for the caller with LocalAlloc (FormatMessage's buffer).
template <typename Pointee>
using UniqueLocalMemory = UniqueHandle<Pointee*, NullEmptyTraits<Pointee*, &::LocalFree>>;
// Memory COM allocated for the caller (StringFromCLSID, ProgIDFromCLSID).
template <typename Pointee>
using UniqueCoTaskMemory = UniqueHandle<Pointee*, NullEmptyTraits<Pointee*, &::CoTaskMemFree>>;

// The calling thread's place in a COM apartment, left when its owner goes if it was entered.
class ComApartment {
 public:
  explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED) noexcept
      : result_(::CoInitializeEx(nullptr, model)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT Result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

// A slim reader/writer lock held exclusively from construction to destruction.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) noexcept : lock_(lock) {
    ::AcquireSRWLockExclusive(&lock_);
  }
  ~ExclusiveLock() { ::ReleaseSRWLockExclusive(&lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  SRWLOCK& lock_;
};

// A window's device context, from GetDC to ReleaseDC; the window must outlive it.
class WindowDC {
 public:
  explicit WindowDC(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
  ~WindowDC() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A VARIANT, initialised empty and cleared when its owner goes or is given a new value.
class UniqueVariant {
 public:
  UniqueVariant() noexcept { ::VariantInit(&value_); }
  // Takes over a value made elsewhere (the argument builders), to be cleared by this owner.
  explicit UniqueVariant(const VARIANT& value) noexcept : value_(value) {}
  UniqueVariant(UniqueVariant&& other) noexcept : value_(other.release()) {}
  UniqueVariant& operator=(UniqueVariant&& other) noexcept {
    if (this != std::addressof(other)) {
      reset();
      value_ = other.release();
    }
    return *this;
  }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  ~UniqueVariant() { reset(); }

  const VARIANT& operator*() const noexcept { return value_; }
  const VARIANT* operator->() const noexcept { return &value_; }
  // Where an API reads or writes the VARIANT in place (VariantChangeType, in/out arguments).
  VARIANT* operator&() noexcept { return &value_; }
  // For an out parameter: the old value is cleared first so that it cannot leak.
  VARIANT* put() noexcept {
    reset();
    return &value_;
  }
  // Hands the value to a new owner; this one is left empty.
  VARIANT release() noexcept {
    const VARIANT value = value_;
    ::VariantInit(&value_);
    return value;
  }
  void reset() noexcept {
    ::VariantClear(&value_);
    ::VariantInit(&value_);
  }

 private:
  VARIANT value_;
};

// An EXCEPINFO whose strings are freed with it.
struct UniqueExcepInfo : EXCEPINFO {
  UniqueExcepInfo() noexcept : EXCEPINFO{} {}
  ~UniqueExcepInfo() {
    ::SysFreeString(bstrSource);
    ::SysFreeString(bstrDescription);
    ::SysFreeString(bstrHelpFile);
  }
  UniqueExcepInfo(const UniqueExcepInfo&) = delete;
  UniqueExcepInfo& operator=(const UniqueExcepInfo&) = delete;
};

// A descriptor an ITypeInfo or ITypeLib lent out (GetFuncDesc, GetVarDesc, GetTypeAttr,
// GetLibAttr), given back to the same owner through its Release member, which is kept alive
// until then.
template <typename Owner, typename Descriptor, auto Release>
class UniqueTypeDescriptor {
 public:
  UniqueTypeDescriptor() = default;
  UniqueTypeDescriptor(Owner& owner, Descriptor* descriptor) noexcept { reset(owner, descriptor); }
  UniqueTypeDescriptor(UniqueTypeDescriptor&& other) noexcept
      : owner_(std::exchange(other.owner_, nullptr)),
        descriptor_(std::exchange(other.descriptor_, nullptr)) {}
  UniqueTypeDescriptor& operator=(UniqueTypeDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      owner_ = std::exchange(other.owner_, nullptr);
      descriptor_ = std::exchange(other.descriptor_, nullptr);
    }
    return *this;
  }
  UniqueTypeDescriptor(const UniqueTypeDescriptor&) = delete;
  UniqueTypeDescriptor& operator=(const UniqueTypeDescriptor&) = delete;
  ~UniqueTypeDescriptor() { reset(); }

  const Descriptor* get() const noexcept { return descriptor_; }
  const Descriptor& operator*() const noexcept { return *descriptor_; }
  const Descriptor* operator->() const noexcept { return descriptor_; }
  explicit operator bool() const noexcept { return descriptor_ != nullptr; }
  // For the ITypeInfo call that hands the descriptor out: info.GetFuncDesc(i, d.put(info)).
  Descriptor** put(Owner& owner) noexcept {
    reset();
    owner.AddRef();
    owner_ = &owner;
    return &descriptor_;
  }
  void reset() noexcept {
    if (owner_ != nullptr) {
      if (descriptor_ != nullptr) (owner_->*Release)(descriptor_);
      owner_->Release();
    }
    owner_ = nullptr;
    descriptor_ = nullptr;
  }
  void reset(Owner& owner, Descriptor* descriptor) noexcept { *put(owner) = descriptor; }

 private:
  Owner* owner_ = nullptr;
  Descriptor* descriptor_ = nullptr;
};

using UniqueFuncDesc = UniqueTypeDescriptor<ITypeInfo, FUNCDESC, &ITypeInfo::ReleaseFuncDesc>;
using UniqueVarDesc = UniqueTypeDescriptor<ITypeInfo, VARDESC, &ITypeInfo::ReleaseVarDesc>;
using UniqueTypeAttr = UniqueTypeDescriptor<ITypeInfo, TYPEATTR, &ITypeInfo::ReleaseTypeAttr>;
using UniqueTLibAttr = UniqueTypeDescriptor<ITypeLib, TLIBATTR, &ITypeLib::ReleaseTLibAttr>;

}  // namespace pextor::win
