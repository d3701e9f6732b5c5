#include <cstdlib>
#include <cstring>
#include <limits>

#include <oleauto.h>

namespace {

// The length in bytes sits in front of the characters, as on Windows.
using Prefix = std::uint32_t;

char* block_of(BSTR text) { return reinterpret_cast<char*>(text) - sizeof(Prefix); }

bool fits(UINT length) {
  return length <= (std::numeric_limits<Prefix>::max() - sizeof(Prefix)) / sizeof(OLECHAR) - 1;
}

BSTR finish(char* block, UINT length) {
  Prefix bytes = static_cast<Prefix>(length * sizeof(OLECHAR));
  std::memcpy(block, &bytes, sizeof bytes);
  BSTR text = reinterpret_cast<BSTR>(block + sizeof(Prefix));
  text[length] = 0;
  return text;
}

}  // namespace

BSTR WINAPI SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (!fits(ui)) return nullptr;
  char* block = static_cast<char*>(std::malloc(sizeof(Prefix) + (ui + 1) * sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  BSTR text = finish(block, ui);
  if (strIn != nullptr) std::memcpy(text, strIn, ui * sizeof(OLECHAR));
  return text;
}

BSTR WINAPI SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  UINT length = 0;
  while (psz[length] != 0) ++length;
  return SysAllocStringLen(psz, length);
}

INT WINAPI SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (pbstr == nullptr || !fits(len)) return FALSE;
  if (*pbstr != nullptr && psz == *pbstr) {
    void* block = std::realloc(block_of(*pbstr), sizeof(Prefix) + (len + 1) * sizeof(OLECHAR));
    if (block == nullptr) return FALSE;
    *pbstr = finish(static_cast<char*>(block), len);
    return TRUE;
  }
  BSTR text = SysAllocStringLen(psz, len);
  if (text == nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = text;
  return TRUE;
}

void WINAPI SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) std::free(block_of(bstrString));
}

UINT WINAPI SysStringLen(BSTR pbstr) {
  if (pbstr == nullptr) return 0;
  Prefix bytes;
  std::memcpy(&bytes, block_of(pbstr), sizeof bytes);
  return static_cast<UINT>(bytes / sizeof(OLECHAR));
}
