#include "builtin_groups.hpp"

namespace shell {

std::shared_ptr<EventGroup> install_builtin_groups(Bridge& bridge, const AppContext& context, Platform& platform,
                                                   bool with_opener) {
  auto events = std::make_shared<EventGroup>(platform);
  ResourceGroups resources = make_resource_groups(platform);
  bridge.add_group("path", make_path_group(platform));
  bridge.add_group("event", events);
  bridge.add_group("window", make_window_group(platform));
  bridge.add_group("webview", make_webview_group(platform));
  bridge.add_group("app", make_app_info_group(context.package, context.config.identity));
  bridge.add_group("resources", resources.resources);
  bridge.add_group("image", resources.image);
  bridge.add_group("menu", resources.menu);
  bridge.add_group("tray", make_tray_group());
  if (with_opener) bridge.add_group("opener", make_opener_group(context.permissions.opener_url_scope, platform));
  return events;
}

}  // namespace shell
