// The COM plumbing of the stand-in runtime's objects: IUnknown for an
// interface and the earlier versions it derives from, and strings handed out
// the way WebView2 hands them out (CoTaskMemAlloc, freed by the caller).
#pragma once

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include <atomic>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

namespace stand_in {

// Answers QueryInterface for IUnknown and each of `iids` (the interface and
// the earlier versions in its chain) with this object. Made with a count of
// one; the last Release deletes it.
template <class Interface>
class Object : public Interface {
 public:
  explicit Object(std::initializer_list<IID> iids) : iids_(iids) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    bool known = IsEqualIID(riid, IID_IUnknown);
    for (const IID& iid : iids_) known = known || IsEqualIID(riid, iid);
    if (!known) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Object() = default;

 private:
  std::vector<IID> iids_;
  std::atomic<ULONG> references_{1};
};

// A copy of `text` for an out-parameter, freed by the caller with CoTaskMemFree.
inline HRESULT hand_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  std::wmemcpy(*out, text.c_str(), text.size() + 1);
  return S_OK;
}

}  // namespace stand_in
