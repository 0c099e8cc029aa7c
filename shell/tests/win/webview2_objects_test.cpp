// The COM objects the host hands to WebView2 and the translation between
// web resource requests and the page protocol: what can be tried without a
// WebView2 runtime.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>

#include "os/windows/wide_text.hpp"
#include "test_bundle.hpp"
#include "win/com_object.hpp"
#include "win/environment_options.hpp"
#include "win/web_resource.hpp"
#include "win/webview2_api.hpp"

namespace shell::win {
namespace {

// {FF85C98A-1BA7-4A6B-90C8-2B752C89E9E2}: the second options interface, which we do not offer.
constexpr IID kOptions2 = {0xff85c98a, 0x1ba7, 0x4a6b, {0x90, 0xc8, 0x2b, 0x75, 0x2c, 0x89, 0xe9, 0xe2}};

std::wstring take(LPWSTR text) {
  std::wstring copy = text ? text : L"<null>";
  CoTaskMemFree(text);
  return copy;
}

TEST(EnvironmentOptions, CarryTheArgumentsAndTheDefaults) {
  ComRef<wv2::ICoreWebView2EnvironmentOptions> options(make_environment_options(kAdditionalBrowserArguments));
  LPWSTR text = nullptr;
  ASSERT_EQ(options->get_AdditionalBrowserArguments(&text), S_OK);
  EXPECT_EQ(take(text), L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
  ASSERT_EQ(options->get_Language(&text), S_OK);
  EXPECT_EQ(take(text), L"");
  ASSERT_EQ(options->get_TargetCompatibleBrowserVersion(&text), S_OK);
  EXPECT_EQ(take(text), L"86.0.616.0");
  BOOL single_sign_on = TRUE;
  ASSERT_EQ(options->get_AllowSingleSignOnUsingOSPrimaryAccount(&single_sign_on), S_OK);
  EXPECT_FALSE(single_sign_on);

  // Each getter hands out a copy of its own: changing one leaves the next.
  ASSERT_EQ(options->put_AdditionalBrowserArguments(L"--x"), S_OK);
  ASSERT_EQ(options->get_AdditionalBrowserArguments(&text), S_OK);
  EXPECT_EQ(take(text), L"--x");

  EXPECT_EQ(options->get_AdditionalBrowserArguments(nullptr), E_POINTER);
  EXPECT_EQ(options->get_AllowSingleSignOnUsingOSPrimaryAccount(nullptr), E_POINTER);
}

TEST(EnvironmentOptions, OfferOnlyTheirOwnInterfaceAndCountReferences) {
  auto* options = make_environment_options(L"");
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(options->QueryInterface(kOptions2, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(options->QueryInterface(wv2::IID_ICoreWebView2Settings, &out), E_NOINTERFACE);
  EXPECT_EQ(options->QueryInterface(wv2::IID_ICoreWebView2EnvironmentOptions, nullptr), E_POINTER);

  ASSERT_EQ(options->QueryInterface(wv2::IID_ICoreWebView2EnvironmentOptions, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(options));
  ASSERT_EQ(options->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(options));
  // One reference from the making, two from the queries.
  EXPECT_EQ(options->AddRef(), 4u);
  EXPECT_EQ(options->Release(), 3u);
  EXPECT_EQ(options->Release(), 2u);
  EXPECT_EQ(options->Release(), 1u);
  EXPECT_EQ(options->Release(), 0u);  // deleted here
}

TEST(ComCallback, ForwardsInvokeAndAnswersForItsInterface) {
  HRESULT seen_error = S_OK;
  std::wstring seen_id;
  ComRef<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> handler(
      new ComCallback<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
          wv2::IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, [&](HRESULT error, LPCWSTR id) {
            seen_error = error;
            seen_id = id;
            return S_FALSE;
          }));
  EXPECT_EQ(handler->Invoke(E_ABORT, L"script-7"), S_FALSE);
  EXPECT_EQ(seen_error, E_ABORT);
  EXPECT_EQ(seen_id, L"script-7");

  ComRef<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> same;
  EXPECT_TRUE(handler.query(wv2::IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, same));
  EXPECT_EQ(same.get(), handler.get());
  ComRef<wv2::ICoreWebView2WebMessageReceivedEventHandler> other;
  EXPECT_FALSE(handler.query(wv2::IID_ICoreWebView2WebMessageReceivedEventHandler, other));
}

TEST(WebResource, RequestsReachThePageProtocolAsUtf8) {
  struct Case {
    const wchar_t* uri;
    const wchar_t* method;
    const char* url;
    const char* page_method;
  } cases[] = {
      {L"http://solmerand.localhost/json/history.json?day=13#top", L"GET",
       "http://solmerand.localhost/json/history.json?day=13#top", "GET"},
      {L"http://solmerand.localhost/js/main.js", L"POST", "http://solmerand.localhost/js/main.js", "POST"},
      {L"http://solmerand.localhost/caf\u00e9/\u65e5", L"", "http://solmerand.localhost/caf\xc3\xa9/\xe6\x97\xa5",
       "GET"},
  };
  for (const Case& c : cases) {
    const PageRequest request = page_request_of(c.uri, c.method);
    EXPECT_EQ(request.url, c.url);
    EXPECT_EQ(request.method, c.page_method);
  }
}

TEST(WebResource, ResponsesBecomeAHeaderTextAndABodyStream) {
  const std::string document = "<!DOCTYPE html><p>\xc3\xa9</p>";
  testing::FixtureBundle files({{"/index.html", document}, {"/js/main.js", std::string("a\0b", 3)}});
  const AssetBundle bundle = files.bundle();
  const char* origin = "http://solmerand.localhost";

  PageResponse response =
      answer_page_request(origin, page_request_of(L"http://solmerand.localhost/js/main.js", L"GET"), bundle);
  EXPECT_EQ(response_header_text(response),
            L"Access-Control-Allow-Origin: http://solmerand.localhost\nContent-Type: text/javascript\n");
  ComRef<IStream> stream(body_stream(response.body));
  ASSERT_TRUE(stream);
  char read[16] = {};
  ULONG got = 0;
  ASSERT_TRUE(SUCCEEDED(stream->Read(read, sizeof read, &got)));
  EXPECT_EQ(std::string(read, got), std::string("a\0b", 3));

  response = answer_page_request(origin, page_request_of(L"http://solmerand.localhost/missing.png", L"GET"), bundle);
  EXPECT_EQ(response_header_text(response),
            L"Access-Control-Allow-Origin: http://solmerand.localhost\nContent-Type: text/html\n");
  EXPECT_EQ(response.body, document);

  testing::FixtureBundle empty({});
  response = answer_page_request(origin, page_request_of(L"http://solmerand.localhost/x", L"GET"), empty.bundle());
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response_header_text(response),
            L"Content-Type: text/plain\nAccess-Control-Allow-Origin: http://solmerand.localhost\n");
}

}  // namespace
}  // namespace shell::win
