#include "com/error_info.h"

#include <oaidl.h>

#include "com/com_handles.h"
#include "platform/wide_text.h"

namespace worker::engine {

void clear_error_info() { SetErrorInfo(0, nullptr); }

std::string take_error_description(IUnknown* object, REFIID iid) {
  ComPtr<IErrorInfo> error;
  // S_FALSE: no error object was set.
  if (GetErrorInfo(0, error.put()) != S_OK || error.get() == nullptr) return std::string();
  ComPtr<ISupportErrorInfo> support;
  if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.put_void())) ||
      support->InterfaceSupportsErrorInfo(iid) != S_OK)
    return std::string();
  Bstr description;
  if (FAILED(error->GetDescription(description.put()))) return std::string();
  return platform::narrow({description.get(), description.length()});
}

}  // namespace worker::engine
