// Writing a file so that it appears whole or not at all: the content goes
// to a temporary file beside the target (the same folder, so that a rename
// moves no data: ".<name>.XXXXXX.part", hidden), is flushed to the disk,
// and then takes the target's name. A failed write (a folder that takes no
// file, a full disk, a source that cannot be read) removes the temporary
// file and leaves the target as it was, or absent; the failure's text names
// the target and the system's reason.
#pragma once

#include <string>
#include <string_view>

#include "result.hpp"

namespace shell {

// `content` as the file `target` (a path in the system's encoding).
Status write_in_place(const std::string& target, std::string_view content);

// The file `source`, copied as the file `target`.
Status copy_in_place(const std::string& source, const std::string& target);

// The pattern of the temporary name beside `target` (for mkstemp).
std::string temporary_pattern_beside(const std::string& target);

}  // namespace shell
