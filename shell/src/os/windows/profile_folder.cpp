// The profile folder on Windows: the known folder for local application data
// (AppData\Local) joined with the application identifier.
#include "lib/profile_folder.hpp"

#include <windows.h>
#include <knownfolders.h>

#include "known_folder.hpp"
#include "wide_text.hpp"

namespace shell {

std::optional<std::string> profile_folder(const std::string& identifier) {
  const std::optional<std::wstring> folder = win::known_folder(FOLDERID_LocalAppData);
  if (!folder) return std::nullopt;
  return win::to_utf8(*folder) + "\\" + identifier;
}

}  // namespace shell
