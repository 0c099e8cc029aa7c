// The page protocol: how one request under the application origin becomes a
// response from the asset bundle. A pure function of (origin, request, bundle).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle.hpp"

namespace shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct PageRequest {
  std::string method;
  std::string url;
  HeaderList headers;
  std::string body;
};

struct PageResponse {
  int status = 200;
  std::string reason;
  HeaderList headers;  // in the order they are sent
  std::string body;
};

// The bundle key that a request path names: split at '/' and '\', drop empty
// and "." segments, keep ".." as it stands, join after a leading '/'.
std::string bundle_key_for(std::string_view requested_path);

// The requested path of a URL: query and fragment cut, origin stripped, one
// trailing '/' removed, percent-decoded as lossy UTF-8, "index.html" when
// empty, one leading '/' removed.
std::string requested_path_of(std::string_view origin, std::string_view url);

// Answers one request. `origin` is the application origin without a trailing
// '/', e.g. "http://solmerand.localhost". The method, headers and body of the
// request are not examined.
PageResponse answer_page_request(std::string_view origin, const PageRequest& request, const AssetBundle& bundle);

}  // namespace shell
