// Until the WebView2 view is written, creating it fails with E_NOTIMPL: with
// a runtime installed the program ends as for any failed window creation
// (status 101, the error on stderr) instead of showing an empty window.
#include "webview_pane.hpp"

namespace shell::win {

void create_webview_pane(HWND, const WebView2Runtime&, const std::wstring&, const WindowSetup&, const std::string&,
                         std::function<void(std::unique_ptr<WebViewPane> pane, HRESULT error)> done) {
  done(nullptr, E_NOTIMPL);
}

std::string webview2_application_origin() { return "http://solmerand.localhost"; }

std::string webview2_bridge_post_function() {
  return R"JS(function (receive) {
    var webview = window.chrome && window.chrome.webview;
    if (!webview) return null;
    webview.addEventListener("message", function (event) { receive(event.data); });
    return function (text) { webview.postMessage(text); };
  })JS";
}

}  // namespace shell::win
