// The user's and the system's known folders (SHGetKnownFolderPath).
#pragma once

#include <windows.h>
#include <shtypes.h>

#include <optional>
#include <string>

namespace shell::win {

// The folder's path, without a trailing '\'; nothing when the system cannot
// name it (or names it empty).
std::optional<std::wstring> known_folder(REFKNOWNFOLDERID id);

}  // namespace shell::win
