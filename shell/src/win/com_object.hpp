// The COM objects the host hands to WebView2: a reference count and
// QueryInterface for IUnknown and one interface; the callbacks forward
// Invoke to a function. (ComRef, the pointer that holds them, is in
// com_ref.hpp.)
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <functional>
#include <utility>

#include "com_ref.hpp"

namespace shell::win {

// Implements IUnknown for `Interface`, known by `iid`. Made with a count of
// one; the last Release deletes it.
template <class Interface>
class ComObject : public Interface {
 public:
  explicit ComObject(const IID& iid) : iid_(iid) {}
  virtual ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  const IID& iid_;
  std::atomic<ULONG> references_{1};
};

// A completed or event handler whose Invoke calls `function`.
template <class Interface, class... Args>
class ComCallback final : public ComObject<Interface> {
 public:
  ComCallback(const IID& iid, std::function<HRESULT(Args...)> function)
      : ComObject<Interface>(iid), function_(std::move(function)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_ ? function_(args...) : S_OK; }

 private:
  std::function<HRESULT(Args...)> function_;
};

}  // namespace shell::win
