// The reference counting that every object of the double shares, and the
// methods it leaves out.
#pragma once

#include <windows.h>

/// Implements IUnknown's counting for `Interface`; the object deletes itself
/// when the last reference goes. It starts with one reference, its creator's.
template <class Interface>
class ComObject : public Interface {
 public:
  ULONG WINAPI AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG WINAPI Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  LONG references_ = 1;
};

/// A method that the worker never calls, which the double leaves out.
#define DOUBLE_LEAVES_OUT(method, ...) \
  HRESULT WINAPI method(__VA_ARGS__) override { return E_NOTIMPL; }

/// IDispatch, which only scripts use.
#define DOUBLE_LEAVES_OUT_IDISPATCH                                              \
  DOUBLE_LEAVES_OUT(GetTypeInfoCount, UINT*)                                     \
  DOUBLE_LEAVES_OUT(GetTypeInfo, UINT, LCID, ITypeInfo**)                        \
  DOUBLE_LEAVES_OUT(GetIDsOfNames, REFIID, LPOLESTR*, UINT, LCID, DISPID*)       \
  DOUBLE_LEAVES_OUT(Invoke, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
