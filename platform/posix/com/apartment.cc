#include "apartment.h"

#include <objbase.h>

namespace {

struct Apartment {
  int initialisations = 0;
  DWORD model = 0;
};

thread_local Apartment apartment;

}  // namespace

namespace posix_com {

bool thread_initialised() { return apartment.initialisations > 0; }

}  // namespace posix_com

WINOLEAPI CoInitializeEx(LPVOID, DWORD dwCoInit) {
  if (apartment.initialisations > 0) {
    if (apartment.model != dwCoInit) return RPC_E_CHANGED_MODE;
    ++apartment.initialisations;
    return S_FALSE;
  }
  apartment.model = dwCoInit;
  apartment.initialisations = 1;
  return S_OK;
}

void WINAPI CoUninitialize() {
  if (apartment.initialisations > 0) --apartment.initialisations;
}
