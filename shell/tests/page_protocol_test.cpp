#include <gtest/gtest.h>

#include <map>
#include <string>

#include "lib/content_type.hpp"
#include "lib/page_protocol.hpp"
#include "test_bundle.hpp"

namespace shell {
namespace {

using testing::FixtureBundle;

constexpr const char* kOrigin = "http://solmerand.localhost";

// The fixture's files by key, so a case can name which one it expects.
const std::map<std::string, std::string> kFiles = {
    {"/index.html", "<!DOCTYPE html><html><body>viewer</body></html>"},
    {"/json/history.json", "\r\n[{\"id\":\"1\"}]"},
    {"/js/main.js", "window.main = 1;"},
    {"/styles.css", "body { margin: 0 }"},
    {"/favicon.ico", std::string("\x00\x00\x01\x00\x01\x00", 6) + "icon"},
    {"/fonts/CenturyGothic.ttf", std::string("\x00\x01\x00\x00\x00\x0F", 6) + "font"},
    {"/images/a.png", "\x89PNG\r\n\x1A\npixels"},
    {"/about.html", "<p>about</p>"},
    {"/guide/index.html", "<TITLE>guide</TITLE>"},
    {"/pic.svg", "<!DOCTYPE html >not really html"},
    {"/notes.txt", "  <p>looks like html</p>"},
    {"/data.bin", "\x01\x02"},
    {"/readme", "plain words"},
    {"/page.html", "<B>page</B>"},
    {"/a b/ü.json", "{}"},
};

class PageProtocol : public ::testing::Test {
 protected:
  PageProtocol() : fixture_(std::vector<std::pair<std::string, std::string>>(kFiles.begin(), kFiles.end())) {
    fixture_.add_raw("/json/broken.json", "this is no brotli stream");
    fixture_.add_raw("/page", "\x8b\x00\x80garbage");
    std::string truncated = testing::brotli_compress(std::string(5000, 'x') + "tail");
    truncated.resize(truncated.size() - 3);
    fixture_.add_raw("/cut.js", truncated);
    bundle_ = fixture_.bundle();
  }

  PageResponse get(const std::string& url, const std::string& method = "GET", const std::string& body = "") {
    PageRequest request{method, url, {{"Accept", "*/*"}}, body};
    return answer_page_request(kOrigin, request, bundle_);
  }

  static std::string header(const PageResponse& r, const std::string& name) {
    for (const auto& [n, v] : r.headers)
      if (n == name) return v;
    return "<none>";
  }

  FixtureBundle fixture_;
  AssetBundle bundle_;
};

struct Case {
  std::string path;  // after the origin
  std::string file;  // key of the file whose bytes are the body
  std::string type;
};

TEST_F(PageProtocol, AnswersEveryRequestFromTheFallbackChain) {
  const Case cases[] = {
      // The root and the document itself.
      {"", "/index.html", "text/html"},
      {"/", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/index", "/index.html", "text/html"},  // second key: + ".html"
      // Query and fragment are cut, undecoded.
      {"/json/history.json?day=13#top", "/json/history.json", "application/json"},
      {"/json/history.json#top?day=13", "/json/history.json", "application/json"},
      // Spellings of the same key.
      {"/json/history.json/", "/json/history.json", "application/json"},
      {"/json//history.json", "/json/history.json", "application/json"},
      {"/json/./history.json", "/json/history.json", "application/json"},
      {"/json/%68istory.json", "/json/history.json", "application/json"},
      {"/json%2Fhistory.json", "/json/history.json", "application/json"},
      {"/json\\history.json", "/json/history.json", "application/json"},
      // Only one trailing '/' is cut: the type then comes from "json/", no known extension.
      {"/./json/history.json//", "/json/history.json", "text/html"},
      {"/a%20b/%C3%BC.json", "/a b/ü.json", "application/json"},
      // Case matters, ".." is not resolved, a folder is no file.
      {"/JSON/history.json", "/index.html", "text/html"},
      {"/x/../json/history.json", "/index.html", "text/html"},
      {"/json", "/index.html", "text/html"},
      {"/json/history.json%3Fday=1", "/index.html", "text/html"},
      {"/%FF%FE", "/index.html", "text/html"},
      {"/100%", "/index.html", "text/html"},
      {"/100%zz", "/index.html", "text/html"},
      // A missing file gets the document: its signature beats the extension.
      {"/js/missing.js", "/index.html", "text/html"},
      {"/images/missing.png", "/index.html", "text/html"},
      // Second and third keys of the chain.
      {"/about", "/about.html", "text/html"},
      {"/guide", "/guide/index.html", "text/html"},
      {"/guide/", "/guide/index.html", "text/html"},
      // Types: signatures first, then the extension table.
      {"/js/main.js", "/js/main.js", "text/javascript"},
      {"/styles.css", "/styles.css", "text/css"},
      {"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"/fonts/CenturyGothic.ttf", "/fonts/CenturyGothic.ttf", "application/font-sfnt"},
      {"/images/a.png", "/images/a.png", "image/png"},
      {"/pic.svg", "/pic.svg", "image/svg+xml"},  // no sniffing for .svg
      {"/notes.txt", "/notes.txt", "text/html"},  // HTML signature after blanks
      {"/data.bin", "/data.bin", "application/octet-stream"},
      {"/readme", "/readme", "text/html"},  // no '.' at all
      // An undecodable stream counts as absent; the chain goes on.
      {"/json/broken.json", "/index.html", "text/html"},
      {"/page", "/page.html", "text/html"},
      {"/cut.js", "/index.html", "text/html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("request path: " + c.path);
    const PageResponse r = get(std::string(kOrigin) + c.path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "OK");
    EXPECT_EQ(r.body, kFiles.at(c.file));
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[0].first, "Access-Control-Allow-Origin");
    EXPECT_EQ(r.headers[0].second, kOrigin);
    EXPECT_EQ(r.headers[1].first, "Content-Type");
    EXPECT_EQ(r.headers[1].second, c.type);
  }
}

TEST_F(PageProtocol, AUrlOutsideTheOriginNamesTheRoot) {
  for (const char* url : {"http://other.localhost/json/history.json", "file:///json/history.json", ""}) {
    SCOPED_TRACE(url);
    const PageResponse r = get(url);
    EXPECT_EQ(r.body, kFiles.at("/index.html"));
  }
}

TEST_F(PageProtocol, IgnoresMethodHeadersAndBody) {
  const PageResponse get_response = get(std::string(kOrigin) + "/js/main.js");
  const PageResponse post_response = get(std::string(kOrigin) + "/js/main.js", "POST", "a=1");
  EXPECT_EQ(post_response.status, get_response.status);
  EXPECT_EQ(post_response.headers, get_response.headers);
  EXPECT_EQ(post_response.body, get_response.body);
}

TEST(PageProtocolHtml, RepairsInvalidUtf8InDocumentsOnly) {
  const std::string broken = "<p>caf\xC3 \xFF end</p>";
  FixtureBundle fixture({{"/index.html", broken}, {"/data.json", broken}});
  const AssetBundle bundle = fixture.bundle();
  PageResponse html = answer_page_request(kOrigin, {"GET", std::string(kOrigin) + "/", {}, ""}, bundle);
  EXPECT_EQ(html.body, "<p>caf\xEF\xBF\xBD \xEF\xBF\xBD end</p>");
  PageResponse json = answer_page_request(kOrigin, {"GET", std::string(kOrigin) + "/data.json", {}, ""}, bundle);
  EXPECT_EQ(json.body, broken);  // sent exactly as stored
}

TEST(PageProtocolFailure, ABundleWithoutTheDocumentAnswers500) {
  FixtureBundle fixture(std::vector<std::pair<std::string, std::string>>{{"/js/main.js", "x"}});
  const AssetBundle bundle = fixture.bundle();
  const std::pair<std::string, std::string> cases[] = {
      {"/x", "asset not found: x"},
      {"/", "asset not found: index.html"},
      {"/js/missing.js?v=1", "asset not found: js/missing.js"},
  };
  for (const auto& [path, body] : cases) {
    SCOPED_TRACE(path);
    const PageResponse r = answer_page_request(kOrigin, {"GET", std::string(kOrigin) + path, {}, ""}, bundle);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.reason, "Internal Server Error");
    const HeaderList expected = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", kOrigin}};
    EXPECT_EQ(r.headers, expected);
    EXPECT_EQ(r.body, body);
  }
}

TEST(PageProtocolPaths, FormsBundleKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "/index.html"},
      {"a//b", "/a/b"},
      {"a/./b", "/a/b"},
      {"a/../b", "/a/../b"},
      {"a\\b", "/a/b"},
      {"", "/"},
      {"/", "/"},
      {".", "/"},
      {"./..", "/.."},
      {"a/b/", "/a/b"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(bundle_key_for(path), key) << path;
}

TEST(ContentTypeSniffing, RecognisesHtmlPrefixesOnlyBeforeABlankOrBracket) {
  const std::pair<const char*, const char*> cases[] = {
      {"<!doctype html>", "text/html"},
      {"\n\t <html lang=en>", "text/html"},
      {"<br>", "text/html"},
      {"<!-- c -->", "text/html"},
      {"<p>x", "text/html"},
      {"<body\n>", nullptr},
      {"<bold>", nullptr},
      {"<a", nullptr},
      {"x<html>", nullptr},
      {"{\"a\":1}", nullptr},
  };
  for (const auto& [body, type] : cases) {
    const auto sniffed = sniff_content_type(body);
    if (type) {
      EXPECT_EQ(sniffed.value_or("<none>"), type) << body;
    } else {
      EXPECT_FALSE(sniffed.has_value()) << body;
    }
  }
}

}  // namespace
}  // namespace shell
