// The shell's configuration: compiled in, read-only for the whole run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-domain, three labels; names the engine's profile folder
  std::string author;
};

struct WindowConfig {
  std::string label;
  bool create = true;
  std::string page;  // relative to the application origin; "index.html" stands for its root
  std::string title;
  int width = 0;  // logical pixels
  int height = 0;
  bool centered = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool file_drop_handling = true;
  bool secure_scheme = false;
  bool private_browsing = false;
  bool zoom_hotkeys = false;
  bool engine_extensions = false;
  bool page_scripts = true;
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;  // none
  bool freeze_prototype = false;
  bool global_script_interface = true;
};

struct AppConfig {
  Identity identity;
  // Names the application origin: "<page_scheme>://localhost" where the
  // engine takes a scheme of the program's own, else "http://<page_scheme>.localhost".
  std::string page_scheme;
  std::vector<WindowConfig> windows;
  SecuritySettings security;
  bool tray_icon = false;
  bool app_menu = false;
};

AppConfig make_app_config();

}  // namespace shell
