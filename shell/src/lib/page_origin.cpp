#include "page_origin.hpp"

namespace shell {

std::string origin_of_uri(std::string_view uri) {
  const std::size_t scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return "";
  const std::size_t host_start = scheme_end + 3;
  std::size_t host_end = uri.find_first_of("/?#", host_start);
  if (host_end == std::string_view::npos) host_end = uri.size();
  std::string origin(uri.substr(0, host_end));
  for (std::size_t i = 0; i < scheme_end; ++i) {
    if (origin[i] >= 'A' && origin[i] <= 'Z') origin[i] = static_cast<char>(origin[i] - 'A' + 'a');
  }
  return origin;
}

bool is_local_call(std::string_view app_origin, std::string_view view_address, std::string_view sender_origin) {
  return !app_origin.empty() && origin_of_uri(view_address) == app_origin && sender_origin == app_origin;
}

}  // namespace shell
