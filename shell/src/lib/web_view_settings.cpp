#include "web_view_settings.hpp"

namespace shell {

WebViewSettings web_view_settings(const WindowConfig& config) {
  WebViewSettings settings;
  settings.scripts = config.page_scripts;
  settings.zoom = config.zoom_hotkeys;
  settings.host_takes_file_drops = config.file_drop_handling;
  return settings;
}

}  // namespace shell
