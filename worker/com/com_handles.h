// Owners for the COM values that the worker obtains: interface pointers,
// BSTRs and VARIANTs.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

namespace worker::engine {

/// Holds one reference to a COM interface and releases it.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  /// For a call that stores a new reference.
  void** put_void() {
    reset();
    return reinterpret_cast<void**>(&pointer_);
  }
  Interface** put() {
    reset();
    return &pointer_;
  }
  void reset() {
    if (pointer_ != nullptr) pointer_->Release();
    pointer_ = nullptr;
  }

 private:
  Interface* pointer_ = nullptr;
};

/// Owns a BSTR, which may be null (an empty text).
class Bstr {
 public:
  Bstr() = default;
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return text_; }
  UINT length() const { return SysStringLen(text_); }
  BSTR* put() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }

 private:
  BSTR text_ = nullptr;
};

/// Owns a VARIANT and clears it.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  VARIANT& get() { return value_; }

 private:
  VARIANT value_;
};

}  // namespace worker::engine
