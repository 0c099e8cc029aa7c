// libFuzzer target: arbitrary bytes as the part of a request URL after the
// application origin. The protocol must never crash, always answer with a
// file of the bundle, and form only well-shaped bundle keys.
#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/page_protocol.hpp"

namespace {

constexpr const char* kOrigin = "http://solmerand.localhost";

struct Fixture {
  std::vector<std::pair<std::string, std::string>> files = {
      {"/index.html", "<!DOCTYPE html><p>doc</p>"},
      {"/json/history.json", "[]"},
      {"/a/index.html", "<p>a</p>"},
      {"/b.html", "\xff<p>b</p>"},
  };
  std::vector<std::string> stored;
  shell::AssetBundle bundle;

  Fixture() {
    std::vector<shell::BundleEntry> entries;
    stored.reserve(files.size());
    for (const auto& [key, content] : files) {
      std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
      size_t size = out.size();
      BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, content.size(),
                            reinterpret_cast<const uint8_t*>(content.data()), &size,
                            reinterpret_cast<uint8_t*>(out.data()));
      out.resize(size);
      stored.push_back(out);
      entries.push_back({key, reinterpret_cast<const uint8_t*>(stored.back().data()), stored.back().size()});
    }
    bundle = shell::AssetBundle(std::move(entries));
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Fixture fixture;
  const std::string tail(reinterpret_cast<const char*>(data), size);

  const std::string path = shell::requested_path_of(kOrigin, std::string(kOrigin) + tail);
  const std::string key = shell::bundle_key_for(path);
  check(!key.empty() && key[0] == '/');
  check(key == "/" || key.find("//") == std::string::npos);
  check(key.find("/./") == std::string::npos && key.find('\\') == std::string::npos);
  check(key.size() < 2 || key.back() != '/');

  shell::PageRequest request{"GET", std::string(kOrigin) + tail, {}, ""};
  const shell::PageResponse response = shell::answer_page_request(kOrigin, request, fixture.bundle);
  check(response.status == 200);
  check(response.headers.size() == 2);
  return 0;
}
