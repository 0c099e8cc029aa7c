#include "shell_events.hpp"

namespace shell {

ShellEvent file_drop_event(const std::vector<std::string>& paths, Point position) {
  return {"shell://drag-drop", {{"paths", paths}, {"position", {{"x", position.x}, {"y", position.y}}}}};
}

ShellEvent download_event(const std::string& name, DownloadOutcome outcome, const std::string& path_or_message) {
  Json payload = {{"name", name}};
  switch (outcome) {
    case DownloadOutcome::kSaved:
      payload["outcome"] = "saved";
      payload["path"] = path_or_message;
      break;
    case DownloadOutcome::kCancelled:
      payload["outcome"] = "cancelled";
      break;
    case DownloadOutcome::kFailed:
      payload["outcome"] = "failed";
      payload["message"] = path_or_message;
      break;
  }
  return {"download", payload};
}

std::string download_folder_failure(const std::string& target, const std::string& reason) {
  return "could not write in the folder of " + target + ": " + reason;
}

std::string download_placing_failure(const std::string& target, const std::string& reason) {
  return "could not put the file in place as " + target + ": " + reason;
}

}  // namespace shell
