// The one smart pointer for COM interfaces in the Windows backend: it holds
// one reference and releases it when it goes out of scope.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace shell::win {

// Releases an interface pointer when it goes out of scope.
template <class Interface>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller owns (what a creating call hands out).
  explicit ComRef(Interface* adopted) : pointer_(adopted) {}
  // Takes a reference of its own to a pointer the caller only borrows (an
  // event's arguments, a completion handler's result).
  static ComRef retain(Interface* borrowed) {
    if (borrowed) borrowed->AddRef();
    return ComRef(borrowed);
  }
  ~ComRef() { reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }

  void reset() {
    if (pointer_) pointer_->Release();
    pointer_ = nullptr;
  }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For out-parameters: releases what it held and hands out its slot.
  Interface** put() {
    reset();
    return &pointer_;
  }
  // Queries `iid` of this pointer into `other`; false when it is not offered.
  template <class Other>
  bool query(const IID& iid, ComRef<Other>& other) const {
    return pointer_ && SUCCEEDED(pointer_->QueryInterface(iid, reinterpret_cast<void**>(other.put()))) && other;
  }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace shell::win
