#include "page_addresses.hpp"

namespace shell {

PageAddresses page_addresses(PageScheme form, std::string_view name, std::string_view page) {
  PageAddresses addresses;
  if (form == PageScheme::kCustom) {
    addresses.scheme = std::string(name);
    addresses.origin = std::string(name) + "://localhost";
  } else {
    addresses.scheme = "http";
    addresses.origin = "http://" + std::string(name) + ".localhost";
  }
  addresses.start_address = addresses.origin + "/" + (page == "index.html" ? std::string() : std::string(page));
  addresses.request_filter = addresses.origin + "/*";
  return addresses;
}

}  // namespace shell
