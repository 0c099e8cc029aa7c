// The shell's built-in command groups and the link opener's commands.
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

// The version of the shell itself (the native host), as opposed to the application's.
inline constexpr const char* kShellVersion = "0.1.0";

// The arguments of a call as a JSON object; throws std::invalid_argument otherwise.
const Json& object_arguments(const PageCall& call);
// A required member of the arguments, with the reader's type check.
const Json& required_member(const Json& args, const std::string& key);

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
// resources, image and menu groups share one table.
class ResourceTable;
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
