// The program's top-level Win32 window as the core's window settings say:
// its styles, its size in logical pixels at its monitor's scale, its place,
// the executable's icon and how it is shown.
#pragma once

#include <windows.h>

#include "lib/result.hpp"
#include "lib/window_settings.hpp"

namespace shell::win {

struct WindowStyles {
  DWORD style = 0;
  DWORD ex_style = 0;
};

// The styles that give a window `settings`' frame and buttons.
WindowStyles window_styles(const WindowSettings& settings);

// Creates a window of the registered class `window_class` with `settings`
// (`owner` is handed to WM_NCCREATE), placed by the system, then sized to
// its client size at its monitor's scale and centred when asked; not shown.
Result<HWND> create_native_window(const wchar_t* window_class, const WindowSettings& settings, void* owner);

// Shows the window as `settings` say: normal or maximized, to the front.
void show_native_window(HWND window, const WindowSettings& settings);

// The icon of the executable's icon group on a window, at the sizes the
// system asks for; destroyed with this.
class WindowIcons {
 public:
  WindowIcons() = default;
  ~WindowIcons();
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;

  void set_on(HWND window);

 private:
  HICON big_ = nullptr;
  HICON small_ = nullptr;
};

}  // namespace shell::win
