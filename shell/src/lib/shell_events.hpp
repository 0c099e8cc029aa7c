// The events the shell itself raises to the page, as the page receives them
// (a listener gets the payload; see EventGroup::emit).
#pragma once

#include <string>
#include <vector>

#include "bridge.hpp"
#include "platform.hpp"

namespace shell {

struct ShellEvent {
  std::string name;
  Json payload;
};

// Files dropped on the window: "shell://drag-drop" with their paths (UTF-8,
// in drop order) and where they were dropped, in physical pixels of the
// window's client area.
ShellEvent file_drop_event(const std::vector<std::string>& paths, Point position);

}  // namespace shell
