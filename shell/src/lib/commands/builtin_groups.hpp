// The shell's built-in command groups and the link opener's commands. Each
// answers a call with a value or a Failure (result.hpp); a command it does
// not have with command_not_found.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../app_context.hpp"
#include "../bridge.hpp"
#include "../permissions.hpp"
#include "../platform.hpp"

namespace shell {

std::shared_ptr<CommandGroup> make_app_info_group(const PackageInfo& package, const Identity& identity);
std::shared_ptr<CommandGroup> make_path_group(Platform& platform);
std::shared_ptr<CommandGroup> make_window_group(Platform& platform);
std::shared_ptr<CommandGroup> make_webview_group(Platform& platform);
std::shared_ptr<CommandGroup> make_tray_group();
std::shared_ptr<CommandGroup> make_opener_group(const UrlScope& scope, Platform& platform);

// Events between page and shell: listeners by event name, delivered by
// running the page-side events script's dispatcher in the listening window.
class EventGroup final : public CommandGroup {
 public:
  explicit EventGroup(Platform& platform) : platform_(platform) {}
  void call(const std::string& command, const PageCall& call, const Responder& reply) override;
  // An event raised by the shell itself (a file drop, for example).
  void emit(const std::string& event, const Json& payload, const std::string& only_window = "");

 private:
  struct Listener {
    std::string event;
    std::string window_label;
    std::uint64_t handler = 0;
  };
  Platform& platform_;
  std::mutex mutex_;
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t next_id_ = 1;
};

// Shell resources (images, menus and their items) by resource id; the
// resources, image and menu groups share one table (resource_table.hpp).
struct ResourceGroups {
  std::shared_ptr<CommandGroup> resources, image, menu;
};
ResourceGroups make_resource_groups(Platform& platform);

// Puts the shell core's built-in groups on the bridge, and the link opener's
// group when `with_opener`; returns the events group, through which the
// shell raises its own events.
std::shared_ptr<EventGroup> install_builtin_groups(Bridge& bridge, const AppContext& context, Platform& platform,
                                                   bool with_opener);

}  // namespace shell
