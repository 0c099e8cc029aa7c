// The profile folder on Windows: the known folder for local application data
// (AppData\Local) joined with the application identifier.
#include "lib/profile_folder.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "wide_text.hpp"

namespace shell {

std::optional<std::string> profile_folder(const std::string& identifier) {
  PWSTR folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder);
  std::optional<std::string> path;
  if (SUCCEEDED(result) && folder && *folder) path = win::to_utf8(folder) + "\\" + identifier;
  CoTaskMemFree(folder);
  return path;
}

}  // namespace shell
