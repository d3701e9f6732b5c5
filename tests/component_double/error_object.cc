#include "error_object.h"

#include <msxml2.h>

#include "com/com_handles.h"
#include "com_object.h"

namespace component_double {

using worker::engine::ComPtr;

// The component's way of saying why, which leaves parseError as it was.
HRESULT fail_with(const std::wstring& description) {
  ComPtr<ICreateErrorInfo> create;
  if (SUCCEEDED(CreateErrorInfo(create.put()))) {
    create->SetGUID(IID_IXMLDOMDocument);
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    ComPtr<IErrorInfo> error;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, error.put_void()))) SetErrorInfo(0, error.get());
  }
  return E_FAIL;
}

namespace {

// A separate object, as the component's are: asked for by QueryInterface and
// answering for the interfaces of the object that made it.
class ErrorInfoSupport : public ComObject<ISupportErrorInfo> {
 public:
  ErrorInfoSupport(std::initializer_list<IID> iids, bool vouches) : iids_(iids), vouches_(vouches) {}
  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISupportErrorInfo)) {
      *object = static_cast<ISupportErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT WINAPI InterfaceSupportsErrorInfo(REFIID iid) override {
    if (!vouches_) return S_FALSE;
    for (const IID& ours : iids_) {
      if (IsEqualIID(iid, ours)) return S_OK;
    }
    return S_FALSE;
  }

 private:
  std::vector<IID> iids_;
  bool vouches_;
};

}  // namespace

ISupportErrorInfo* error_info_support(std::initializer_list<IID> iids, bool vouches) {
  return new ErrorInfoSupport(iids, vouches);
}

}  // namespace component_double
