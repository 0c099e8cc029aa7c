// Content type of a page file: its leading bytes first, then its extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The type that the body's leading bytes announce, if any known signature matches.
std::optional<std::string> sniff_content_type(std::string_view body);

// The type for the text after the last '.' of `path` (case-sensitive);
// "text/html" for an unknown extension or a path without '.'.
std::string content_type_for_extension(std::string_view path);

// Signature first (never for ".svg" paths), then the extension table.
std::string content_type_for(std::string_view path, std::string_view body);

}  // namespace shell
