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
  // Scripts added to every document before its own (the global script
  // interface); they carry the call key and the backend's channel, so the run
  // routine adds them (make_document_scripts).
  std::vector<std::string> document_scripts;
};

AppContext build_app_context();

}  // namespace shell
