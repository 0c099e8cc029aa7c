#include "scenario.hpp"

#include <windows.h>
#include <knownfolders.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_state.hpp"
#include "lib/bundle.hpp"
#include "lib/page_protocol.hpp"
#include "os/windows/known_folder.hpp"
#include "os/windows/wide_text.hpp"

namespace stand_in {

using shell::win::to_utf8;
using shell::win::to_wide;
using Json = nlohmann::json;

// ---- steps -------------------------------------------------------------------

namespace {

Steps* running_steps = nullptr;

void CALLBACK tick_steps(HWND, UINT, UINT_PTR, DWORD) {
  if (running_steps) running_steps->tick();
}

}  // namespace

void Steps::add(std::string name, std::function<bool()> step, unsigned limit_ms) {
  steps_.push_back({std::move(name), std::move(step), limit_ms});
}

void Steps::start() {
  running_steps = this;
  SetTimer(nullptr, 0, 50, &tick_steps);
}

void Steps::tick() {
  // A step may run a modal loop (a dialog of the view's) that ticks again.
  if (busy_ || steps_.empty()) return;
  busy_ = true;
  Step& step = steps_.front();
  if (!started_) started_ = GetTickCount();
  bool done = step.run();
  if (!done && GetTickCount() - started_ > step.limit_ms) {
    engine().report.fail(step.name + ": not done within " + std::to_string(step.limit_ms / 1000) + " s");
    done = true;
  }
  if (done) {
    steps_.pop_front();
    started_ = 0;
  }
  busy_ = false;
}

// ---- the view's setup --------------------------------------------------------

namespace {

EngineState& E() { return engine(); }
Report& R() { return engine().report; }

std::string window_title(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return to_utf8(title);
}

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// The web view settings the window's configuration asks for, as the engine
// sees them: every property the view puts, with its value.
const std::map<std::string, BOOL> kExpectedSettings = {
    {"IsStatusBarEnabled", FALSE},   {"AreDevToolsEnabled", FALSE},       {"AreDefaultContextMenusEnabled", TRUE},
    {"IsZoomControlEnabled", FALSE}, {"IsScriptEnabled", TRUE},           {"IsWebMessageEnabled", TRUE},
    {"IsPinchZoomEnabled", FALSE},   {"IsSwipeNavigationEnabled", FALSE}, {"IsNonClientRegionSupportEnabled", TRUE},
};

// What marks each added script, in the order they must come: the bridge
// (with the call key), the link opener's functions, the events and windows
// functions, the link click handler, and last the seal of the interface.
const std::vector<std::pair<std::string, std::string>> kScriptMarks = {
    {"bridge", "Object.defineProperty(window, \"__SHELL__\""},
    {"link opener functions", "Object.defineProperty(shell, \"opener\""},
    {"events and windows functions", "Object.defineProperty(shell, \"event\""},
    {"link click handler", "window.addEventListener(\"click\""},
    {"seal", "Object.freeze(window.__SHELL__)"},
};

void check_setup() {
  R().check(E().runtime_type == 0, "runtime type: installed (0)", std::to_string(E().runtime_type));
  R().check(E().check_running_instance, "environment created with the running instance check");
  const std::wstring profile =
      shell::win::known_folder(FOLDERID_LocalAppData).value_or(L"") + L"\\org.solmerand.history";
  R().check(CompareStringOrdinal(E().user_data_folder.c_str(), -1, profile.c_str(), -1, TRUE) == CSTR_EQUAL,
            "user data folder is the profile folder", to_utf8(E().user_data_folder));
  R().check(E().browser_arguments == L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection",
            "additional browser arguments", to_utf8(E().browser_arguments));
  R().check(window_title(E().parent) == "Solmerand Zezuzi - History 2024", "controller made in the program's window",
            window_title(E().parent));
  R().check(E().visible, "controller visible");
  RECT client = {};
  GetClientRect(E().parent, &client);
  R().check(!E().bounds.empty() && same_rect(E().bounds.back(), client), "view fills the client area",
            E().bounds.empty() ? "no bounds" : rect_text(E().bounds.back()) + " for " + rect_text(client));

  std::string seen;
  for (const auto& [name, value] : E().settings) seen += name + "=" + (value ? "on " : "off ");
  R().check(E().settings == kExpectedSettings, "web view settings as configured", seen);
  std::vector<std::string> puts;
  for (const auto& [name, value] : E().controller_puts) puts.push_back(name + "=" + std::to_string(value));
  R().check(puts == std::vector<std::string>{"put_AllowExternalDrop=0"}, "external drop off, nothing else set",
            joined(puts));
  R().check(E().other_calls.empty(), "no call the view should not make", joined(E().other_calls));

  R().check(E().filters.size() == 1 && E().filters[0].first == L"http://solmerand.localhost/*" &&
                E().filters[0].second == wv2::kWebResourceContextAll,
            "one request filter: http://solmerand.localhost/* for every resource context",
            E().filters.empty() ? "none" : to_utf8(E().filters[0].first));
  R().check(E().request_handlers.size() == 1, "one request handler");
  R().check(E().message_handlers.size() == 1, "one web message handler");

  bool in_order = E().scripts.size() == kScriptMarks.size();
  std::string found;
  for (std::size_t i = 0; i < E().scripts.size(); ++i) {
    const std::string script = to_utf8(E().scripts[i]);
    std::string name = "?";
    for (const auto& [mark_name, mark] : kScriptMarks) {
      if (script.find(mark) != std::string::npos) name = mark_name;
    }
    if (i >= kScriptMarks.size() || name != kScriptMarks[i].first) in_order = false;
    found += (found.empty() ? "" : ", ") + name;
  }
  R().check(in_order, "the four added scripts and the seal, in order", found);
  R().check(E().scripts_completed_at_navigation == E().scripts.size(), "navigation after every script's completion",
            std::to_string(E().scripts_completed_at_navigation) + " of " + std::to_string(E().scripts.size()));
  R().check(E().navigations == std::vector<std::wstring>{L"http://solmerand.localhost/"},
            "one navigation, to the application origin's root",
            E().navigations.empty() ? "none" : to_utf8(E().navigations[0]));
}

// The call key, as the bridge script carries it ("var key = <JSON string>;").
std::string call_key() {
  if (E().scripts.empty()) return {};
  const std::string bridge = to_utf8(E().scripts[0]);
  const std::string mark = "var key = ";
  const std::size_t at = bridge.find(mark);
  const std::size_t end = at == std::string::npos ? at : bridge.find(';', at);
  if (end == std::string::npos) return {};
  try {
    return Json::parse(bridge.substr(at + mark.size(), end - at - mark.size())).get<std::string>();
  } catch (const std::exception&) {
    return {};
  }
}

// ---- requests ----------------------------------------------------------------

// A request filter's pattern: '*' stands for any run of characters, '?' for one.
bool pattern_matches(const wchar_t* pattern, const wchar_t* text) {
  if (*pattern == L'\0') return *text == L'\0';
  if (*pattern == L'*') return pattern_matches(pattern + 1, text) || (*text && pattern_matches(pattern, text + 1));
  if (*text && (*pattern == L'?' || *pattern == *text)) return pattern_matches(pattern + 1, text + 1);
  return false;
}

bool filtered(const std::wstring& uri) {
  for (const auto& [pattern, context] : E().filters) {
    if (context == wv2::kWebResourceContextAll && pattern_matches(pattern.c_str(), uri.c_str())) return true;
  }
  return false;
}

std::string header_text(const shell::HeaderList& headers) {
  std::string text;
  for (const auto& [name, value] : headers) text += name + ": " + value + "\n";
  return text;
}

// Raises one request as the engine does and compares the view's response
// with the page protocol's answer to the same request.
void check_request(const std::string& path, const std::string& method, const shell::AssetBundle& bundle) {
  const std::string uri = std::string(kAppOrigin) + path;
  const std::string what = method + " " + (uri.size() > 80 ? uri.substr(0, 80) + "..." : uri);
  if (!R().check(filtered(to_wide(uri)), what + ": raised (a filter matches)")) return;

  shell::PageRequest request;
  request.method = method;
  request.url = to_utf8(to_wide(uri));  // as the engine hands it over: UTF-16, back to UTF-8
  const shell::PageResponse expected = shell::answer_page_request(kAppOrigin, request, bundle);

  wv2::ICoreWebView2WebResourceResponse* response = nullptr;
  auto* args = make_request_args(to_wide(uri), to_wide(method), &response);
  HRESULT result = S_OK;
  for (auto* handler : E().request_handlers) {
    if (handler) result = handler->Invoke(E().webview, args);
  }
  args->Release();
  int status = 0;
  std::wstring reason, headers;
  std::string body;
  const bool read = response && read_response(response, &status, &reason, &headers, &body);
  if (response) response->Release();
  if (!R().check(SUCCEEDED(result) && read, what + ": answered")) return;
  const bool same = status == expected.status && to_utf8(reason) == expected.reason &&
                    to_utf8(headers) == header_text(expected.headers) && body == expected.body;
  R().check(same, what + ": the page protocol's answer, byte for byte",
            std::to_string(status) + " " + to_utf8(reason) + ", " + std::to_string(body.size()) + " bytes, headers " +
                to_utf8(headers) + " against " + std::to_string(expected.status) + " " + expected.reason + ", " +
                std::to_string(expected.body.size()) + " bytes, headers " + header_text(expected.headers));
}

void check_requests() {
  const shell::AssetBundle bundle = shell::embedded_bundle();
  for (const auto& entry : bundle.entries()) check_request(std::string(entry.key), "GET", bundle);
  // The root, a file the bundle lacks (the fallback), and paths a page or a
  // hand-typed address can make.
  const std::vector<std::string> others = {"/",
                                           "/no/such/file.txt",
                                           "/json/translate.json?x=1#top",
                                           "//json//translate.json",
                                           "/json/translate.json/",
                                           "/css/../index.html",
                                           "/../../windows/win.ini",
                                           "/..%2F..%2Fwindows%2Fwin.ini",
                                           "/%",
                                           "/%zz",
                                           "/%00",
                                           "/%C3%28",
                                           "/%E2%82%AC.txt",
                                           "/" + std::string(3000, 'a')};
  for (const std::string& path : others) check_request(path, "GET", bundle);
  check_request("/index.html", "POST", bundle);
  check_request("/index.html", "HEAD", bundle);
  // Addresses outside the application origin never reach the view.
  for (const wchar_t* outside : {L"http://solmerand.localhost.example/index.html", L"https://solmerand.localhost/",
                                 L"http://example.com/http://solmerand.localhost/", L"http://solmerand.localhost"}) {
    R().check(!filtered(outside), "not raised for " + to_utf8(outside));
  }
}

}  // namespace

// ---- page messages -----------------------------------------------------------

std::string page_call(const std::string& key, const std::string& origin, int id, const std::string& command,
                      const std::string& arguments_json) {
  // Built as text so that arguments deeper than the JSON writer's taste pass as they are.
  return "{\"key\":" + Json(key).dump() + ",\"origin\":" + Json(origin).dump() + ",\"id\":" + std::to_string(id) +
         ",\"command\":" + Json(command).dump() +
         ",\"payload\":{\"kind\":\"json\",\"data\":" + Json(arguments_json).dump() + "}}";
}

std::function<bool()> post_and_expect(const std::string& what, const std::wstring& source, const std::string& message,
                                      std::optional<Json> reply, Json* value, bool as_string) {
  struct State {
    bool posted = false;
    std::size_t replies_before = 0;
    DWORD posted_at = 0;
  };
  auto state = std::make_shared<State>();
  return [=]() {
    if (!state->posted) {
      state->posted = true;
      state->replies_before = E().posted.size();
      state->posted_at = GetTickCount();
      auto* args = make_message_args(source, to_wide(message), as_string);
      for (auto* handler : E().message_handlers) {
        if (handler) handler->Invoke(E().webview, args);
      }
      args->Release();
      return false;
    }
    const bool answered = E().posted.size() > state->replies_before;
    if (!reply) {
      // Nothing may come; a reply would come within milliseconds.
      if (!answered && GetTickCount() - state->posted_at < 1500) return false;
      R().check(!answered, what + ": nothing answered",
                answered ? to_utf8(E().posted[state->replies_before]) : std::string());
      return true;
    }
    if (!answered) return false;
    const std::string text = to_utf8(E().posted[state->replies_before]);
    Json got;
    try {
      got = Json::parse(text);
    } catch (const std::exception&) {
    }
    if (value) *value = got.is_object() && got.contains("value") ? got["value"] : Json();
    if (reply->is_object() && reply->contains("value") && (*reply)["value"] == "<any>" && got.is_object()) {
      Json relaxed = *reply;
      if (got.contains("value")) relaxed["value"] = got["value"];
      R().check(got == relaxed, what + ": " + reply->dump(), text);
    } else {
      R().check(got == *reply, what + ": " + reply->dump(), text);
    }
    R().check(E().posted.size() == state->replies_before + 1, what + ": one reply");
    return true;
  };
}

namespace {

const std::wstring kAppAddress = L"http://solmerand.localhost/";
const std::wstring kForeignAddress = L"https://example.com/page.html";

// A handler id of the page's events, as the bridge script's callbacks number them.
constexpr int kDownloadListener = 77;

void add_page_messages(Steps& steps) {
  // Built when the steps run: the key is known only after navigation.
  auto key = std::make_shared<std::string>();
  steps.add("call key", [key] {
    *key = call_key();
    R().check(key->size() == 20, "the bridge script carries a 20-character call key", *key);
    return true;
  });
  auto add = [&steps, key](const std::string& what, std::wstring source,
                           std::function<std::string(const std::string&)> make, std::optional<Json> reply,
                           Json* value = nullptr) {
    auto inner = std::make_shared<std::function<bool()>>();
    steps.add(what, [=] {
      if (!*inner) *inner = post_and_expect(what, source, make(*key), reply, value);
      return (*inner)();
    });
  };
  const std::string app = kAppOrigin;
  add(
      "granted call", kAppAddress,
      [app](const std::string& k) { return page_call(k, app, 1, "plugin:window|title", "{}"); },
      Json{{"id", 1}, {"ok", true}, {"value", "Solmerand Zezuzi - History 2024"}});
  add(
      "greet", kAppAddress, [app](const std::string& k) { return page_call(k, app, 2, "greet", R"({"name":"Ada"})"); },
      Json{{"id", 2}, {"ok", true}, {"value", "Hello, Ada! You've been greeted from C++!"}});
  add(
      "refused call", kAppAddress,
      [app](const std::string& k) { return page_call(k, app, 3, "plugin:opener|open_path", R"({"path":"C:\\"})"); },
      Json{{"id", 3}, {"ok", false}, {"value", "Command plugin:opener|open_path not allowed by ACL"}});
  add(
      "wrong key", kAppAddress,
      [app](const std::string&) { return page_call("0123456789abcdefghij", app, 4, "greet", R"({"name":"Ada"})"); },
      Json{{"id", 4}, {"ok", false}, {"value", "call refused"}});
  add(
      "malformed JSON", kAppAddress, [](const std::string& k) { return "{\"key\":\"" + k + "\",\"id\":5,"; },
      Json{{"ok", false}, {"value", "malformed page call"}});
  add(
      "arguments nested too deep", kAppAddress,
      [app](const std::string& k) {
        return page_call(k, app, 6, "greet", std::string(5000, '[') + std::string(5000, ']'));
      },
      Json{{"id", 6}, {"ok", false}, {"value", "malformed page call: arguments nested deeper than 4096 levels"}});
  // A page of another origin in the window gets no shell command of the
  // window, but the greeting.
  add(
      "another origin's page: window call", kForeignAddress,
      [](const std::string& k) { return page_call(k, "https://example.com", 7, "plugin:window|title", "{}"); },
      Json{{"id", 7}, {"ok", false}, {"value", "Command plugin:window|title not allowed by ACL"}});
  add(
      "another origin's page: greet", kForeignAddress,
      [](const std::string& k) { return page_call(k, "https://example.com", 8, "greet", R"({"name":"far"})"); },
      Json{{"id", 8}, {"ok", true}, {"value", "Hello, far! You've been greeted from C++!"}});
  // The view shows a page of another origin (a link or a script took it
  // there): the bridge script in that page carries the call key too, and the
  // page may claim the application origin in its message; what counts is the
  // address the engine reports for the view, so the window's commands stay
  // refused, and the greeting is still answered.
  steps.add("another origin's page shown", [] {
    E().source = kForeignAddress;
    return true;
  });
  add(
      "another origin's page claiming the application origin: window call", kForeignAddress,
      [app](const std::string& k) { return page_call(k, app, 21, "plugin:window|title", "{}"); },
      Json{{"id", 21}, {"ok", false}, {"value", "Command plugin:window|title not allowed by ACL"}});
  add(
      "another origin's page claiming the application origin: greet", kForeignAddress,
      [app](const std::string& k) { return page_call(k, app, 22, "greet", R"({"name":"far"})"); },
      Json{{"id", 22}, {"ok", true}, {"value", "Hello, far! You've been greeted from C++!"}});
  steps.add("back to the application's page", [] {
    E().source = kAppAddress;
    return true;
  });
  add(
      "the application's page again: window call", kAppAddress,
      [app](const std::string& k) { return page_call(k, app, 23, "plugin:window|title", "{}"); },
      Json{{"id", 23}, {"ok", true}, {"value", "Solmerand Zezuzi - History 2024"}});

  // A frame's messages reach only the handlers added on that frame
  // (ICoreWebView2Frame2's WebMessageReceived, the frame being handed over
  // by FrameCreated); the top document's handlers never see them. So the
  // engine hands a frame's call (even one of the application origin with the
  // right key) to the frames the view took by FrameCreated: none may have
  // been taken, and between the frame's message and the reply to a call the
  // top document posts after it, no other reply may come.
  auto replies_before_frame = std::make_shared<std::size_t>(0);
  steps.add("message from a frame", [replies_before_frame] {
    R().check(E().frame_handlers == 0, "message from a frame: the view takes no frame (FrameCreated)",
              std::to_string(E().frame_handlers) + " handlers");
    *replies_before_frame = E().posted.size();
    return true;
  });
  add(
      "after a frame's message: a call of the top document", kAppAddress,
      [app](const std::string& k) { return page_call(k, app, 12, "greet", R"({"name":"top"})"); },
      Json{{"id", 12}, {"ok", true}, {"value", "Hello, top! You've been greeted from C++!"}});
  steps.add("message from a frame: never answered", [replies_before_frame] {
    std::vector<std::string> ids;
    for (std::size_t i = *replies_before_frame; i < E().posted.size(); ++i) {
      Json reply;
      try {
        reply = Json::parse(to_utf8(E().posted[i]));
      } catch (const std::exception&) {
      }
      ids.push_back(reply.is_object() && reply.contains("id") ? reply["id"].dump() : "none");
    }
    R().check(ids == std::vector<std::string>{"12"},
              "message from a frame: the only reply since is the later top-document call's (id 12)", joined(ids));
    return true;
  });
  // Page script may post anything; what is no text is no call.
  steps.add("message that is no string", [inner = std::function<bool()>()]() mutable {
    if (!inner)
      inner = post_and_expect("message that is no string", kAppAddress, "{\"id\":10}",
                              Json{{"ok", false}, {"value", "malformed page call"}}, nullptr, false);
    return inner();
  });
  add(
      "listen for downloads", kAppAddress,
      [app](const std::string& k) {
        return page_call(k, app, 9, "plugin:event|listen",
                         R"({"event":"download","handler":)" + std::to_string(kDownloadListener) + "}");
      },
      Json{{"id", 9}, {"ok", true}, {"value", "<any>"}});
}

// ---- window changes ----------------------------------------------------------

void add_window_changes(Steps& steps) {
  steps.add("resize", [] {
    RECT outer = {};
    GetWindowRect(E().parent, &outer);
    const std::size_t before = E().bounds.size();
    SetWindowPos(E().parent, nullptr, 0, 0, outer.right - outer.left - 120, outer.bottom - outer.top - 90,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = {};
    GetClientRect(E().parent, &client);
    R().check(E().bounds.size() > before && same_rect(E().bounds.back(), client),
              "a resize reaches put_Bounds with the new client area",
              E().bounds.empty() ? "none" : rect_text(E().bounds.back()) + " for " + rect_text(client));
    return true;
  });
  steps.add("move", [] {
    RECT outer = {};
    GetWindowRect(E().parent, &outer);
    const int before = E().position_notices;
    const std::size_t bounds_before = E().bounds.size();
    SetWindowPos(E().parent, nullptr, outer.left + 37, outer.top + 23, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    R().check(E().position_notices > before, "a move reaches NotifyParentWindowPositionChanged",
              std::to_string(E().position_notices - before) + " notices");
    R().check(E().bounds.size() == bounds_before, "a move leaves the bounds alone");
    return true;
  });
}

}  // namespace

void add_scenario(Steps& steps) {
  steps.add("setup", [] {
    check_setup();
    return true;
  });
  steps.add("requests", [] {
    check_requests();
    return true;
  });
  add_page_messages(steps);
  add_window_changes(steps);
  add_download_cases(steps, kDownloadListener);
  steps.add("end", [] {
    R().check(E().executed_without_handler == 0, "every script run with a completion handler",
              std::to_string(E().executed_without_handler) + " without");
    R().check(E().posted_as_json == 0, "replies posted as strings only");
    R().line("scenario done: " + std::to_string(R().checks()) + " checks, " + std::to_string(R().failures()) +
             " failed");
    return true;
  });
}

}  // namespace stand_in
