// Which page a call comes from: origins of addresses, and whether a call is
// from a page of the application's own origin (a "local" page).
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The origin (scheme "://" host [":" port]) of an absolute URI, scheme in
// lower case; empty when it has none.
std::string origin_of_uri(std::string_view uri);

// A call is local when the web view shows a document of the application
// origin (`view_address`, as the engine reports it) and the sending
// document says it is of that origin too (`sender_origin`, read by the
// bridge script before any page script runs): so a frame of another origin,
// or a sandboxed one ("null"), inside the local page is not local.
bool is_local_call(std::string_view app_origin, std::string_view view_address, std::string_view sender_origin);

}  // namespace shell
