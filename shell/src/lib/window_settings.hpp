// What the native window is to be, decided once from the window's
// configuration: a backend sets each field with its window system's own
// calls and decides nothing of it.
#pragma once

#include <string>

#include "config.hpp"
#include "platform.hpp"

namespace shell {

struct WindowSettings {
  std::string title;
  Extent client_size;       // logical pixels: the area the web view fills
  bool centered = false;    // on its monitor's work area; else where the window system puts it
  bool resizable = true;    // by its frame
  bool maximizable = true;  // only a resizable window is
  bool minimizable = true;
  bool closable = true;
  bool decorated = true;  // title bar and frame
  bool always_on_top = false;
  bool in_taskbar = true;
  bool shown = true;       // shown once it is made
  bool maximized = false;  // shown maximized (a full-screen configuration counts as maximized)
  bool focused = true;     // brought to the front and given the focus once shown
};

WindowSettings window_settings(const WindowConfig& config);

}  // namespace shell
