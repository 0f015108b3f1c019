#pragma once
#include <windows.h>
#include <oaidl.h>
#include <wrl/client.h>

#include <string>
#include <vector>

// Small RAII helpers of the test client.
namespace pextor::wine_client {

using Microsoft::WRL::ComPtr;

class Apartment {
 public:
  Apartment() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

class Variant {
 public:
  Variant() { ::VariantInit(&value_); }
  ~Variant() { ::VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* operator&() { return &value_; }
  const VARIANT& operator*() const { return value_; }

 private:
  VARIANT value_;
};

// An EXCEPINFO whose strings are freed with it.
struct ExceptionInfo : EXCEPINFO {
  ExceptionInfo() : EXCEPINFO{} {}
  ~ExceptionInfo() {
    ::SysFreeString(bstrSource);
    ::SysFreeString(bstrDescription);
    ::SysFreeString(bstrHelpFile);
  }
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;
};

inline std::wstring Text(BSTR text) { return text ? std::wstring(text) : std::wstring(); }

// "PEXTOR.Focuser" created the way clients do, by its programmatic id.
HRESULT CreateFocuser(REFIID iid, void** object);

// DISPID of name on object; DISPID_UNKNOWN when it does not resolve.
DISPID DispatchId(IDispatch& object, const wchar_t* name);

// A late-bound call with the arguments given in call order (DispInvoke wants them reversed).
HRESULT InvokeByName(IDispatch& object, const wchar_t* name, WORD flags,
                     std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception);

}  // namespace pextor::wine_client
