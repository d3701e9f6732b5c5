#include "replace_file_fault.h"

#include <windows.h>

#include <cstring>

namespace component_double {

namespace {

enum class Leaves { nothing_moved, earlier_at_backup, earlier_gone };

struct Fault {
  DWORD error = 0;
  Leaves leaves = Leaves::nothing_moved;
  int failures_left = 0;
  DWORD move_error = 0;
};

Fault fault;

using ReplaceFunction = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID);
using MoveFunction = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);

bool ends_with(const wchar_t* text, const wchar_t* end) {
  std::size_t length = std::wcslen(text), end_length = std::wcslen(end);
  return length >= end_length && std::wcscmp(text + length - end_length, end) == 0;
}

BOOL WINAPI failing_replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                            LPVOID reserved) {
  if (fault.failures_left == 0) return ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
  --fault.failures_left;
  if (fault.leaves == Leaves::earlier_at_backup && backup != nullptr) {
    MoveFileExW(replaced, backup, MOVEFILE_REPLACE_EXISTING);
  } else if (fault.leaves == Leaves::earlier_gone) {
    DeleteFileW(replaced);
  }
  SetLastError(fault.error);
  return FALSE;
}

BOOL WINAPI failing_move(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (fault.move_error != 0 && ends_with(from, L".plendrow-new")) {
    SetLastError(fault.move_error);
    return FALSE;
  }
  return MoveFileExW(from, to, flags);
}

// Points the program's import of `function` from kernel32 at `replacement`,
// through the import tables that the PE format lays down.
bool redirect_import(const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
       ++module) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "kernel32.dll") != 0 ||
        module->OriginalFirstThunk == 0)
      continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) != 0) continue;
      DWORD protection;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection))
        return false;
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return true;
    }
  }
  return false;
}

std::wstring attribute(const std::wstring& text, std::size_t tag, const std::wstring& name) {
  std::size_t end = text.find(L"?>", tag);
  std::wstring key = L" " + name + L"=\"";
  std::size_t at = text.find(key, tag);
  if (at == std::wstring::npos || at > end) return std::wstring();
  at += key.size();
  return text.substr(at, text.find(L'"', at) - at);
}

}  // namespace

bool arrange_replace_fault(const std::wstring& style) {
  std::size_t tag = style.find(L"<?double-replace-file");
  if (tag == std::wstring::npos) return true;
  fault.error = std::wcstoul(attribute(style, tag, L"error").c_str(), nullptr, 10);
  std::wstring leaves = attribute(style, tag, L"leaves");
  fault.leaves = leaves == L"earlier-at-backup" ? Leaves::earlier_at_backup
                 : leaves == L"earlier-gone"    ? Leaves::earlier_gone
                                                : Leaves::nothing_moved;
  std::wstring times = attribute(style, tag, L"times");
  fault.failures_left = times.empty() ? 1 : static_cast<int>(std::wcstol(times.c_str(), nullptr, 10));
  fault.move_error = std::wcstoul(attribute(style, tag, L"moves-fail").c_str(), nullptr, 10);
  return redirect_import("ReplaceFileW", reinterpret_cast<void*>(&failing_replace)) &&
         redirect_import("MoveFileExW", reinterpret_cast<void*>(&failing_move));
}

}  // namespace component_double
