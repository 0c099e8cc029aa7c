// What the web view offers the page and the reader, decided once from the
// window's configuration: a backend sets each field with its engine's own
// settings where the engine has them, and decides nothing of it.
#pragma once

#include "config.hpp"

namespace shell {

struct WebViewSettings {
  bool scripts = true;                // the page's scripts run
  bool developer_tools = false;       // an inspector, by key or context menu
  bool zoom = false;                  // zoom by keys and wheel; off: the zoom level stays at 100 %
  bool pinch_zoom = false;            // zoom by touch gestures
  bool swipe_navigation = false;      // back and forward by swipe
  bool context_menu = true;           // the engine's standard context menu (without developer entries)
  bool status_bar = false;            // the engine's own status line (link targets)
  bool app_regions = true;            // CSS app-region areas act as the window's title bar
  bool engine_takes_drops = false;    // the engine opens what is dropped on it (off: the page is never replaced)
  bool host_takes_file_drops = true;  // files dropped on the window become the event file_drop_event describes
};

WebViewSettings web_view_settings(const WindowConfig& config);

}  // namespace shell
