// Win32 implementation of the web view host: the window, its message loop,
// and the WebView2 view inside it.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "dpi.hpp"
#include "lib/host.hpp"
#include "lib/missing_engine.hpp"
#include "native_window.hpp"
#include "os/windows/wide_text.hpp"
#include "runtime_missing_dialog.hpp"
#include "webview2_runtime.hpp"
#include "webview_pane.hpp"
#include "win_platform.hpp"

namespace shell::win {
namespace {

constexpr const wchar_t* kWindowClass = L"solmerand.window";

class WinWebViewHost final : public WebViewHost {
 public:
  PageScheme page_scheme() const override { return PageScheme::kHttpHost; }
  std::string bridge_post_function() const override { return webview2_bridge_post_function(); }

  Status start() override {
    become_dpi_aware();
    // The engine's objects and the drop target live in a single-threaded apartment.
    const HRESULT ole = OleInitialize(nullptr);
    if (FAILED(ole))
      return system_failure("failed to initialise COM: " + system_error_text(static_cast<unsigned long>(ole)));
    platform_.start();
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &WinWebViewHost::window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      return system_failure("failed to register the window class: " + system_error_text(GetLastError()));
    return {};
  }

  Result<int> run(const WindowSetup& setup) override {
    setup_ = &setup;
    // The window is made at the loop's first event, as the event loop's ready step.
    platform_.queue_on_ui_thread([this] {
      Status made;
      try {
        made = create_window();
      } catch (const std::exception& e) {  // memory: nothing may leave the message loop's dispatch
        made = system_failure(e.what());
      }
      if (!made) fail(made.failure());
    });
    MSG message;
    int status = 0;
    for (;;) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        status = static_cast<int>(message.wParam);
        break;
      }
      if (got == -1) return system_failure("the event loop failed: " + system_error_text(GetLastError()));
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    platform_.detach();
    if (failure_) return *failure_;
    return status;
  }

  Platform& platform() override { return platform_; }

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WinWebViewHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
      switch (message) {
        case WM_SIZE:
          self->fit_pane();
          return 0;
        case WM_MOVE:
          if (self->pane_) self->pane_->parent_moved();
          return 0;
        case WM_DPICHANGED: {
          // Keep the logical size on a monitor of another scale.
          const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
          SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
          return 0;
        }
        case WM_DESTROY:
          self->on_destroyed();
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  // The window, shown, then its web view, which the engine makes later.
  Status create_window() {
    const Result<std::optional<WebView2Runtime>> runtime = find_webview2_runtime(this_policy_app());
    if (!runtime) return system_failure("failed to create the web view: " + runtime.failure().text);
    if (!*runtime) {
      show_runtime_missing_dialog(missing_engine_dialog(kWebView2Download));
      return engine_missing();
    }
    Result<HWND> made = create_native_window(kWindowClass, setup_->window, this);
    if (!made) return made.failure();
    window_ = *made;
    icons_.set_on(window_);
    platform_.attach(setup_->label, window_);
    show_native_window(window_, setup_->window);
    start_pane(**runtime);
    return {};
  }

  void start_pane(const WebView2Runtime& runtime) {
    // The loader lets WEBVIEW2_USER_DATA_FOLDER (or its policy) replace the
    // folder the program passes; it does so here too.
    std::wstring profile =
        webview2_user_data_folder_override(this_policy_app()).value_or(to_wide(setup_->profile_folder));
    if (!profile.empty()) CreateDirectoryW(profile.c_str(), nullptr);

    HWND window = window_;
    const RunLater later = [this](std::function<void()> task) { platform_.queue_on_ui_thread(std::move(task)); };
    create_webview_pane(window_, runtime, profile, *setup_, later,
                        [this, window](Result<std::unique_ptr<WebViewPane>> pane) {
                          if (window_ != window) {
                            // The window was closed while the engine started.
                            if (pane) (*pane)->close();
                            return;
                          }
                          if (!pane)
                            return fail(system_failure("failed to create the web view: " + pane.failure().text));
                          pane_ = std::move(*pane);
                          platform_.attach_pane(pane_.get());
                          fit_pane();
                        });
  }

  // Ends the loop with `failure`: the window goes, or the loop stops at once without one.
  void fail(Failure failure) {
    failure_ = std::move(failure);
    if (window_) DestroyWindow(window_);
    else PostQuitMessage(0);
  }

  // The web view fills the client area and follows its size.
  void fit_pane() {
    if (!pane_ || !window_) return;
    RECT client = {};
    GetClientRect(window_, &client);
    pane_->set_bounds(client);
  }

  void on_destroyed() {
    if (pane_) {
      pane_->close();
      pane_.reset();
    }
    platform_.detach();
    window_ = nullptr;
    PostQuitMessage(0);
  }

  const WindowSetup* setup_ = nullptr;
  WinPlatform platform_;
  HWND window_ = nullptr;
  WindowIcons icons_;
  std::unique_ptr<WebViewPane> pane_;
  std::optional<Failure> failure_;
};

}  // namespace
}  // namespace shell::win

namespace shell {

std::unique_ptr<WebViewHost> make_platform_host() { return std::make_unique<win::WinWebViewHost>(); }

}  // namespace shell
