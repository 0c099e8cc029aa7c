// Win32 implementation of the web view host: the window, its message loop,
// and the WebView2 view inside it.
#include <windows.h>
#include <objbase.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "dpi.hpp"
#include "lib/host.hpp"
#include "os/windows/wide_text.hpp"
#include "runtime_missing_dialog.hpp"
#include "webview2_runtime.hpp"
#include "webview_pane.hpp"
#include "win_platform.hpp"

namespace shell::win {
namespace {

constexpr const wchar_t* kWindowClass = L"solmerand.window";
constexpr WORD kIconGroup = 32512;  // the executable's icon group

HICON load_icon(int size) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

class WinWebViewHost final : public WebViewHost {
 public:
  ~WinWebViewHost() override {
    if (big_icon_) DestroyIcon(big_icon_);
    if (small_icon_) DestroyIcon(small_icon_);
  }

  std::string application_origin() const override { return webview2_application_origin(); }
  std::string bridge_post_function() const override { return webview2_bridge_post_function(); }

  void start() override {
    become_dpi_aware();
    // The engine's objects and the drop target live in a single-threaded apartment.
    const HRESULT ole = OleInitialize(nullptr);
    if (FAILED(ole)) throw HostError("failed to initialise COM: " + system_error_text(static_cast<unsigned long>(ole)));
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
      throw HostError("failed to register the window class: " + system_error_text(GetLastError()));
  }

  int run(const WindowSetup& setup) override {
    setup_ = &setup;
    // The window is made at the loop's first event, as the event loop's ready step.
    platform_.queue_on_ui_thread([this] {
      try {
        create_window();
      } catch (const std::exception& e) {
        failure_ = e.what();
        if (window_) DestroyWindow(window_);
        else PostQuitMessage(0);
      }
    });
    MSG message;
    int status = 0;
    for (;;) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        status = static_cast<int>(message.wParam);
        break;
      }
      if (got == -1) throw HostError("the event loop failed: " + system_error_text(GetLastError()));
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    platform_.detach();
    if (!failure_.empty()) throw HostError(failure_);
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

  void create_window() {
    const WindowConfig& config = *setup_->window;
    const std::optional<WebView2Runtime> runtime = find_webview2_runtime();
    if (!runtime) {
      show_runtime_missing_dialog();
      throw HostError(kEngineMissing);
    }

    DWORD style = WS_OVERLAPPEDWINDOW;
    if (!config.decorations) style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
    if (!config.resizable) style &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
    if (!config.maximizable) style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
    if (!config.minimizable) style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
    DWORD ex_style = 0;
    if (config.always_on_top) ex_style |= WS_EX_TOPMOST;
    if (config.skip_taskbar) ex_style |= WS_EX_TOOLWINDOW;

    // Placed by the system; sized once the window knows its monitor's scale.
    window_ =
        CreateWindowExW(ex_style, kWindowClass, to_wide(config.title).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw HostError("failed to create the window: " + system_error_text(GetLastError()));
    if (!config.closable) EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    const SIZE size = outer_size_for_client(window_, config.width, config.height);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE;
    int x = 0, y = 0;
    if (config.centered) {
      MONITORINFO monitor = {};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
      x = monitor.rcWork.left + ((monitor.rcWork.right - monitor.rcWork.left) - size.cx) / 2;
      y = monitor.rcWork.top + ((monitor.rcWork.bottom - monitor.rcWork.top) - size.cy) / 2;
      flags &= ~static_cast<UINT>(SWP_NOMOVE);
    }
    SetWindowPos(window_, nullptr, x, y, size.cx, size.cy, flags);

    // The icon of the executable's icon group, at the sizes the system asks for.
    big_icon_ = load_icon(GetSystemMetrics(SM_CXICON));
    small_icon_ = load_icon(GetSystemMetrics(SM_CXSMICON));
    if (big_icon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
    if (small_icon_) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));

    platform_.attach(config.label, window_);
    if (config.visible) {
      ShowWindow(window_, config.fullscreen || config.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
      UpdateWindow(window_);
      if (config.focus) SetForegroundWindow(window_);
    }

    // The loader lets WEBVIEW2_USER_DATA_FOLDER (or its policy) replace the
    // folder the program passes; it does so here too.
    std::wstring profile = webview2_user_data_folder_override().value_or(to_wide(setup_->profile_folder));
    if (!profile.empty()) CreateDirectoryW(profile.c_str(), nullptr);

    HWND window = window_;
    create_webview_pane(window_, *runtime, profile, *setup_, config.label,
                        [this, window](std::unique_ptr<WebViewPane> pane, HRESULT error) {
                          if (window_ != window) {
                            // The window was closed while the engine started.
                            if (pane) pane->close();
                            return;
                          }
                          if (!pane) {
                            failure_ = "failed to create the web view: " +
                                       system_error_text(static_cast<unsigned long>(error));
                            DestroyWindow(window_);
                            return;
                          }
                          pane_ = std::move(pane);
                          platform_.attach_pane(pane_.get());
                          fit_pane();
                        });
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
  std::unique_ptr<WebViewPane> pane_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  std::string failure_;
};

}  // namespace
}  // namespace shell::win

namespace shell {

std::unique_ptr<WebViewHost> make_platform_host() { return std::make_unique<win::WinWebViewHost>(); }

}  // namespace shell
