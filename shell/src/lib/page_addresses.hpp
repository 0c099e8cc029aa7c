// Where the page lives: the application origin an engine serves it under,
// the window's first address, and the pattern of every address under it.
// The engine decides only the form; the core spells the addresses.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// How an engine lets the program answer the page's requests.
enum class PageScheme {
  kCustom,    // a URL scheme of the program's own: "<name>://localhost" (WebKitGTK, WKWebView)
  kHttpHost,  // an http host whose requests the engine hands over: "http://<name>.localhost" (WebView2)
};

struct PageAddresses {
  std::string scheme;          // the URL scheme the engine registers or sees: "solmerand", "http"
  std::string origin;          // the application origin, without a trailing '/'
  std::string start_address;   // the window's first page
  std::string request_filter;  // every address under the origin, '*' standing for any text
};

// The addresses for `name` (the configuration's page scheme) in the engine's
// form; `page` is the window's page relative to the origin, "index.html"
// standing for the origin's root.
PageAddresses page_addresses(PageScheme form, std::string_view name, std::string_view page);

}  // namespace shell
