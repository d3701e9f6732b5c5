#include "error_object.h"

#include <msxml2.h>

#include "com_handles.h"

namespace component_double {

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

}  // namespace component_double
