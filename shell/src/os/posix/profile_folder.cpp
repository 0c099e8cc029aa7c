// The profile folder on Linux: $XDG_DATA_HOME (or ~/.local/share) joined with
// the application identifier.
#include "lib/profile_folder.hpp"

#include <cstdlib>

#include "xdg_profile_folder.hpp"

namespace shell {

std::optional<std::string> profile_folder(const std::string& data_home, const std::string& home,
                                          const std::string& identifier) {
  std::string base;
  if (!data_home.empty() && data_home.front() == '/') base = data_home;
  else if (!home.empty() && home.front() == '/') base = home + "/.local/share";
  else return std::nullopt;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + identifier;
}

std::optional<std::string> profile_folder(const std::string& identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  return profile_folder(data_home ? data_home : "", home ? home : "", identifier);
}

}  // namespace shell
