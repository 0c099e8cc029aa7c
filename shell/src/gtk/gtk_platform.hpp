// The platform services of the GTK backend: window queries, scripts in the
// page, the desktop's default handlers and image decoding.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "../lib/platform.hpp"

namespace shell {

// Runs `task` on the main loop's thread: at once when called there, else queued.
void run_on_main(std::function<void()> task);

class GtkPlatform final : public Platform {
 public:
  // The one window and its web view; null until they exist and after they are gone.
  void attach(const std::string& label, GtkWindow* window, WebKitWebView* view);
  void detach();

  void run_on_ui_thread(std::function<void()> task) override { run_on_main(std::move(task)); }
  std::vector<std::string> window_labels() override;
  std::optional<WindowState> window_state(const std::string& label) override;
  std::vector<MonitorInfo> monitors() override;
  std::optional<MonitorInfo> primary_monitor() override;
  std::optional<MonitorInfo> monitor_at(Point point) override;
  Point cursor_position() override;
  Status toggle_maximize(const std::string& label) override;
  std::optional<std::pair<Point, Extent>> webview_bounds(const std::string& label) override;
  void run_script(const std::string& window_label, const std::string& script) override;
  void open_url(const std::string& url, PlatformDone done) override;
  void reveal_items(const std::vector<std::string>& paths, PlatformDone done) override;
  std::optional<std::string> user_directory(const std::string& kind) override;
  Result<RgbaImage> decode_image(const std::vector<std::uint8_t>& bytes) override;

 private:
  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

// Hands `uri` to the system's default handler for its scheme (GIO), without
// waiting for the program; `done` gets the system's failure, if any.
void launch_default_handler(const std::string& uri, PlatformDone done);

}  // namespace shell
