#include "page_protocol.hpp"

#include "content_type.hpp"
#include "utf8.hpp"

namespace shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string requested_path_of(std::string_view origin, std::string_view url) {
  const auto cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);

  std::string_view path;
  if (url.size() >= origin.size() && url.compare(0, origin.size(), origin) == 0) path = url.substr(origin.size());

  if (!path.empty() && path.back() == '/') path.remove_suffix(1);

  std::string decoded = repair_utf8(percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

std::string bundle_key_for(std::string_view requested_path) {
  std::string key;
  std::size_t start = 0;
  while (start <= requested_path.size()) {
    std::size_t end = requested_path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = requested_path.size();
    const std::string_view segment = requested_path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key.push_back('/');
      key.append(segment);
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

PageResponse answer_page_request(std::string_view origin, const PageRequest& request, const AssetBundle& bundle) {
  const std::string path = requested_path_of(origin, request.url);
  const std::string key = bundle_key_for(path);

  const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
  for (const std::string& candidate : candidates) {
    std::optional<std::string> body = bundle.lookup(candidate);
    if (!body) continue;
    if (ends_with(candidate, ".html")) *body = repair_utf8(*body);

    PageResponse response;
    response.status = 200;
    response.reason = "OK";
    response.headers = {{"Access-Control-Allow-Origin", std::string(origin)},
                        {"Content-Type", content_type_for(path, *body)}};
    response.body = std::move(*body);
    return response;
  }

  PageResponse failure;
  failure.status = 500;
  failure.reason = "Internal Server Error";
  failure.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(origin)}};
  failure.body = "asset not found: " + path;
  return failure;
}

}  // namespace shell
