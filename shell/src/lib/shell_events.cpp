#include "shell_events.hpp"

namespace shell {

ShellEvent file_drop_event(const std::vector<std::string>& paths, Point position) {
  return {"shell://drag-drop", {{"paths", paths}, {"position", {{"x", position.x}, {"y", position.y}}}}};
}

}  // namespace shell
