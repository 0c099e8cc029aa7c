#include "arguments.hpp"
#include "builtin_groups.hpp"
#include "command_table.hpp"

namespace shell {
namespace {

Json point_json(Point p) { return {{"x", p.x}, {"y", p.y}}; }
Json extent_json(Extent e) { return {{"width", e.width}, {"height", e.height}}; }

Json monitor_json(const std::optional<MonitorInfo>& monitor) {
  if (!monitor) return nullptr;
  return {{"name", monitor->name},
          {"position", point_json(monitor->position)},
          {"size", extent_json(monitor->size)},
          {"scaleFactor", monitor->scale_factor},
          {"workArea", {{"position", point_json(monitor->work_position)}, {"size", extent_json(monitor->work_size)}}}};
}

// The window a command is about: "label", else the calling window.
Result<std::string> target_label(const PageCall& call, const Json& args) {
  if (auto it = args.find("label"); it != args.end()) {
    if (!it->is_string()) return invalid_argument("invalid label, expected a string");
    return it->get<std::string>();
  }
  return call.window_label;
}

// The commands about the screen rather than one window.
using ScreenQuery = Result<Json> (*)(Platform& platform, const Json& args);
const CommandTable<ScreenQuery> kScreenQueries = {
    {"get_all_windows", [](Platform& platform, const Json&) -> Result<Json> { return platform.window_labels(); }},
    {"available_monitors",
     [](Platform& platform, const Json&) -> Result<Json> {
       Json list = Json::array();
       for (const MonitorInfo& m : platform.monitors()) list.push_back(monitor_json(m));
       return list;
     }},
    {"primary_monitor",
     [](Platform& platform, const Json&) -> Result<Json> { return monitor_json(platform.primary_monitor()); }},
    {"cursor_position",
     [](Platform& platform, const Json&) -> Result<Json> { return point_json(platform.cursor_position()); }},
    {"monitor_from_point",
     [](Platform& platform, const Json& args) -> Result<Json> {
       Result<const Json&> x = required_member(args, "x");
       if (!x) return x.failure();
       Result<const Json&> y = required_member(args, "y");
       if (!y) return y.failure();
       if (!x->is_number() || !y->is_number()) return invalid_argument("invalid point, expected numbers x and y");
       return monitor_json(platform.monitor_at({x->get<int>(), y->get<int>()}));
     }},
};

// The commands that read one window's state.
using StateQuery = Json (*)(const WindowState& state);
const CommandTable<StateQuery> kStateQueries = {
    {"scale_factor", [](const WindowState& s) -> Json { return s.scale_factor; }},
    {"inner_position", [](const WindowState& s) { return point_json(s.inner_position); }},
    {"outer_position", [](const WindowState& s) { return point_json(s.outer_position); }},
    {"inner_size", [](const WindowState& s) { return extent_json(s.inner_size); }},
    {"outer_size", [](const WindowState& s) { return extent_json(s.outer_size); }},
    {"is_fullscreen", [](const WindowState& s) -> Json { return s.fullscreen; }},
    {"is_minimized", [](const WindowState& s) -> Json { return s.minimized; }},
    {"is_maximized", [](const WindowState& s) -> Json { return s.maximized; }},
    {"is_focused", [](const WindowState& s) -> Json { return s.focused; }},
    {"is_decorated", [](const WindowState& s) -> Json { return s.decorated; }},
    {"is_resizable", [](const WindowState& s) -> Json { return s.resizable; }},
    {"is_maximizable", [](const WindowState& s) -> Json { return s.maximizable; }},
    {"is_minimizable", [](const WindowState& s) -> Json { return s.minimizable; }},
    {"is_closable", [](const WindowState& s) -> Json { return s.closable; }},
    {"is_visible", [](const WindowState& s) -> Json { return s.visible; }},
    {"is_enabled", [](const WindowState& s) -> Json { return s.enabled; }},
    {"is_always_on_top", [](const WindowState& s) -> Json { return s.always_on_top; }},
    {"title", [](const WindowState& s) -> Json { return s.title; }},
    {"theme", [](const WindowState& s) -> Json { return s.theme; }},
    {"current_monitor", [](const WindowState& s) { return monitor_json(s.monitor); }},
};

class WindowGroup final : public CommandGroup {
 public:
  explicit WindowGroup(Platform& platform) : platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    if (const ScreenQuery* query = kScreenQueries.find(command)) return reply.answer((*query)(platform_, *args));

    Result<std::string> label = target_label(call, *args);
    if (!label) return reply.reject(label.failure());
    if (command == "internal_toggle_maximize") {
      const Status toggled = platform_.toggle_maximize(*label);
      if (!toggled) return reply.reject(toggled.failure());
      return reply.resolve(nullptr);
    }
    std::optional<WindowState> state = platform_.window_state(*label);
    if (!state) return reply.reject(window_not_found(*label));
    if (const StateQuery* query = kStateQueries.find(command)) return reply.resolve((*query)(*state));
    reply.reject(command_not_found(command));
  }

 private:
  Platform& platform_;
};

class WebviewGroup final : public CommandGroup {
 public:
  explicit WebviewGroup(Platform& platform) : platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    if (command == "get_all_webviews") {
      Json list = Json::array();
      for (const std::string& label : platform_.window_labels())
        list.push_back({{"label", label}, {"windowLabel", label}});
      return reply.resolve(list);
    }
    if (command == "internal_toggle_devtools")
      return reply.reject(unsupported("the developer tools are turned off in this application"));
    Result<std::string> label = target_label(call, *args);
    if (!label) return reply.reject(label.failure());
    auto bounds = platform_.webview_bounds(*label);
    if (!bounds) return reply.reject(not_found("webview not found: " + *label));
    if (command == "webview_position") return reply.resolve(point_json(bounds->first));
    if (command == "webview_size") return reply.resolve(extent_json(bounds->second));
    reply.reject(command_not_found(command));
  }

 private:
  Platform& platform_;
};

class TrayGroup final : public CommandGroup {
 public:
  void call(const std::string& command, const PageCall&, const Responder& reply) override {
    if (command == "get_by_id") return reply.resolve(nullptr);
    if (command == "remove_by_id") return reply.resolve(false);
    reply.reject(unsupported("tray icons are not available: this application has no tray icon support"));
  }
};

}  // namespace

std::shared_ptr<CommandGroup> make_window_group(Platform& platform) { return std::make_shared<WindowGroup>(platform); }
std::shared_ptr<CommandGroup> make_webview_group(Platform& platform) {
  return std::make_shared<WebviewGroup>(platform);
}
std::shared_ptr<CommandGroup> make_tray_group() { return std::make_shared<TrayGroup>(); }

}  // namespace shell
