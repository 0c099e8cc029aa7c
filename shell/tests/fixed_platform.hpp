// A platform that answers from a fixed state and records what it is asked to
// do: the stand-in for the window system in the command groups' tests and
// the bridge's fuzz target.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/platform.hpp"

namespace shell {

class FixedPlatform final : public Platform {
 public:
  std::vector<std::string> window_labels() override { return {"main"}; }
  std::optional<WindowState> window_state(const std::string& label) override {
    if (label != "main") return std::nullopt;
    WindowState state;
    state.title = "Solmerand Zezuzi - History 2024";
    state.inner_size = {1024, 768};
    state.outer_size = {1024, 800};
    state.inner_position = {10, 42};
    state.theme = "light";
    return state;
  }
  std::vector<MonitorInfo> monitors() override { return {monitor()}; }
  std::optional<MonitorInfo> primary_monitor() override { return monitor(); }
  std::optional<MonitorInfo> monitor_at(Point) override { return monitor(); }
  Point cursor_position() override { return {5, 6}; }
  Status toggle_maximize(const std::string& label) override {
    toggled.push_back(label);
    if (label != "main") return window_not_found(label);
    return {};
  }
  std::optional<std::pair<Point, Extent>> webview_bounds(const std::string&) override {
    return std::make_pair(Point{0, 0}, Extent{1024, 768});
  }
  void run_on_ui_thread(std::function<void()> task) override { task(); }
  void run_script(const std::string& window_label, const std::string& script) override {
    scripts.emplace_back(window_label, script);
  }
  void open_url(const std::string& url, PlatformDone done) override {
    opened.push_back(url);
    done({});
  }
  void reveal_items(const std::vector<std::string>& paths, PlatformDone done) override {
    revealed.insert(revealed.end(), paths.begin(), paths.end());
    done({});
  }
  std::optional<std::string> user_directory(const std::string& kind) override {
    if (kind == "home") return std::string("/home/reader");
    return "/home/reader/." + kind;
  }
  Result<RgbaImage> decode_image(const std::vector<std::uint8_t>&) override { return invalid_argument("not an image"); }

  std::vector<std::string> toggled, opened, revealed;
  std::vector<std::pair<std::string, std::string>> scripts;  // window label, script

 private:
  static MonitorInfo monitor() { return {"Virtual-1", {0, 0}, {1280, 1024}, 1.0, {0, 0}, {1280, 1024}}; }
};

}  // namespace shell
