// Screen scale on Windows: the process handles DPI itself, per monitor, so
// that sizes given in logical pixels follow each monitor's scale.
#pragma once

#include <windows.h>

namespace shell::win {

// The dots per inch of a logical (unscaled) screen: 100 %.
inline constexpr int kLogicalDpi = 96;

// Declares the process aware of each monitor's DPI (the second version where
// the system has it; else the system's DPI). Called before any window exists.
void become_dpi_aware();

// The DPI of a monitor (its effective DPI where the system has that, Windows
// 8.1 on; else the screen's).
UINT monitor_dpi(HMONITOR monitor);

// The DPI a window is drawn at (GetDpiForWindow, Windows 10 1607 on; else
// its monitor's).
UINT window_dpi(HWND window);

// The outer size of `window` (with its present styles) whose client area is
// `width` x `height` logical pixels at the window's DPI.
SIZE outer_size_for_client(HWND window, int width, int height);

}  // namespace shell::win
