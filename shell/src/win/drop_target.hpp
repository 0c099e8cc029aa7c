// The host's own drop target: files dropped on the window neither open in
// the page nor replace it; each drop is reported to the page as the shell
// event "shell://drag-drop" with the paths and the position.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>

#include "lib/bridge.hpp"

namespace shell::win {

using DropReport = std::function<void(const std::string& event, const Json& payload)>;

// A drop target for `window` that reports each drop of files as the core's
// file_drop_event (positions in its client area, physical pixels); returned
// with a reference count of one.
IDropTarget* make_drop_target(HWND window, DropReport report);

}  // namespace shell::win
