// The stand-in runtime's COM objects: environment, controller, web view and
// settings, the web resource request and response, the web message, and the
// download. Each records what the view does with it in the engine state and
// completes asynchronously where the engine does.
#include <windows.h>
#include <shlwapi.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine_state.hpp"
#include "os/windows/wide_text.hpp"
#include "stand_in_object.hpp"

namespace stand_in {

using shell::win::to_utf8;

// ---- report and the UI thread ------------------------------------------------

void Report::open(const std::wstring& path) { file_ = _wfopen(path.c_str(), L"ab"); }

void Report::line(const std::string& text) {
  if (!file_) return;
  std::fputs((text + "\n").c_str(), file_);
  std::fflush(file_);
}

void Report::ok(const std::string& what) {
  ++checks_;
  line("ok " + what);
}

void Report::fail(const std::string& what) {
  ++checks_;
  ++failures_;
  line("FAIL " + what);
}

bool Report::check(bool condition, const std::string& what, const std::string& detail) {
  if (condition) ok(what);
  else fail(what + (detail.empty() ? "" : ": " + detail));
  return condition;
}

namespace {

std::map<UINT_PTR, std::function<void()>>& pending_tasks() {
  static std::map<UINT_PTR, std::function<void()>> tasks;
  return tasks;
}

void CALLBACK run_task(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto& tasks = pending_tasks();
  auto it = tasks.find(id);
  if (it == tasks.end()) return;
  std::function<void()> task = std::move(it->second);
  tasks.erase(it);
  task();
}

}  // namespace

void later(std::function<void()> task, UINT delay_ms) {
  const UINT_PTR id = SetTimer(nullptr, 0, delay_ms, &run_task);
  if (id) pending_tasks()[id] = std::move(task);
}

EngineState& engine() {
  static EngineState state;
  return state;
}

namespace {

EngineState& E() { return engine(); }

// ---- settings ----------------------------------------------------------------

class Settings final : public Object<wv2::ICoreWebView2Settings9> {
 public:
  Settings()
      : Object({wv2::IID_ICoreWebView2Settings, wv2::IID_ICoreWebView2Settings5, wv2::IID_ICoreWebView2Settings6,
                wv2::IID_ICoreWebView2Settings9}) {}

#define STAND_IN_FLAG(Name)                                    \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override { \
    if (!value) return E_POINTER;                              \
    auto it = E().settings.find(#Name);                        \
    *value = it == E().settings.end() ? FALSE : it->second;    \
    return S_OK;                                               \
  }                                                            \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {  \
    E().settings[#Name] = value ? TRUE : FALSE;                \
    return S_OK;                                               \
  }
  STAND_IN_FLAG(IsScriptEnabled)
  STAND_IN_FLAG(IsWebMessageEnabled)
  STAND_IN_FLAG(AreDefaultScriptDialogsEnabled)
  STAND_IN_FLAG(IsStatusBarEnabled)
  STAND_IN_FLAG(AreDevToolsEnabled)
  STAND_IN_FLAG(AreDefaultContextMenusEnabled)
  STAND_IN_FLAG(AreHostObjectsAllowed)
  STAND_IN_FLAG(IsZoomControlEnabled)
  STAND_IN_FLAG(IsBuiltInErrorPageEnabled)
  STAND_IN_FLAG(AreBrowserAcceleratorKeysEnabled)
  STAND_IN_FLAG(IsPasswordAutosaveEnabled)
  STAND_IN_FLAG(IsGeneralAutofillEnabled)
  STAND_IN_FLAG(IsPinchZoomEnabled)
  STAND_IN_FLAG(IsSwipeNavigationEnabled)
  STAND_IN_FLAG(IsReputationCheckingRequired)
  STAND_IN_FLAG(IsNonClientRegionSupportEnabled)
#undef STAND_IN_FLAG

  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override { return hand_out(L"StandIn/1.0", value); }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR) override {
    E().other_calls.push_back("put_UserAgent");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HiddenPdfToolbarItems(int* items) override {
    if (!items) return E_POINTER;
    *items = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HiddenPdfToolbarItems(int) override {
    E().other_calls.push_back("put_HiddenPdfToolbarItems");
    return S_OK;
  }
};

// ---- web resource request and response ---------------------------------------

class Request final : public Object<wv2::ICoreWebView2WebResourceRequest> {
 public:
  Request(std::wstring uri, std::wstring method)
      : Object({wv2::IID_ICoreWebView2WebResourceRequest}), uri_(std::move(uri)), method_(std::move(method)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return hand_out(method_, method); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (!content) return E_POINTER;
    *content = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(IUnknown**) override { return E_NOTIMPL; }

 private:
  std::wstring uri_, method_;
};

class Response final : public Object<wv2::ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, std::wstring reason, std::wstring headers)
      : Object({wv2::IID_ICoreWebView2WebResourceResponse}),
        content_(content),
        status_(status),
        reason_(std::move(reason)),
        headers_(std::move(headers)) {
    if (content_) content_->AddRef();
  }
  ~Response() override {
    if (content_) content_->Release();
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    if (!content) return E_POINTER;
    *content = content_;
    if (content_) content_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  // The headers as the text they were made from (the stand-in offers no header object).
  HRESULT STDMETHODCALLTYPE get_Headers(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    if (!status) return E_POINTER;
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override { return hand_out(reason_, reason); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) override { return E_NOTIMPL; }

  const std::wstring& header_text() const { return headers_; }

 private:
  IStream* content_;
  int status_;
  std::wstring reason_, headers_;
};

class RequestArgs final : public Object<wv2::ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  RequestArgs(Request* request, wv2::ICoreWebView2WebResourceResponse** response)
      : Object({wv2::IID_ICoreWebView2WebResourceRequestedEventArgs}), request_(request), response_(response) {}
  ~RequestArgs() override { request_->Release(); }
  HRESULT STDMETHODCALLTYPE get_Request(wv2::ICoreWebView2WebResourceRequest** request) override {
    if (!request) return E_POINTER;
    request_->AddRef();
    *request = request_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(wv2::ICoreWebView2WebResourceResponse** response) override {
    if (!response) return E_POINTER;
    *response = *response_;
    if (*response) (*response)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(wv2::ICoreWebView2WebResourceResponse* response) override {
    if (response) response->AddRef();
    if (*response_) (*response_)->Release();
    *response_ = response;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(wv2::WebResourceContext* context) override {
    if (!context) return E_POINTER;
    *context = wv2::kWebResourceContextAll;
    return S_OK;
  }

 private:
  Request* request_;
  wv2::ICoreWebView2WebResourceResponse** response_;
};

// ---- web message -------------------------------------------------------------

class MessageArgs final : public Object<wv2::ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::wstring source, std::wstring text, bool as_string)
      : Object({wv2::IID_ICoreWebView2WebMessageReceivedEventArgs}),
        source_(std::move(source)),
        text_(std::move(text)),
        as_string_(as_string) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return hand_out(source_, uri); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    // A string message is a JSON string literal here; others are their JSON.
    if (!as_string_) return hand_out(text_, json);
    std::wstring literal = L"\"";
    for (wchar_t c : text_) {
      if (c == L'"' || c == L'\\') literal += L'\\';
      literal += c;
    }
    return hand_out(literal + L"\"", json);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    if (!text) return E_POINTER;
    if (!as_string_) {
      *text = nullptr;
      return E_INVALIDARG;  // as the engine answers for a message that is no string
    }
    return hand_out(text_, text);
  }

 private:
  std::wstring source_, text_;
  bool as_string_;
};

// ---- downloads ---------------------------------------------------------------

class Deferral final : public Object<wv2::ICoreWebView2Deferral> {
 public:
  explicit Deferral(DownloadRecord* record) : Object({wv2::IID_ICoreWebView2Deferral}), record_(record) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (record_->deferral_completed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record_->deferral_completed = true;
    return S_OK;
  }

 private:
  DownloadRecord* record_;
};

class DownloadOperation final : public Object<wv2::ICoreWebView2DownloadOperation> {
 public:
  explicit DownloadOperation(DownloadRecord* record)
      : Object({wv2::IID_ICoreWebView2DownloadOperation}), record_(record) {}
  ~DownloadOperation() override {
    for (auto* handler : record_->state_handlers) handler->Release();
    record_->state_handlers.clear();
  }

  HRESULT STDMETHODCALLTYPE add_BytesReceivedChanged(IUnknown*, wv2::EventRegistrationToken* token) override {
    return token ? S_OK : E_POINTER;
  }
  HRESULT STDMETHODCALLTYPE remove_BytesReceivedChanged(wv2::EventRegistrationToken) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE add_EstimatedEndTimeChanged(IUnknown*, wv2::EventRegistrationToken* token) override {
    return token ? S_OK : E_POINTER;
  }
  HRESULT STDMETHODCALLTYPE remove_EstimatedEndTimeChanged(wv2::EventRegistrationToken) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE add_StateChanged(wv2::ICoreWebView2StateChangedEventHandler* handler,
                                             wv2::EventRegistrationToken* token) override {
    if (!handler || !token) return E_POINTER;
    handler->AddRef();
    record_->state_handlers.push_back(handler);
    token->value = static_cast<std::int64_t>(record_->state_handlers.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(wv2::EventRegistrationToken token) override {
    const auto index = static_cast<std::size_t>(token.value);
    if (index == 0 || index > record_->state_handlers.size() || !record_->state_handlers[index - 1])
      return E_INVALIDARG;
    record_->state_handlers[index - 1]->Release();
    record_->state_handlers[index - 1] = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(record_->uri, uri); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* disposition) override { return hand_out(L"", disposition); }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* mime_type) override { return hand_out(record_->mime_type, mime_type); }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* total) override {
    if (!total) return E_POINTER;
    *total = record_->total_bytes;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* received) override {
    if (!received) return E_POINTER;
    *received = record_->bytes_received;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* end_time) override { return hand_out(L"", end_time); }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return hand_out(record_->result_path, path); }
  HRESULT STDMETHODCALLTYPE get_State(wv2::DownloadState* state) override {
    if (!state) return E_POINTER;
    *state = record_->state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(wv2::DownloadInterruptReason* reason) override {
    if (!reason) return E_POINTER;
    *reason = record_->reason;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    ++record_->cancel_calls;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* can_resume) override {
    if (!can_resume) return E_POINTER;
    *can_resume = FALSE;
    return S_OK;
  }

 private:
  DownloadRecord* record_;
};

class DownloadArgs final : public Object<wv2::ICoreWebView2DownloadStartingEventArgs> {
 public:
  explicit DownloadArgs(DownloadRecord* record)
      : Object({wv2::IID_ICoreWebView2DownloadStartingEventArgs}), record_(record) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(wv2::ICoreWebView2DownloadOperation** download) override {
    if (!download) return E_POINTER;
    record_->operation->AddRef();
    *download = record_->operation;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
    if (!cancel) return E_POINTER;
    *cancel = record_->cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    record_->cancel = cancel;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return hand_out(record_->result_path, path); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    if (!path) return E_INVALIDARG;
    record_->result_path = path;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    if (!handled) return E_POINTER;
    *handled = record_->handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    record_->handled = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(wv2::ICoreWebView2Deferral** deferral) override {
    if (!deferral) return E_POINTER;
    if (record_->deferral_taken) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record_->deferral_taken = true;
    *deferral = new Deferral(record_);
    return S_OK;
  }

 private:
  DownloadRecord* record_;
};

// ---- web view ----------------------------------------------------------------

template <class Handler>
HRESULT keep_handler(std::vector<Handler*>& list, Handler* handler, wv2::EventRegistrationToken* token) {
  if (!handler || !token) return E_POINTER;
  handler->AddRef();
  list.push_back(handler);
  token->value = static_cast<std::int64_t>(list.size());
  return S_OK;
}

template <class Handler>
HRESULT drop_handler(std::vector<Handler*>& list, wv2::EventRegistrationToken token) {
  const auto index = static_cast<std::size_t>(token.value);
  if (index == 0 || index > list.size() || !list[index - 1]) return E_INVALIDARG;
  list[index - 1]->Release();
  list[index - 1] = nullptr;
  return S_OK;
}

class WebView final : public Object<wv2::ICoreWebView2_4> {
 public:
  WebView()
      : Object({wv2::IID_ICoreWebView2, wv2::IID_ICoreWebView2_2, wv2::IID_ICoreWebView2_3, wv2::IID_ICoreWebView2_4}) {
  }

  HRESULT STDMETHODCALLTYPE get_Settings(wv2::ICoreWebView2Settings** settings) override {
    if (!settings) return E_POINTER;
    *settings = new Settings();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return hand_out(E().source, uri); }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (!uri) return E_INVALIDARG;
    E().navigations.emplace_back(uri);
    if (E().navigations.size() == 1) {
      E().scripts_completed_at_navigation = E().scripts_completed;
      E().source = uri;
      if (E().on_navigation) later(E().on_navigation);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) override { return unexpected("NavigateToString"); }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_SourceChanged(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    E().scripts.emplace_back(script);
    if (!handler) return S_OK;
    handler->AddRef();
    const std::wstring id = std::to_wstring(E().scripts.size());
    later([handler, id] {
      ++E().scripts_completed;
      handler->Invoke(S_OK, id.c_str());
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) override {
    return unexpected("RemoveScriptToExecuteOnDocumentCreated");
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          wv2::ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    E().executed.emplace_back(script);
    if (!handler) {
      ++E().executed_without_handler;
      return S_OK;
    }
    handler->AddRef();
    later([handler] {
      handler->Invoke(S_OK, L"null");
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CapturePreview(int, IStream*, IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reload() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR) override {
    ++E().posted_as_json;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    if (!text) return E_INVALIDARG;
    E().posted.emplace_back(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(wv2::ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   wv2::EventRegistrationToken* token) override {
    return keep_handler(E().message_handlers, handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(wv2::EventRegistrationToken token) override {
    return drop_handler(E().message_handlers, token);
  }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, IUnknown*) override {
    return unexpected("CallDevToolsProtocolMethod");
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override {
    if (!id) return E_POINTER;
    *id = GetCurrentProcessId();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR, IUnknown**) override {
    return unexpected("GetDevToolsProtocolEventReceiver");
  }
  HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(IUnknown*, wv2::EventRegistrationToken*) override {
    return unexpected("add_DocumentTitleChanged");
  }
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override {
    return hand_out(L"Solmerand Zezuzi - history", title);
  }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override {
    return unexpected("AddHostObjectToScript");
  }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return unexpected("OpenDevToolsWindow"); }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(wv2::EventRegistrationToken) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override { return no(value); }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(wv2::ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     wv2::EventRegistrationToken* token) override {
    return keep_handler(E().request_handlers, handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(wv2::EventRegistrationToken token) override {
    return drop_handler(E().request_handlers, token);
  }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, wv2::WebResourceContext context) override {
    if (!uri) return E_INVALIDARG;
    E().filters.emplace_back(uri, static_cast<int>(context));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, wv2::WebResourceContext) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(wv2::EventRegistrationToken) override { return E_NOTIMPL; }

  // ICoreWebView2_2
  HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(wv2::EventRegistrationToken) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(IUnknown*) override {
    return unexpected("NavigateWithWebResourceRequest");
  }
  HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CookieManager(IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Environment(wv2::ICoreWebView2Environment** environment) override {
    if (!environment) return E_POINTER;
    E().environment->AddRef();
    *environment = E().environment;
    return S_OK;
  }
  // ICoreWebView2_3
  HRESULT STDMETHODCALLTYPE TrySuspend(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* suspended) override { return no(suspended); }
  HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR, LPCWSTR, int) override {
    return unexpected("SetVirtualHostNameToFolderMapping");
  }
  HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR) override { return E_NOTIMPL; }
  // ICoreWebView2_4
  HRESULT STDMETHODCALLTYPE add_FrameCreated(IUnknown*, wv2::EventRegistrationToken* token) override {
    ++E().frame_handlers;
    return token ? S_OK : E_POINTER;
  }
  HRESULT STDMETHODCALLTYPE remove_FrameCreated(wv2::EventRegistrationToken) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(wv2::ICoreWebView2DownloadStartingEventHandler* handler,
                                                 wv2::EventRegistrationToken* token) override {
    return keep_handler(E().download_handlers, handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(wv2::EventRegistrationToken token) override {
    return drop_handler(E().download_handlers, token);
  }

 private:
  static HRESULT no(BOOL* value) {
    if (!value) return E_POINTER;
    *value = FALSE;
    return S_OK;
  }
  static HRESULT unexpected(const char* name) {
    E().other_calls.emplace_back(name);
    return E_NOTIMPL;
  }
};

// ---- controller --------------------------------------------------------------

class Controller final : public Object<wv2::ICoreWebView2Controller4> {
 public:
  Controller()
      : Object({wv2::IID_ICoreWebView2Controller, wv2::IID_ICoreWebView2Controller4}), webview_(new WebView()) {
    E().webview = webview_;
  }
  ~Controller() override {
    E().webview = nullptr;
    webview_->Release();
  }

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    if (!visible) return E_POINTER;
    *visible = E().visible;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    E().visible = visible != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override {
    if (!bounds) return E_POINTER;
    *bounds = E().bounds.empty() ? RECT{} : E().bounds.back();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    E().bounds.push_back(bounds);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) override {
    if (!factor) return E_POINTER;
    *factor = 1.0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) override { return record("put_ZoomFactor", TRUE); }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double) override {
    E().bounds.push_back(bounds);
    return record("SetBoundsAndZoomFactor", TRUE);
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(int) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_GotFocus(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_GotFocus(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_LostFocus(IUnknown*, wv2::EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_LostFocus(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    if (!parent) return E_POINTER;
    *parent = E().parent;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override {
    E().parent = parent;
    return record("put_ParentWindow", TRUE);
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    ++E().position_notices;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    if (E().closed) return S_OK;
    E().closed = true;
    E().report.line("controller closed");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(wv2::ICoreWebView2** webview) override {
    if (!webview) return E_POINTER;
    if (E().closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    webview_->AddRef();
    *webview = webview_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(std::uint32_t* color) override {
    if (!color) return E_POINTER;
    *color = 0xFFFFFFFF;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(std::uint32_t) override {
    return record("put_DefaultBackgroundColor", TRUE);
  }
  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override {
    if (!scale) return E_POINTER;
    *scale = 1.0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double) override { return record("put_RasterizationScale", TRUE); }
  HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) override {
    if (!value) return E_POINTER;
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override {
    return record("put_ShouldDetectMonitorScaleChanges", value);
  }
  HRESULT STDMETHODCALLTYPE add_RasterizationScaleChanged(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_RasterizationScaleChanged(wv2::EventRegistrationToken) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BoundsMode(int* mode) override {
    if (!mode) return E_POINTER;
    *mode = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_BoundsMode(int mode) override { return record("put_BoundsMode", mode); }
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override {
    if (!value) return E_POINTER;
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override {
    return record("put_AllowExternalDrop", value);
  }

 private:
  static HRESULT record(const char* name, BOOL value) {
    E().controller_puts.emplace_back(name, value);
    return S_OK;
  }
  WebView* webview_;
};

// ---- environment -------------------------------------------------------------

class Environment final : public Object<wv2::ICoreWebView2Environment> {
 public:
  Environment() : Object({wv2::IID_ICoreWebView2Environment}) {}

  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    if (!parent || !IsWindow(parent)) return E_INVALIDARG;
    if (!handler) return E_POINTER;
    E().parent = parent;
    handler->AddRef();
    later([handler] {
      auto* controller = new Controller();
      E().controller = controller;
      E().controller_created = true;
      handler->Invoke(S_OK, controller);
      handler->Release();
      controller->Release();  // the view holds its own reference
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                                                      LPCWSTR headers,
                                                      wv2::ICoreWebView2WebResourceResponse** response) override {
    if (!response) return E_POINTER;
    *response = new Response(content, status_code, reason_phrase ? reason_phrase : L"", headers ? headers : L"");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override { return hand_out(L"1.0.0.0", version); }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(IUnknown*, wv2::EventRegistrationToken*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(wv2::EventRegistrationToken) override {
    return E_NOTIMPL;
  }
};

}  // namespace

wv2::ICoreWebView2Environment* make_environment() { return new Environment(); }

wv2::ICoreWebView2WebResourceRequestedEventArgs* make_request_args(const std::wstring& uri, const std::wstring& method,
                                                                   wv2::ICoreWebView2WebResourceResponse** response) {
  *response = nullptr;
  return new RequestArgs(new Request(uri, method), response);
}

wv2::ICoreWebView2WebMessageReceivedEventArgs* make_message_args(const std::wstring& source, const std::wstring& text,
                                                                 bool as_string) {
  return new MessageArgs(source, text, as_string);
}

bool read_response(wv2::ICoreWebView2WebResourceResponse* response, int* status, std::wstring* reason,
                   std::wstring* headers, std::string* body) {
  if (!response || FAILED(response->get_StatusCode(status))) return false;
  LPWSTR text = nullptr;
  if (FAILED(response->get_ReasonPhrase(&text))) return false;
  *reason = text ? text : L"";
  CoTaskMemFree(text);
  // Only this stand-in's own responses are read, so the header text is at hand.
  *headers = static_cast<Response*>(response)->header_text();
  body->clear();
  IStream* stream = nullptr;
  if (FAILED(response->get_Content(&stream))) return false;
  if (!stream) return true;
  LARGE_INTEGER start = {};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  char buffer[65536];
  for (;;) {
    ULONG got = 0;
    const HRESULT result = stream->Read(buffer, sizeof buffer, &got);
    if (FAILED(result)) {
      stream->Release();
      return false;
    }
    body->append(buffer, got);
    if (got == 0) break;
  }
  stream->Release();
  return true;
}

wv2::ICoreWebView2DownloadStartingEventArgs* make_download_args(DownloadRecord* record) {
  record->operation = new DownloadOperation(record);
  return new DownloadArgs(record);
}

}  // namespace stand_in
