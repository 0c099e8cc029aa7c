// Test fixture: a WebView2 client library whose environment creation is
// accepted and never completes, as with an engine that is slow to start. The
// program's window then stands without a view, so that the window itself can
// be examined and closed under Wine, which has no WebView2 runtime.
#include <windows.h>
#include <unknwn.h>

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool, int, LPCWSTR, IUnknown*, IUnknown* handler) {
  if (handler) handler->AddRef();  // kept, never called
  return S_OK;
}
