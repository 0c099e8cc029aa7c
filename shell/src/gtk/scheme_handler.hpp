// Serves the application origin through a custom URI scheme of WebKitGTK:
// each request becomes a plain request for the page protocol, and its
// answer the engine's response.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "lib/page_protocol.hpp"

namespace shell {

class SchemeHandler {
 public:
  using Answer = std::function<PageResponse(const PageRequest&)>;

  // Registers `scheme` (secure and CORS-enabled) on `context`.
  SchemeHandler(WebKitWebContext* context, const std::string& scheme, Answer answer);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  Answer answer_;
};

}  // namespace shell
