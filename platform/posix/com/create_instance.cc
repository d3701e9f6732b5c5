#include <cstring>

#include <objbase.h>

#include "apartment.h"
#include "installed_classes.h"

using posix_com::installed_class_count;
using posix_com::installed_classes;

WINOLEAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (lpszProgID == nullptr || lpclsid == nullptr) return E_INVALIDARG;
  for (std::size_t i = 0; i < installed_class_count; ++i) {
    if (std::strcmp(installed_classes[i].prog_id, lpszProgID) == 0) {
      *lpclsid = *installed_classes[i].clsid;
      return S_OK;
    }
  }
  return CO_E_CLASSSTRING;
}

WINOLEAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                           LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!posix_com::thread_initialised()) return CO_E_NOTINITIALIZED;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  for (std::size_t i = 0; i < installed_class_count; ++i) {
    if (*installed_classes[i].clsid == rclsid) return installed_classes[i].create(riid, ppv);
  }
  return REGDB_E_CLASSNOTREG;
}
