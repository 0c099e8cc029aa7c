// The dialog shown when the web engine cannot be started.
#pragma once

namespace shell {

inline constexpr const char* kMissingEngineTitle = "Error";
inline constexpr const char* kEngineDownloadAddress = "https://webkitgtk.org/";
// Three paragraphs; the second carries the download address as a link
// (Pango markup: the dialog turns it into a clickable link).
inline constexpr const char* kMissingEngineMarkup =
    "Could not find the WebKitGTK web engine.\n\n"
    "Make sure it is installed or download it from <a href=\"https://webkitgtk.org/\">https://webkitgtk.org/</a>\n\n"
    "You may have it installed on another user account, but it is not available for this one.\n";

}  // namespace shell
