// What the built-in command groups ask of the window system, the web engine
// and the desktop. The platform backend implements it; the core decides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "result.hpp"
#include "window_icon.hpp"

namespace shell {

struct Point {
  int x = 0;
  int y = 0;
};

struct Extent {
  int width = 0;
  int height = 0;
};

struct MonitorInfo {
  std::string name;
  Point position;  // physical pixels
  Extent size;
  double scale_factor = 1.0;
  Point work_position;
  Extent work_size;
};

// A window's state; positions and sizes in physical pixels.
struct WindowState {
  Point inner_position, outer_position;
  Extent inner_size, outer_size;
  bool fullscreen = false, minimized = false, maximized = false, focused = false, decorated = true, resizable = true,
       maximizable = true, minimizable = true, closable = true, visible = true, enabled = true, always_on_top = false;
  std::string title;
  std::string theme;  // "light" or "dark"
  double scale_factor = 1.0;
  std::optional<MonitorInfo> monitor;
};

// Finishes an asynchronous platform action: success, or the system's failure.
using PlatformDone = std::function<void(Status)>;

// "window not found: <label>": no window of that label.
inline Failure window_not_found(const std::string& label) { return not_found("window not found: " + label); }

class Platform {
 public:
  virtual ~Platform() = default;

  // Runs `task` on the window system's thread (the UI thread): at once when
  // called there, else queued to its event loop. Safe to call from any thread.
  virtual void run_on_ui_thread(std::function<void()> task) = 0;

  virtual std::vector<std::string> window_labels() = 0;
  virtual std::optional<WindowState> window_state(const std::string& label) = 0;
  virtual std::vector<MonitorInfo> monitors() = 0;
  virtual std::optional<MonitorInfo> primary_monitor() = 0;
  virtual std::optional<MonitorInfo> monitor_at(Point point) = 0;
  virtual Point cursor_position() = 0;
  // Maximizes the window or restores it (nothing to do for a window that
  // cannot be resized); window_not_found without such a window.
  virtual Status toggle_maximize(const std::string& label) = 0;
  // The web view's position in its window and its size, physical pixels.
  virtual std::optional<std::pair<Point, Extent>> webview_bounds(const std::string& label) = 0;

  // Runs a script in the window's current document.
  virtual void run_script(const std::string& window_label, const std::string& script) = 0;

  // Hands the URL to the system's default handler without waiting for it.
  virtual void open_url(const std::string& url, PlatformDone done) = 0;
  // Shows the items in the system's file manager, selected in their folders.
  virtual void reveal_items(const std::vector<std::string>& paths, PlatformDone done) = 0;

  // The user's folder of a kind ("data", "cache", "config", "home", "document", ...).
  virtual std::optional<std::string> user_directory(const std::string& kind) = 0;
  // Decodes an encoded image (PNG, JPEG, ...) to RGBA.
  virtual Result<RgbaImage> decode_image(const std::vector<std::uint8_t>& bytes) = 0;
};

}  // namespace shell
