// The options of the engine environment, a COM object of ours that the
// runtime reads while it creates the environment.
#pragma once

#include <string>

#include "webview2_api.hpp"

namespace shell::win {

// The additional browser arguments of the engine environment.
inline constexpr const wchar_t* kAdditionalBrowserArguments =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
// The oldest runtime that offers what this host uses from the first version.
inline constexpr const wchar_t* kTargetCompatibleBrowserVersion = L"86.0.616.0";

// Options with `arguments`, no language (the system's), single sign-on off;
// only the first options interface is offered, so the runtime keeps its
// defaults for the later ones (browser extensions among them: off). Returned
// with a reference count of one.
wv2::ICoreWebView2EnvironmentOptions* make_environment_options(const std::wstring& arguments);

}  // namespace shell::win
