#include "drop_target.hpp"

#include <shellapi.h>

#include <string>
#include <vector>

#include "com_object.hpp"
#include "lib/shell_events.hpp"
#include "os/windows/wide_text.hpp"

namespace shell::win {
namespace {

FORMATETC file_list_format() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

std::vector<std::string> dropped_paths(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format = file_list_format();
  STGMEDIUM medium = {};
  if (!data || FAILED(data->GetData(&format, &medium))) return paths;
  if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      const UINT length = DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
      path.resize(length);
      paths.push_back(to_utf8(path));
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

class DropTarget final : public ComObject<IDropTarget> {
 public:
  DropTarget(HWND window, DropReport report)
      : ComObject(IID_IDropTarget), window_(window), report_(std::move(report)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format = file_list_format();
    files_ = data && data->QueryGetData(&format) == S_OK;
    return answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return answer(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    files_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    answer(effect);
    if (!files_) return S_OK;
    files_ = false;
    POINT at{point.x, point.y};
    ScreenToClient(window_, &at);
    const ShellEvent drop = file_drop_event(dropped_paths(data), {at.x, at.y});
    if (report_) report_(drop.name, drop.payload);
    return S_OK;
  }

 private:
  HRESULT answer(DWORD* effect) const {
    if (!effect) return E_INVALIDARG;
    *effect = files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

  HWND window_;
  DropReport report_;
  bool files_ = false;
};

}  // namespace

IDropTarget* make_drop_target(HWND window, DropReport report) { return new DropTarget(window, std::move(report)); }

}  // namespace shell::win
