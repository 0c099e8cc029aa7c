#include "window_settings.hpp"

namespace shell {

WindowSettings window_settings(const WindowConfig& config) {
  WindowSettings settings;
  settings.title = config.title;
  settings.client_size = {config.width, config.height};
  settings.centered = config.centered;
  settings.resizable = config.resizable;
  settings.maximizable = config.resizable && config.maximizable;
  settings.minimizable = config.minimizable;
  settings.closable = config.closable;
  settings.decorated = config.decorations;
  settings.always_on_top = config.always_on_top;
  settings.in_taskbar = !config.skip_taskbar;
  settings.shown = config.visible;
  settings.maximized = config.fullscreen || config.maximized;
  settings.focused = config.visible && config.focus;
  return settings;
}

}  // namespace shell
