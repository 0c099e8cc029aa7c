// Everything the shell needs for a run, built once on the context thread and
// read-only afterwards.
#pragma once

#include <string>
#include <vector>

#include "bundle.hpp"
#include "config.hpp"
#include "permissions.hpp"
#include "window_icon.hpp"

namespace shell {

struct PackageInfo {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
  std::string crate_name;
};

struct AppContext {
  AppConfig config;
  PermissionSet permissions;
  AssetBundle bundle;
  RgbaImage window_icon;
  PackageInfo package;
  // Scripts added to every document before its own (the global script interface).
  std::vector<std::string> document_scripts;
};

// `call_key` goes into the bridge script of the document scripts.
AppContext build_app_context(const std::string& call_key = std::string());

}  // namespace shell
