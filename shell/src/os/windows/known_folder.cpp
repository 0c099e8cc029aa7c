#include "known_folder.hpp"

#include <objbase.h>
#include <shlobj.h>

namespace shell::win {

std::optional<std::wstring> known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::optional<std::wstring> result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path && *path) result = path;
  CoTaskMemFree(path);
  return result;
}

}  // namespace shell::win
