// The double as an in-process COM server: the class objects that
// CoCreateInstance asks the DLL for, by the CLSIDs that the test prefix
// registers for the ProgIDs "Microsoft.XMLDOM",
// "Msxml2.FreeThreadedDOMDocument" and "Msxml2.XSLTemplate".
#include <windows.h>

#include "double_document.h"
#include "double_xslt.h"

namespace {

// {9fc3b789-5454-485b-93d8-bc83323eb2e3}: the double's own document class.
const CLSID CLSID_DoubleDocument = {0x9fc3b789, 0x5454, 0x485b, {0x93, 0xd8, 0xbc, 0x83, 0x32, 0x3e, 0xb2, 0xe3}};
// {4c4d4c0e-7d3a-4f7b-9a35-0e5b1f6f2a61}: its free-threaded document class.
const CLSID CLSID_DoubleFreeThreadedDocument = {
    0x4c4d4c0e, 0x7d3a, 0x4f7b, {0x9a, 0x35, 0x0e, 0x5b, 0x1f, 0x6f, 0x2a, 0x61}};
// {b0f3e1d2-51c4-4e8a-8f0d-6a2c9d7e4b13}: its XSLT template class.
const CLSID CLSID_DoubleTemplate = {0xb0f3e1d2, 0x51c4, 0x4e8a, {0x8f, 0x0d, 0x6a, 0x2c, 0x9d, 0x7e, 0x4b, 0x13}};

// Makes one class's objects; lives as long as the DLL, which is never
// unloaded.
class Factory : public IClassFactory {
 public:
  using Make = IUnknown* (*)();
  explicit Factory(Make make) : make_(make) {}

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

  HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IUnknown* made = make_();
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

 private:
  Make make_;
};

Factory documents([]() -> IUnknown* { return static_cast<IXMLDOMDocument*>(new component_double::DoubleDocument); });
Factory free_threaded_documents(
    []() -> IUnknown* { return static_cast<IXMLDOMDocument*>(new component_double::DoubleDocument(true)); });
Factory templates([]() -> IUnknown* { return static_cast<IXSLTemplate*>(new component_double::DoubleTemplate); });

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (IsEqualCLSID(clsid, CLSID_DoubleDocument)) return documents.QueryInterface(iid, object);
  if (IsEqualCLSID(clsid, CLSID_DoubleFreeThreadedDocument)) return free_threaded_documents.QueryInterface(iid, object);
  if (IsEqualCLSID(clsid, CLSID_DoubleTemplate)) return templates.QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }
