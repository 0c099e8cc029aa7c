#include "permissions.hpp"

#include <algorithm>

namespace shell {
namespace {

// The commands granted to window `main`, by group (the lists laid out as
// running text).
// clang-format off
const CommandCatalogue kGranted[] = {
    {"app", {"name", "identifier", "version", "shell_version", "bundle_type"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"menu",
     {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup", "create_default",
      "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled", "set_enabled", "set_accelerator",
      "is_checked", "set_checked", "set_icon", "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}},
    {"path", {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
    {"resources", {"close"}},
    {"tray",
     {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
      "set_temp_dir_path", "set_icon_as_template", "set_show_menu_on_left_click"}},
    {"webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"window",
     {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size", "outer_size",
      "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated", "is_resizable",
      "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled", "is_always_on_top", "title",
      "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors", "cursor_position", "theme",
      "internal_toggle_maximize"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
};
// clang-format on

// Commands that exist but that no capability of this application grants.
// clang-format off
const CommandCatalogue kNotGranted[] = {
    {"webview",
     {"create_webview", "create_webview_window", "set_webview_size", "set_webview_position", "set_webview_focus",
      "set_webview_zoom", "webview_close", "reparent", "print", "clear_all_browsing_data"}},
    {"window",
     {"create", "set_title", "set_size", "set_position", "set_min_size", "set_max_size", "set_resizable",
      "set_maximizable", "set_minimizable", "set_closable", "set_decorations", "set_shadow", "set_always_on_top",
      "set_always_on_bottom", "set_fullscreen", "set_focus", "set_icon", "set_skip_taskbar", "set_cursor_grab",
      "set_cursor_visible", "set_cursor_icon", "set_cursor_position", "set_ignore_cursor_events", "set_theme",
      "set_content_protected", "set_enabled", "set_progress_bar", "set_badge_count", "center", "show", "hide",
      "close", "destroy", "maximize", "unmaximize", "minimize", "unminimize", "toggle_maximize",
      "request_user_attention", "start_dragging", "start_resize_dragging"}},
    {"app", {"app_show", "app_hide", "default_window_icon", "set_app_theme"}},
    {"opener", {"open_path"}},
};
// clang-format on

}  // namespace

PermissionSet make_permission_set() {
  PermissionSet set;
  for (const CommandCatalogue& group : kGranted) {
    for (const std::string& command : group.commands) set.allowed.push_back({group.group, command, "main", true});
  }
  for (const CommandCatalogue& group : kGranted) set.catalogues.push_back(group);
  for (const CommandCatalogue& extra : kNotGranted) {
    auto it = std::find_if(set.catalogues.begin(), set.catalogues.end(),
                           [&](const CommandCatalogue& c) { return c.group == extra.group; });
    it->commands.insert(it->commands.end(), extra.commands.begin(), extra.commands.end());
  }
  set.opener_url_scope.allow = {"mailto:*", "tel:*", "http://*", "https://*"};
  return set;
}

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matcher with one backtrack point for the last '*'.
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {
bool entry_applies(const AllowedCommand& entry, std::string_view group, std::string_view command,
                   std::string_view window_label, bool local_page) {
  return entry.group == group && entry.command == command && glob_match(entry.window_pattern, window_label) &&
         (local_page || !entry.local_pages_only);
}
}  // namespace

bool permits(const PermissionSet& set, std::string_view group, std::string_view command, std::string_view window_label,
             bool local_page) {
  const auto applies = [&](const AllowedCommand& entry) {
    return entry_applies(entry, group, command, window_label, local_page);
  };
  return std::none_of(set.denied.begin(), set.denied.end(), applies) &&
         std::any_of(set.allowed.begin(), set.allowed.end(), applies);
}

bool is_command_group(const PermissionSet& set, std::string_view group) {
  return std::any_of(set.catalogues.begin(), set.catalogues.end(),
                     [&](const CommandCatalogue& c) { return c.group == group; });
}

Failure acl_refusal(std::string_view name) { return refused("Command " + std::string(name) + " not allowed by ACL"); }

bool url_in_scope(const UrlScope& scope, std::string_view url, bool names_program) {
  if (names_program) return false;
  for (const std::string& pattern : scope.deny) {
    if (glob_match(pattern, url)) return false;
  }
  return std::any_of(scope.allow.begin(), scope.allow.end(),
                     [&](const std::string& pattern) { return glob_match(pattern, url); });
}

}  // namespace shell
