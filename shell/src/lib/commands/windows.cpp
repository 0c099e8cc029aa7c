#include <stdexcept>

#include "builtin_groups.hpp"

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

std::string target_label(const PageCall& call, const Json& args) {
  if (auto it = args.find("label"); it != args.end()) {
    if (!it->is_string()) throw std::invalid_argument("invalid label, expected a string");
    return it->get<std::string>();
  }
  return call.window_label;
}

class WindowGroup final : public CommandGroup {
 public:
  explicit WindowGroup(Platform& platform) : platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    const Json& args = object_arguments(call);
    if (command == "get_all_windows") return reply.resolve(platform_.window_labels());
    if (command == "available_monitors") {
      Json list = Json::array();
      for (const MonitorInfo& m : platform_.monitors()) list.push_back(monitor_json(m));
      return reply.resolve(list);
    }
    if (command == "primary_monitor") return reply.resolve(monitor_json(platform_.primary_monitor()));
    if (command == "cursor_position") return reply.resolve(point_json(platform_.cursor_position()));
    if (command == "monitor_from_point") {
      const Json& x = required_member(args, "x");
      const Json& y = required_member(args, "y");
      if (!x.is_number() || !y.is_number()) throw std::invalid_argument("invalid point, expected numbers x and y");
      return reply.resolve(monitor_json(platform_.monitor_at({x.get<int>(), y.get<int>()})));
    }

    const std::string label = target_label(call, args);
    if (command == "internal_toggle_maximize") {
      if (Status toggled = platform_.toggle_maximize(label); !toggled) return reply.reject(toggled.failure().text);
      return reply.resolve(nullptr);
    }
    std::optional<WindowState> state = platform_.window_state(label);
    if (!state) return reply.reject("window not found: " + label);
    const WindowState& s = *state;
    if (command == "scale_factor") return reply.resolve(s.scale_factor);
    if (command == "inner_position") return reply.resolve(point_json(s.inner_position));
    if (command == "outer_position") return reply.resolve(point_json(s.outer_position));
    if (command == "inner_size") return reply.resolve(extent_json(s.inner_size));
    if (command == "outer_size") return reply.resolve(extent_json(s.outer_size));
    if (command == "is_fullscreen") return reply.resolve(s.fullscreen);
    if (command == "is_minimized") return reply.resolve(s.minimized);
    if (command == "is_maximized") return reply.resolve(s.maximized);
    if (command == "is_focused") return reply.resolve(s.focused);
    if (command == "is_decorated") return reply.resolve(s.decorated);
    if (command == "is_resizable") return reply.resolve(s.resizable);
    if (command == "is_maximizable") return reply.resolve(s.maximizable);
    if (command == "is_minimizable") return reply.resolve(s.minimizable);
    if (command == "is_closable") return reply.resolve(s.closable);
    if (command == "is_visible") return reply.resolve(s.visible);
    if (command == "is_enabled") return reply.resolve(s.enabled);
    if (command == "is_always_on_top") return reply.resolve(s.always_on_top);
    if (command == "title") return reply.resolve(s.title);
    if (command == "theme") return reply.resolve(s.theme);
    if (command == "current_monitor") return reply.resolve(monitor_json(s.monitor));
    reply.reject("Command " + command + " not found");
  }

 private:
  Platform& platform_;
};

class WebviewGroup final : public CommandGroup {
 public:
  explicit WebviewGroup(Platform& platform) : platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    const Json& args = object_arguments(call);
    if (command == "get_all_webviews") {
      Json list = Json::array();
      for (const std::string& label : platform_.window_labels())
        list.push_back({{"label", label}, {"windowLabel", label}});
      return reply.resolve(list);
    }
    if (command == "internal_toggle_devtools")
      return reply.reject("the developer tools are turned off in this application");
    const std::string label = target_label(call, args);
    auto bounds = platform_.webview_bounds(label);
    if (!bounds) return reply.reject("webview not found: " + label);
    if (command == "webview_position") return reply.resolve(point_json(bounds->first));
    if (command == "webview_size") return reply.resolve(extent_json(bounds->second));
    reply.reject("Command " + command + " not found");
  }

 private:
  Platform& platform_;
};

class TrayGroup final : public CommandGroup {
 public:
  void call(const std::string& command, const PageCall&, const Responder& reply) override {
    if (command == "get_by_id") return reply.resolve(nullptr);
    if (command == "remove_by_id") return reply.resolve(false);
    reply.reject("tray icons are not available: this application has no tray icon support");
  }
};

}  // namespace

std::shared_ptr<CommandGroup> make_window_group(Platform& platform) { return std::make_shared<WindowGroup>(platform); }
std::shared_ptr<CommandGroup> make_webview_group(Platform& platform) {
  return std::make_shared<WebviewGroup>(platform);
}
std::shared_ptr<CommandGroup> make_tray_group() { return std::make_shared<TrayGroup>(); }

}  // namespace shell
