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

// How a download the page offered ended.
enum class DownloadOutcome { kSaved, kCancelled, kFailed };

// A download's end: "download" with the file name the page offered and the
// outcome ("saved", "cancelled", "failed"); the saved file's path (UTF-8),
// or the failure's message.
ShellEvent download_event(const std::string& name, DownloadOutcome outcome, const std::string& path_or_message = {});

// The message of a download that failed at one of the shell's own steps,
// worded alike on every platform: `target` is the path the user chose,
// `reason` the system's words for the error. No file could be made in the
// target's folder (before the engine writes):
std::string download_folder_failure(const std::string& target, const std::string& reason);
// The whole file, written under its temporary name, could not take the target's place:
std::string download_placing_failure(const std::string& target, const std::string& reason);

}  // namespace shell
