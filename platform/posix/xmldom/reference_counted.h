// The reference counting that every object of the component shares.
#pragma once

#include <objbase.h>

namespace posix_xmldom {

/// Implements AddRef and Release for a COM object that implements
/// `Interface`: it starts with one reference and deletes itself when the last
/// one is released.
template <class Interface>
class ReferenceCounted : public Interface {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ReferenceCounted() = default;
  virtual ~ReferenceCounted() = default;

 private:
  ULONG references_ = 1;
};

}  // namespace posix_xmldom
