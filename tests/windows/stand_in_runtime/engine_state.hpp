// What the stand-in runtime records of the view's calls, for the scenario to
// check, and the few things it does as an engine would: completing later on
// the UI thread, raising events to the handlers the view added.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/webview2_api.hpp"

namespace stand_in {

namespace wv2 = shell::win::wv2;

// The report file the test reads: one line per check, "ok ..." or "FAIL ...".
class Report {
 public:
  void open(const std::wstring& path);
  void ok(const std::string& what);
  void fail(const std::string& what);
  void line(const std::string& text);
  // Checks `condition`; the detail says what was seen when it fails.
  bool check(bool condition, const std::string& what, const std::string& detail = "");
  int failures() const { return failures_; }
  int checks() const { return checks_; }

 private:
  std::FILE* file_ = nullptr;
  int failures_ = 0;
  int checks_ = 0;
};

// Runs `task` from the event loop of the calling (UI) thread after `delay_ms`.
void later(std::function<void()> task, UINT delay_ms = 0);

struct DownloadRecord;

// Everything the view did to the engine, in the order it happened.
struct EngineState {
  Report report;

  // Environment creation.
  int runtime_type = -1;
  bool check_running_instance = false;
  std::wstring user_data_folder;
  std::wstring browser_arguments;
  bool environment_created = false;

  // Controller.
  HWND parent = nullptr;
  bool controller_created = false;
  bool visible = false;
  std::vector<RECT> bounds;                                   // every put_Bounds
  int position_notices = 0;                                   // NotifyParentWindowPositionChanged
  std::vector<std::pair<std::string, BOOL>> controller_puts;  // other settings of the controller
  bool closed = false;

  // Web view.
  std::map<std::string, BOOL> settings;  // every put_ of the settings, by property name
  std::vector<std::string> other_calls;  // calls the view should not make (title handler, user agent, ...)
  std::vector<std::pair<std::wstring, int>> filters;
  std::vector<wv2::ICoreWebView2WebResourceRequestedEventHandler*> request_handlers;
  std::vector<wv2::ICoreWebView2WebMessageReceivedEventHandler*> message_handlers;
  std::vector<wv2::ICoreWebView2DownloadStartingEventHandler*> download_handlers;
  int frame_handlers = 0;
  std::vector<std::wstring> scripts;  // added to every document, in order
  std::size_t scripts_completed = 0;  // their completion handlers called so far
  std::size_t scripts_completed_at_navigation = 0;
  std::vector<std::wstring> navigations;
  std::wstring source;                 // the address the view shows
  std::vector<std::wstring> executed;  // ExecuteScript texts
  int executed_without_handler = 0;
  std::vector<std::wstring> posted;  // PostWebMessageAsString texts
  int posted_as_json = 0;

  wv2::ICoreWebView2Environment* environment = nullptr;
  wv2::ICoreWebView2Controller* controller = nullptr;
  wv2::ICoreWebView2* webview = nullptr;

  // Called at the first navigation: the scenario starts.
  std::function<void()> on_navigation;
};

EngineState& engine();

// The engine's objects the scenario makes itself.
wv2::ICoreWebView2Environment* make_environment();
// A request of `method` for `uri` and its event arguments; the response the
// view puts lands in `*response` (with a reference).
wv2::ICoreWebView2WebResourceRequestedEventArgs* make_request_args(const std::wstring& uri, const std::wstring& method,
                                                                   wv2::ICoreWebView2WebResourceResponse** response);
// A web message whose document is `source`, posted as `text`; `as_string`
// false for a message that is no string (postMessage of an object).
wv2::ICoreWebView2WebMessageReceivedEventArgs* make_message_args(const std::wstring& source, const std::wstring& text,
                                                                 bool as_string = true);
// Reads a response the view made: status, reason, header text and the body stream to its end.
bool read_response(wv2::ICoreWebView2WebResourceResponse* response, int* status, std::wstring* reason,
                   std::wstring* headers, std::string* body);

// One download as the engine runs it.
struct DownloadRecord {
  std::wstring uri;
  std::wstring mime_type;
  std::wstring result_path;  // the engine's suggestion, then what the view puts
  BOOL cancel = FALSE;
  BOOL handled = FALSE;
  bool deferral_taken = false;
  bool deferral_completed = false;
  wv2::DownloadState state = wv2::kDownloadInProgress;
  wv2::DownloadInterruptReason reason = wv2::kInterruptNone;
  INT64 bytes_received = 0;
  INT64 total_bytes = -1;
  int cancel_calls = 0;
  std::vector<wv2::ICoreWebView2StateChangedEventHandler*> state_handlers;
  wv2::ICoreWebView2DownloadOperation* operation = nullptr;
};

// Makes the operation and event arguments of `record` (which must outlive them).
wv2::ICoreWebView2DownloadStartingEventArgs* make_download_args(DownloadRecord* record);

}  // namespace stand_in
