#include "error_info.h"

#include "com_handles.h"
#include "text_conversion.h"

void clear_error_info() { SetErrorInfo(0, nullptr); }

std::string take_error_description() {
  ComPtr<IErrorInfo> error;
  // S_FALSE: no error object was set.
  if (GetErrorInfo(0, error.put()) != S_OK || error.get() == nullptr) return std::string();
  Bstr description;
  if (FAILED(error->GetDescription(description.put()))) return std::string();
  return narrow(description.get(), description.length());
}
