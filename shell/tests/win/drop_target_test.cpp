// The host's drop target: files are taken and reported as a shell event;
// anything else is refused and reports nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/com_object.hpp"
#include "win/drop_target.hpp"

namespace shell::win {
namespace {

// What a drag source offers: a file list (CF_HDROP) of `paths`, or plain text.
class OfferedData final : public ComObject<IDataObject> {
 public:
  OfferedData(std::vector<std::wstring> paths, bool files)
      : ComObject(IID_IDataObject), paths_(std::move(paths)), files_(files) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    std::wstring list;
    for (const std::wstring& path : paths_) list += path + L'\0';
    list += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return files_ && format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::vector<std::wstring> paths_;
  bool files_;
};

struct Reported {
  std::string event;
  Json payload;
};

TEST(DropTarget, FilesAreTakenAndReportedWithTheirPosition) {
  std::vector<Reported> reports;
  // The desktop's client area starts at the screen's origin: positions stay as given.
  ComRef<IDropTarget> target(make_drop_target(GetDesktopWindow(), [&](const std::string& event, const Json& payload) {
    reports.push_back({event, payload});
  }));
  ComRef<IDataObject> files(new OfferedData({L"C:\\data\\caf\u00e9.txt", L"C:\\x y\\b.log"}, true));
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  ASSERT_EQ(target->DragEnter(files.get(), MK_LBUTTON, POINTL{10, 20}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_MOVE;
  ASSERT_EQ(target->DragOver(MK_LBUTTON, POINTL{30, 40}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_TRUE(reports.empty());
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->Drop(files.get(), 0, POINTL{30, 40}, &effect), S_OK);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].event, "shell://drag-drop");
  EXPECT_EQ(reports[0].payload,
            (Json{{"paths", {"C:\\data\\caf\xc3\xa9.txt", "C:\\x y\\b.log"}}, {"position", {{"x", 30}, {"y", 40}}}}));
}

TEST(DropTarget, AnythingButFilesIsRefusedAndNotReported) {
  int reports = 0;
  ComRef<IDropTarget> target(make_drop_target(GetDesktopWindow(), [&](const std::string&, const Json&) { ++reports; }));
  ComRef<IDataObject> text(new OfferedData({}, false));
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragEnter(text.get(), MK_LBUTTON, POINTL{1, 1}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->Drop(text.get(), 0, POINTL{1, 1}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(reports, 0);

  // A drag that left reports nothing when a drop arrives without a new enter.
  ComRef<IDataObject> files(new OfferedData({L"C:\\a"}, true));
  effect = DROPEFFECT_COPY;
  target->DragEnter(files.get(), MK_LBUTTON, POINTL{1, 1}, &effect);
  target->DragLeave();
  effect = DROPEFFECT_COPY;
  target->Drop(files.get(), 0, POINTL{1, 1}, &effect);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(target->DragOver(0, POINTL{1, 1}, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace shell::win
