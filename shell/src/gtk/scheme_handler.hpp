// Serves the application origin through a custom URI scheme of WebKitGTK.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "../lib/page_protocol.hpp"

namespace shell {

inline constexpr const char* kPageScheme = "solmerand";

class SchemeHandler {
 public:
  using Answer = std::function<PageResponse(const PageRequest&)>;

  SchemeHandler(WebKitWebContext* context, Answer answer);

  // "solmerand://localhost", without a trailing '/'.
  static std::string origin();

  // The address of a configured page: "index.html" stands for the origin's root.
  std::string start_address(const std::string& page) const;

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  Answer answer_;
};

}  // namespace shell
