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

// How saving a file that the page offered as a download went: "download"
// with the file's name and the outcome; the saved file's full path, or why
// the file could not be written, in words.
enum class DownloadOutcome { kSaved, kCancelled, kFailed };
ShellEvent download_event(const std::string& name, DownloadOutcome outcome, const std::string& path_or_reason = {});

}  // namespace shell
