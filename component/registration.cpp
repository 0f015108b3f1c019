// DllRegisterServer and DllUnregisterServer: the class, its programmatic id, the interface
// and the type library in the component registry, and the driver in the ASCOM profile.
//
// A 32-bit and a 64-bit build share one CLSID, each registered in its own registry view.
// CLSID and Interface keys are per view; the programmatic id and the TypeLib key are shared
// by both views, so unregistering one bitness leaves them while the other is registered.
#include <windows.h>
#include <oleauto.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <utility>

#include "class_factory.h"
#include "com_error.h"
#include "component_ports.h"
#include "module.h"
#include "pextor_h.h"
#include "platform/windows/unique_handles.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/win32_error.h"
#include "product_identity.h"
#include "registry_tree.h"
#include "type_info.h"

namespace pextor::component {

namespace {

using win::ThrowIfFailed;

#ifdef _WIN64
constexpr wchar_t kPlatform[] = L"win64";
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr wchar_t kPlatform[] = L"win32";
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif
// The standard marshaler for automation-compatible interfaces, driven by the type library.
constexpr wchar_t kTypeLibMarshaler[] = L"{00020424-0000-0000-C000-000000000046}";

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  ::StringFromGUID2(guid, text, 40);
  return text;
}

// The help string the type library gives the library (index -1) or one of its types.
std::wstring HelpString(ITypeLib& library, INT index) {
  win::UniqueBstr text;
  ThrowIfFailed(library.GetDocumentation(index, nullptr, text.put(), nullptr, nullptr),
                "Reading the type library's help strings");
  return text ? std::wstring(text.get()) : std::wstring();
}

// The version the type library declares, as the registry writes it: "<major>.<minor>" in hex.
std::wstring VersionText(ITypeLib& library) {
  win::UniqueTLibAttr attr;
  ThrowIfFailed(library.GetLibAttr(attr.put(library)), "Reading the type library's version");
  wchar_t text[16] = {};
  std::swprintf(text, std::size(text), L"%x.%x", attr->wMajorVerNum, attr->wMinorVerNum);
  return text;
}

INT IndexOfType(ITypeLib& library, REFGUID guid) {
  Microsoft::WRL::ComPtr<ITypeInfo> info;
  ThrowIfFailed(library.GetTypeInfoOfGuid(guid, &info), "Finding the class in the type library");
  UINT index = 0;
  Microsoft::WRL::ComPtr<ITypeLib> owner;
  ThrowIfFailed(info->GetContainingTypeLib(&owner, &index),
                "Finding the class in the type library");
  return static_cast<INT>(index);
}

struct Keys {
  explicit Keys(const std::wstring& version) : typeLibVersionText(version) {}
  std::wstring typeLibVersionText;
  std::wstring progId = win::ToWide(ProductIdentity::DriverID);
  std::wstring clsid = L"CLSID\\" + GuidText(CLSID_Focuser);
  std::wstring iface = L"Interface\\" + GuidText(IID__Focuser);
  std::wstring ifaceV3 = L"Interface\\" + GuidText(IID__FocuserV3);
  std::wstring ifaceV4 = L"Interface\\" + GuidText(IID__FocuserV4);
  std::wstring ifaceList = L"Interface\\" + GuidText(IID__StringList);
  std::wstring ifaceState = L"Interface\\" + GuidText(IID__StateValueCollection);
  std::wstring ifaceStateValue = L"Interface\\" + GuidText(IID__StateValue);
  std::wstring typeLib = L"TypeLib\\" + GuidText(LIBID_PEXTOR);
  std::wstring typeLibVersion = typeLib + L"\\" + typeLibVersionText;
  std::wstring typeLibPlatform = typeLibVersion + L"\\0\\" + kPlatform;
};

void RegisterClasses(RegistryWrites& registry) {
  const auto library = LoadComponentTypeLib();
  const Keys keys(VersionText(*library.Get()));
  const std::wstring path = ModulePath().wstring();
  const std::wstring folder = ModulePath().parent_path().wstring();
  const std::wstring classText =
      HelpString(*library.Get(), IndexOfType(*library.Get(), CLSID_Focuser));
  const std::wstring libraryText = HelpString(*library.Get(), -1);
  const std::wstring libid = GuidText(LIBID_PEXTOR);

  registry.WriteText(HKEY_CLASSES_ROOT, keys.clsid, L"", classText);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.clsid + L"\\InprocServer32", L"", path);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.clsid + L"\\InprocServer32", L"ThreadingModel",
                     kThreadingModel);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.clsid + L"\\ProgID", L"", keys.progId);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.clsid + L"\\TypeLib", L"", libid);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.clsid + L"\\Version", L"", keys.typeLibVersionText);

  registry.WriteText(HKEY_CLASSES_ROOT, keys.progId, L"", classText);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.progId + L"\\CLSID", L"", GuidText(CLSID_Focuser));

  registry.WriteText(HKEY_CLASSES_ROOT, keys.typeLibVersion, L"", libraryText);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.typeLibPlatform, L"", path);
  registry.WriteText(HKEY_CLASSES_ROOT, keys.typeLibVersion + L"\\FLAGS", L"", L"0");
  registry.WriteText(HKEY_CLASSES_ROOT, keys.typeLibVersion + L"\\HELPDIR", L"", folder);

  // Lets the interfaces be marshalled to other apartments through the type library.
  const std::pair<const std::wstring&, const wchar_t*> interfaces[] = {
      {keys.iface, L"_Focuser"},
      {keys.ifaceV3, L"_FocuserV3"},
      {keys.ifaceV4, L"_FocuserV4"},
      {keys.ifaceList, L"_StringList"},
      {keys.ifaceState, L"_StateValueCollection"},
      {keys.ifaceStateValue, L"_StateValue"}};
  for (const auto& [key, name] : interfaces) {
    registry.WriteText(HKEY_CLASSES_ROOT, key, L"", name);
    registry.WriteText(HKEY_CLASSES_ROOT, key + L"\\ProxyStubClsid", L"", kTypeLibMarshaler);
    registry.WriteText(HKEY_CLASSES_ROOT, key + L"\\ProxyStubClsid32", L"", kTypeLibMarshaler);
    registry.WriteText(HKEY_CLASSES_ROOT, key + L"\\TypeLib", L"", libid);
    registry.WriteText(HKEY_CLASSES_ROOT, key + L"\\TypeLib", L"Version", keys.typeLibVersionText);
  }
}

void UnregisterClasses() {
  const Keys keys(VersionText(*LoadComponentTypeLib().Get()));
  DeleteTree(HKEY_CLASSES_ROOT, keys.clsid);
  DeleteTree(HKEY_CLASSES_ROOT, keys.iface);
  DeleteTree(HKEY_CLASSES_ROOT, keys.ifaceV3);
  DeleteTree(HKEY_CLASSES_ROOT, keys.ifaceV4);
  DeleteTree(HKEY_CLASSES_ROOT, keys.ifaceList);
  DeleteTree(HKEY_CLASSES_ROOT, keys.ifaceState);
  DeleteTree(HKEY_CLASSES_ROOT, keys.ifaceStateValue);
  DeleteTree(HKEY_CLASSES_ROOT, keys.typeLibPlatform);
  // HKCR of the other view is not reachable with a view flag; its machine part is.
  if (KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + keys.clsid, kOtherView)) return;
  DeleteTree(HKEY_CLASSES_ROOT, keys.typeLib);
  DeleteTree(HKEY_CLASSES_ROOT, keys.progId);
}

// Lists the driver in the ASCOM profile so that the Chooser offers it before any object
// was ever created; each object creation repeats it.
void RegisterInProfile() {
  ComponentPorts ports;
  const auto profile = ports.CreateProfileStore();
  profile->ProfileDeviceType(ProductIdentity::DeviceType);
  profile->ProfileRegister(ProductIdentity::DriverID, ProductIdentity::Description);
}

}  // namespace

}  // namespace pextor::component

namespace pc = pextor::component;

STDAPI DllRegisterServer() {
  return pc::HResultOf(GUID_NULL, [] {
    // A registration that fails part-way takes back what it wrote: a class whose interface
    // is missing could still be created.
    pc::RegistryWrites written;
    pc::RegisterClasses(written);
    pc::RegisterInProfile();
    written.Keep();
  });
}

STDAPI DllUnregisterServer() {
  return pc::HResultOf(GUID_NULL, [] { pc::UnregisterClasses(); });
}
