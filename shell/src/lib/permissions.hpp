// Which shell and link-opener commands page script may call, and the link
// opener's URL scope. Compiled in and read-only for the whole run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace shell {

// One granted command of a command group.
struct AllowedCommand {
  std::string group;           // "window", "opener", ...
  std::string command;         // "title", "open_url", ...
  std::string window_pattern;  // glob matched against the calling window's label
  bool local_pages_only = true;
};

// Every command a capability could grant in one group (the catalogue).
struct CommandCatalogue {
  std::string group;
  std::vector<std::string> commands;
};

struct UrlScope {
  std::vector<std::string> allow;  // URL glob patterns
  std::vector<std::string> deny;
};

struct PermissionSet {
  std::vector<AllowedCommand> allowed;
  std::vector<AllowedCommand> denied;  // none in this configuration
  std::vector<CommandCatalogue> catalogues;
  UrlScope opener_url_scope;
};

// The permission set in force: the application's one capability for window
// `main` and local pages, resolved.
PermissionSet make_permission_set();

// Glob matching: '*' any run of characters, '?' one character, everything
// else literally.
bool glob_match(std::string_view pattern, std::string_view text);

// Whether page script in window `window_label` may call `group`/`command`.
bool permits(const PermissionSet& set, std::string_view group, std::string_view command, std::string_view window_label,
             bool local_page);

// Whether `group` is a command group the permission set governs.
bool is_command_group(const PermissionSet& set, std::string_view group);

// "Command <name> not allowed by ACL" (kRefused).
Failure acl_refusal(std::string_view name);

// Whether the link opener may open `url`; a named program never matches the
// allow patterns, which name none.
bool url_in_scope(const UrlScope& scope, std::string_view url, bool names_program);

}  // namespace shell
