// Test fixture: a stand-in WebView2 runtime. The test installs this DLL as a
// runtime's client library; the program finds it and calls its entry, as it
// would call an installed runtime's. It creates the environment and the
// controller as the engine does, then plays the engine to check the view's
// whole path, writing one line per check to the file that
// STAND_IN_ENGINE_REPORT names.
#include <windows.h>
#include <unknwn.h>

#include "engine_state.hpp"
#include "os/windows/wide_text.hpp"
#include "scenario.hpp"

namespace {

stand_in::Steps& scenario() {
  static stand_in::Steps steps;
  return steps;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_type, LPCWSTR user_data_folder, IUnknown* options,
    stand_in::wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  using namespace stand_in;
  EngineState& state = engine();
  wchar_t report[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"STAND_IN_ENGINE_REPORT", report, MAX_PATH)) state.report.open(report);
  if (!handler) return E_POINTER;
  if (state.environment_created) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

  state.check_running_instance = check_running_instance;
  state.runtime_type = runtime_type;
  state.user_data_folder = user_data_folder ? user_data_folder : L"";
  wv2::ICoreWebView2EnvironmentOptions* read = nullptr;
  if (options &&
      SUCCEEDED(options->QueryInterface(wv2::IID_ICoreWebView2EnvironmentOptions, reinterpret_cast<void**>(&read)))) {
    LPWSTR arguments = nullptr;
    if (SUCCEEDED(read->get_AdditionalBrowserArguments(&arguments)) && arguments) state.browser_arguments = arguments;
    CoTaskMemFree(arguments);
    read->Release();
  }
  state.report.line("environment requested");

  state.on_navigation = [] {
    add_scenario(scenario());
    scenario().start();
  };
  handler->AddRef();
  later([handler] {
    EngineState& state = engine();
    state.environment = make_environment();
    state.environment_created = true;
    handler->Invoke(S_OK, state.environment);
    handler->Release();
  });
  return S_OK;
}
