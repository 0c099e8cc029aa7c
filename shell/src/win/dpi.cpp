#include "dpi.hpp"

#include "os/windows/optional_function.hpp"

namespace shell::win {

void become_dpi_aware() {
  static const OptionalFunction<BOOL(WINAPI*)(HANDLE)> set_context(L"user32.dll", "SetProcessDpiAwarenessContext");
  if (set_context && set_context(reinterpret_cast<HANDLE>(-4) /* PER_MONITOR_AWARE_V2 */)) return;
  SetProcessDPIAware();
}

UINT monitor_dpi(HMONITOR monitor) {
  static const OptionalFunction<HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*)> get_dpi(L"shcore.dll",
                                                                                       "GetDpiForMonitor");
  UINT x = kLogicalDpi, y = kLogicalDpi;
  if (get_dpi && SUCCEEDED(get_dpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y))) return x;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLogicalDpi;
}

UINT window_dpi(HWND window) {
  static const OptionalFunction<UINT(WINAPI*)(HWND)> get_dpi(L"user32.dll", "GetDpiForWindow");
  const UINT dpi = get_dpi ? get_dpi(window) : 0;
  return dpi ? dpi : monitor_dpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

SIZE outer_size_for_client(HWND window, int width, int height) {
  const UINT dpi = window_dpi(window);
  RECT rect = {0, 0, MulDiv(width, static_cast<int>(dpi), kLogicalDpi),
               MulDiv(height, static_cast<int>(dpi), kLogicalDpi)};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  static const OptionalFunction<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)> adjust_for_dpi(
      L"user32.dll", "AdjustWindowRectExForDpi");
  if (adjust_for_dpi) adjust_for_dpi(&rect, style, FALSE, ex_style, dpi);
  else AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace shell::win
