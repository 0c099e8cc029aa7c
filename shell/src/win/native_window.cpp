#include "native_window.hpp"

#include "dpi.hpp"
#include "os/windows/wide_text.hpp"

namespace shell::win {
namespace {

constexpr WORD kIconGroup = 32512;  // the executable's icon group

HICON load_icon(int size) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// Sizes the window for its client area at its monitor's scale, and centres
// it on that monitor's work area when asked.
void size_and_place(HWND window, const WindowSettings& settings) {
  const SIZE size = outer_size_for_client(window, settings.client_size.width, settings.client_size.height);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE;
  int x = 0, y = 0;
  if (settings.centered) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    x = monitor.rcWork.left + ((monitor.rcWork.right - monitor.rcWork.left) - size.cx) / 2;
    y = monitor.rcWork.top + ((monitor.rcWork.bottom - monitor.rcWork.top) - size.cy) / 2;
    flags &= ~static_cast<UINT>(SWP_NOMOVE);
  }
  SetWindowPos(window, nullptr, x, y, size.cx, size.cy, flags);
}

}  // namespace

WindowStyles window_styles(const WindowSettings& settings) {
  WindowStyles styles;
  styles.style = WS_OVERLAPPEDWINDOW;
  if (!settings.decorated) styles.style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
  if (!settings.resizable) styles.style &= ~static_cast<DWORD>(WS_THICKFRAME);
  if (!settings.maximizable) styles.style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
  if (!settings.minimizable) styles.style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
  if (settings.always_on_top) styles.ex_style |= WS_EX_TOPMOST;
  if (!settings.in_taskbar) styles.ex_style |= WS_EX_TOOLWINDOW;
  return styles;
}

Result<HWND> create_native_window(const wchar_t* window_class, const WindowSettings& settings, void* owner) {
  const WindowStyles styles = window_styles(settings);
  // Placed by the system; sized once the window knows its monitor's scale.
  HWND window =
      CreateWindowExW(styles.ex_style, window_class, to_wide(settings.title).c_str(), styles.style, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), owner);
  if (!window) return system_failure("failed to create the window: " + system_error_text(GetLastError()));
  if (!settings.closable) EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  size_and_place(window, settings);
  return window;
}

void show_native_window(HWND window, const WindowSettings& settings) {
  if (!settings.shown) return;
  ShowWindow(window, settings.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(window);
  if (settings.focused) SetForegroundWindow(window);
}

WindowIcons::~WindowIcons() {
  if (big_) DestroyIcon(big_);
  if (small_) DestroyIcon(small_);
}

void WindowIcons::set_on(HWND window) {
  big_ = load_icon(GetSystemMetrics(SM_CXICON));
  small_ = load_icon(GetSystemMetrics(SM_CXSMICON));
  if (big_) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
  if (small_) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
}

}  // namespace shell::win
