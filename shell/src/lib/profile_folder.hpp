// Where the web engine keeps its profile: the user's local application data
// folder joined with the application identifier (one file per OS under os/).
#pragma once

#include <optional>
#include <string>

namespace shell {

// The folder for this user, UTF-8; no folder when the user's local data
// folder cannot be determined (the engine then uses its own default).
std::optional<std::string> profile_folder(const std::string& identifier);

}  // namespace shell
