// The platform services of the Win32 backend: window queries, the hand-off
// to the UI thread, scripts in the page, the shell's default handlers and
// folders, and image decoding.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "lib/platform.hpp"

namespace shell::win {

class WebViewPane;

class WinPlatform final : public Platform {
 public:
  WinPlatform();
  ~WinPlatform() override;

  // Makes the message-only window that carries tasks to the UI thread; called
  // on the UI thread before the event loop starts.
  void start();

  // The one window and its web view; null until they exist and after they are gone.
  void attach(const std::string& label, HWND window);
  void attach_pane(WebViewPane* pane) { pane_ = pane; }
  void detach();

  void run_on_ui_thread(std::function<void()> task) override;
  // Queues `task` to the event loop even when called on the UI thread.
  void queue_on_ui_thread(std::function<void()> task);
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
  static LRESULT CALLBACK dispatch_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_queued_tasks();

  DWORD ui_thread_ = 0;
  HWND dispatcher_ = nullptr;
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;

  std::string label_;
  HWND window_ = nullptr;
  WebViewPane* pane_ = nullptr;
};

// Hands `target` (a URL or a path) to the shell's default verb in a normal
// window; the system's failure, if any. Blocks: call it off the UI thread.
Status shell_open(const std::wstring& target);

}  // namespace shell::win
