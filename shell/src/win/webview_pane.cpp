// The WebView2 view of a window: the environment created through the
// runtime's own entry (the loader's job, done here), a controller filling
// the window's client area, the settings, the page protocol behind a web
// resource filter, the bridge over web messages, the added scripts and the
// host's own drop target.
#include "webview_pane.hpp"

#include <ole2.h>

#include <memory>
#include <vector>

#include "com_object.hpp"
#include "drop_target.hpp"
#include "environment_options.hpp"
#include "os/windows/optional_function.hpp"
#include "os/windows/wide_text.hpp"
#include "web_resource.hpp"
#include "webview2_api.hpp"

namespace shell::win {
namespace {

using Done = std::function<void(Result<std::unique_ptr<WebViewPane>>)>;

// The engine's failure as the core reads it.
Failure engine_failure(HRESULT error) { return system_failure(system_error_text(static_cast<unsigned long>(error))); }

// What outlives the pane for replies still on their way: the web view, until
// the pane closes.
struct ReplyTarget {
  wv2::ICoreWebView2* webview = nullptr;
};

std::wstring take_string(LPWSTR text) {
  std::wstring copy = text ? text : L"";
  CoTaskMemFree(text);
  return copy;
}

class Pane final : public WebViewPane {
 public:
  Pane(HWND parent, ComRef<wv2::ICoreWebView2Controller> controller, ComRef<wv2::ICoreWebView2Environment> environment,
       const WindowSetup& setup, RunLater later)
      : parent_(parent),
        controller_(std::move(controller)),
        environment_(std::move(environment)),
        setup_(setup),
        later_(std::move(later)),
        replies_(std::make_shared<ReplyTarget>()) {}

  ~Pane() override { close(); }

  // Settings, handlers and scripts; then the start address once every
  // script is in place, so that the first document gets them too. Fails
  // with the engine's text for the first step it refuses.
  Status start() {
    HRESULT result = controller_->get_CoreWebView2(webview_.put());
    if (FAILED(result)) return engine_failure(result);
    replies_->webview = webview_.get();
    apply_settings();
    take_drops();

    RECT client;
    GetClientRect(parent_, &client);
    set_bounds(client);
    controller_->put_IsVisible(TRUE);

    // Every request under the application origin, of every resource kind.
    result = webview_->AddWebResourceRequestedFilter(to_wide(setup_.page.request_filter).c_str(),
                                                     wv2::kWebResourceContextAll);
    if (FAILED(result)) return engine_failure(result);
    result = webview_->add_WebResourceRequested(
        ComRef<wv2::ICoreWebView2WebResourceRequestedEventHandler>(
            new ComCallback<wv2::ICoreWebView2WebResourceRequestedEventHandler, wv2::ICoreWebView2*,
                            wv2::ICoreWebView2WebResourceRequestedEventArgs*>(
                wv2::IID_ICoreWebView2WebResourceRequestedEventHandler,
                [this](wv2::ICoreWebView2*, wv2::ICoreWebView2WebResourceRequestedEventArgs* args) {
                  return answer_request(args);
                }))
            .get(),
        &request_token_);
    if (FAILED(result)) return engine_failure(result);
    result = webview_->add_WebMessageReceived(
        ComRef<wv2::ICoreWebView2WebMessageReceivedEventHandler>(
            new ComCallback<wv2::ICoreWebView2WebMessageReceivedEventHandler, wv2::ICoreWebView2*,
                            wv2::ICoreWebView2WebMessageReceivedEventArgs*>(
                wv2::IID_ICoreWebView2WebMessageReceivedEventHandler,
                [this](wv2::ICoreWebView2*, wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
                  return carry_call(args);
                }))
            .get(),
        &message_token_);
    if (FAILED(result)) return engine_failure(result);
    downloads_ = save_downloads(webview_.get(), parent_, setup_.report_event, later_);
    return add_scripts_then_navigate();
  }

  void set_bounds(const RECT& client) override {
    if (controller_) controller_->put_Bounds(client);
  }

  void parent_moved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }

  void run_script(const std::string& script) override {
    if (!webview_) return;
    // The script's result is not needed, but the engine expects a handler.
    ComRef<wv2::ICoreWebView2ExecuteScriptCompletedHandler> ignore_result(
        new ComCallback<wv2::ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
            wv2::IID_ICoreWebView2ExecuteScriptCompletedHandler, nullptr));
    webview_->ExecuteScript(to_wide(script).c_str(), ignore_result.get());
  }

  void close() override {
    if (!controller_) return;
    replies_->webview = nullptr;
    downloads_.reset();
    for (HWND window : drop_windows_) RevokeDragDrop(window);
    drop_windows_.clear();
    if (webview_) {
      webview_->remove_WebResourceRequested(request_token_);
      webview_->remove_WebMessageReceived(message_token_);
    }
    controller_->Close();
    webview_.reset();
    controller_.reset();
    environment_.reset();
  }

 private:
  // The web view settings as the core gives them. Browser shortcut keys stay
  // at the engine's default.
  void apply_settings() {
    const WebViewSettings& wanted = setup_.view;
    ComRef<wv2::ICoreWebView2Settings> settings;
    if (FAILED(webview_->get_Settings(settings.put())) || !settings) return;
    settings->put_IsStatusBarEnabled(wanted.status_bar);
    settings->put_AreDevToolsEnabled(wanted.developer_tools);
    settings->put_AreDefaultContextMenusEnabled(wanted.context_menu);
    settings->put_IsZoomControlEnabled(wanted.zoom);
    settings->put_IsScriptEnabled(wanted.scripts);
    settings->put_IsWebMessageEnabled(TRUE);  // the bridge's channel
    // The later settings, where the runtime offers them.
    ComRef<wv2::ICoreWebView2Settings5> settings5;
    if (settings.query(wv2::IID_ICoreWebView2Settings5, settings5))
      settings5->put_IsPinchZoomEnabled(wanted.pinch_zoom);
    ComRef<wv2::ICoreWebView2Settings6> settings6;
    if (settings.query(wv2::IID_ICoreWebView2Settings6, settings6))
      settings6->put_IsSwipeNavigationEnabled(wanted.swipe_navigation);
    ComRef<wv2::ICoreWebView2Settings9> settings9;
    if (settings.query(wv2::IID_ICoreWebView2Settings9, settings9))
      settings9->put_IsNonClientRegionSupportEnabled(wanted.app_regions);
  }

  // Where the engine takes no external drop, the host's drop target stands
  // on the window and on the engine's own windows in place of the engine's.
  void take_drops() {
    ComRef<wv2::ICoreWebView2Controller4> controller4;
    if (controller_.query(wv2::IID_ICoreWebView2Controller4, controller4))
      controller4->put_AllowExternalDrop(setup_.view.engine_takes_drops);
    if (!setup_.view.host_takes_file_drops) return;
    ComRef<IDropTarget> target(make_drop_target(parent_, setup_.report_event));
    std::vector<HWND> windows = {parent_};
    EnumChildWindows(
        parent_,
        [](HWND child, LPARAM list) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
      RevokeDragDrop(window);
      if (SUCCEEDED(RegisterDragDrop(window, target.get()))) drop_windows_.push_back(window);
    }
  }

  HRESULT answer_request(wv2::ICoreWebView2WebResourceRequestedEventArgs* args) {
    if (!args) return E_POINTER;
    ComRef<wv2::ICoreWebView2WebResourceRequest> request;
    LPWSTR uri = nullptr;
    LPWSTR method = nullptr;
    PageResponse response;
    if (SUCCEEDED(args->get_Request(request.put())) && request && SUCCEEDED(request->get_Uri(&uri)) &&
        SUCCEEDED(request->get_Method(&method))) {
      response = setup_.answer_page_request(page_request_of(take_string(uri), take_string(method)));
    } else {
      // A request that cannot be read does not reach the page protocol.
      CoTaskMemFree(uri);
      CoTaskMemFree(method);
      response.status = 400;
      response.reason = "Bad Request";
    }
    ComRef<IStream> body(response.body.empty() ? nullptr : body_stream(response.body));
    ComRef<wv2::ICoreWebView2WebResourceResponse> answer;
    const HRESULT result =
        environment_->CreateWebResourceResponse(body.get(), response.status, to_wide(response.reason).c_str(),
                                                response_header_text(response).c_str(), answer.put());
    if (FAILED(result)) return result;
    return args->put_Response(answer.get());
  }

  HRESULT carry_call(wv2::ICoreWebView2WebMessageReceivedEventArgs* args) {
    if (!args) return E_POINTER;
    // Anything but a text is no call; the core answers it as malformed.
    LPWSTR text = nullptr;
    const std::string message = SUCCEEDED(args->TryGetWebMessageAsString(&text)) ? to_utf8(take_string(text)) : "";
    MessageSource source;
    source.window_label = setup_.label;
    LPWSTR address = nullptr;
    if (SUCCEEDED(webview_->get_Source(&address))) source.view_address = to_utf8(take_string(address));
    std::weak_ptr<ReplyTarget> target = replies_;
    setup_.handle_call(message, source, [target](const std::string& reply) {
      if (auto alive = target.lock(); alive && alive->webview)
        alive->webview->PostWebMessageAsString(to_wide(reply).c_str());
    });
    return S_OK;
  }

  Status add_scripts_then_navigate() {
    const std::size_t count = setup_.document_scripts.size();
    auto added = std::make_shared<std::size_t>(0);
    auto navigate = [this] { webview_->Navigate(to_wide(setup_.page.start_address).c_str()); };
    if (count == 0) {
      navigate();
      return {};
    }
    std::weak_ptr<ReplyTarget> alive = replies_;
    for (const std::string& script : setup_.document_scripts) {
      ComRef<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> handler(
          new ComCallback<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
              wv2::IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
              [added, count, navigate, alive](HRESULT, LPCWSTR) {
                if (++*added == count) {
                  if (auto target = alive.lock(); target && target->webview) navigate();
                }
                return S_OK;
              }));
      const HRESULT result = webview_->AddScriptToExecuteOnDocumentCreated(to_wide(script).c_str(), handler.get());
      if (FAILED(result)) return engine_failure(result);
    }
    return {};
  }

  HWND parent_;
  ComRef<wv2::ICoreWebView2Controller> controller_;
  ComRef<wv2::ICoreWebView2Environment> environment_;
  ComRef<wv2::ICoreWebView2> webview_;
  const WindowSetup& setup_;
  RunLater later_;
  std::shared_ptr<ReplyTarget> replies_;
  std::unique_ptr<DownloadSaving> downloads_;
  wv2::EventRegistrationToken request_token_{};
  wv2::EventRegistrationToken message_token_{};
  std::vector<HWND> drop_windows_;
};

// The environment's completion: a controller in `parent`, then the pane.
HRESULT on_environment(HRESULT error, wv2::ICoreWebView2Environment* created, HWND parent, const WindowSetup& setup,
                       const RunLater& later, const Done& done) {
  if (FAILED(error) || !created) {
    done(engine_failure(FAILED(error) ? error : E_UNEXPECTED));
    return S_OK;
  }
  auto environment =
      std::make_shared<ComRef<wv2::ICoreWebView2Environment>>(ComRef<wv2::ICoreWebView2Environment>::retain(created));
  ComRef<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler(
      new ComCallback<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                      wv2::ICoreWebView2Controller*>(
          wv2::IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
          [environment, parent, &setup, later, done](HRESULT failure, wv2::ICoreWebView2Controller* controller) {
            if (FAILED(failure) || !controller) {
              done(engine_failure(FAILED(failure) ? failure : E_UNEXPECTED));
              return S_OK;
            }
            auto pane = std::make_unique<Pane>(parent, ComRef<wv2::ICoreWebView2Controller>::retain(controller),
                                               std::move(*environment), setup, later);
            const Status started = pane->start();
            if (!started) {
              pane->close();
              done(started.failure());
            } else {
              done(std::unique_ptr<WebViewPane>(std::move(pane)));
            }
            return S_OK;
          }));
  const HRESULT result = created->CreateCoreWebView2Controller(parent, handler.get());
  if (FAILED(result)) done(engine_failure(result));
  return S_OK;
}

}  // namespace

void create_webview_pane(HWND parent, const WebView2Runtime& runtime, const std::wstring& profile_folder,
                         const WindowSetup& setup, RunLater later, Done done) {
  // The runtime's client DLL, its own dependencies resolved from its folder.
  HMODULE client = LoadLibraryExW(runtime.client_dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!client) {
    done(engine_failure(HRESULT_FROM_WIN32(GetLastError())));
    return;
  }
  const OptionalFunction<wv2::CreateWebViewEnvironmentWithOptionsInternalFn> create(client,
                                                                                    wv2::kCreateEnvironmentEntry);
  if (!create) {
    done(engine_failure(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND)));
    return;
  }

  ComRef<wv2::ICoreWebView2EnvironmentOptions> options(
      make_environment_options(webview2_browser_arguments(kAdditionalBrowserArguments, this_policy_app())));
  ComRef<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> handler(
      new ComCallback<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                      wv2::ICoreWebView2Environment*>(
          wv2::IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [parent, &setup, later, done](HRESULT error, wv2::ICoreWebView2Environment* environment) {
            return on_environment(error, environment, parent, setup, later, done);
          }));
  const HRESULT result =
      create(/*check_running_instance=*/true, static_cast<int>(runtime.kind),
             profile_folder.empty() ? nullptr : profile_folder.c_str(), options.get(), handler.get());
  if (FAILED(result)) done(engine_failure(result));
}

std::string webview2_bridge_post_function() {
  // Replies come back as web messages posted by the host.
  return R"JS(function (receive) {
    var webview = window.chrome && window.chrome.webview;
    if (!webview) return null;
    var post = webview.postMessage.bind(webview);
    webview.addEventListener("message", function (event) { receive(event.data); });
    return function (text) { post(text); };
  })JS";
}

}  // namespace shell::win
