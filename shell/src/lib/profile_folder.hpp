// Where the web engine keeps its profile: the user's data folder joined with
// the application identifier.
#pragma once

#include <optional>
#include <string>

namespace shell {

// `data_home` is $XDG_DATA_HOME (or empty), `home` is $HOME (or empty). The
// user's data folder is $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; no folder when neither can be determined.
std::optional<std::string> profile_folder(const std::string& data_home, const std::string& home,
                                          const std::string& identifier);

// The same, from this process's environment.
std::optional<std::string> profile_folder_from_environment(const std::string& identifier);

}  // namespace shell
