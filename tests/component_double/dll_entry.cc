// The double as an in-process COM server: the class object that
// CoCreateInstance asks the DLL for, by the CLSID that the test prefix
// registers for the ProgID "Microsoft.XMLDOM".
#include <windows.h>

#include "double_document.h"

namespace {

// {9fc3b789-5454-485b-93d8-bc83323eb2e3}: the double's own class.
const CLSID CLSID_DoubleDocument = {0x9fc3b789, 0x5454, 0x485b, {0x93, 0xd8, 0xbc, 0x83, 0x32, 0x3e, 0xb2, 0xe3}};

// Lives as long as the DLL, which is never unloaded.
class DocumentFactory : public IClassFactory {
 public:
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
    auto* document = new component_double::DoubleDocument;
    HRESULT hr = document->QueryInterface(iid, object);
    document->Release();
    return hr;
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }
};

DocumentFactory factory;

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, CLSID_DoubleDocument)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, object);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }
