// The profile folder by the XDG base-directory rules.
#pragma once

#include <optional>
#include <string>

namespace shell {

// `data_home` is $XDG_DATA_HOME (or empty), `home` is $HOME (or empty). The
// user's data folder is $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; no folder when neither can be determined.
std::optional<std::string> profile_folder(const std::string& data_home, const std::string& home,
                                          const std::string& identifier);

}  // namespace shell
