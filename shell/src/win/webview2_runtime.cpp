#include "webview2_runtime.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shobjidl.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <vector>

#include "os/windows/known_folder.hpp"
#include "os/windows/optional_function.hpp"
#include "os/windows/wide_text.hpp"

namespace shell::win {
namespace {

// The release channels, most stable first, with the client id Edge's updater
// registers them under and the folder name of their default installation.
struct Channel {
  const wchar_t* client_id;
  const wchar_t* folder_name;
};
constexpr std::array<Channel, 4> kChannels = {{
    {L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L"EdgeWebView"},  // WebView2 Runtime (stable)
    {L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L"Edge Beta"},
    {L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"Edge Dev"},
    {L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L"Edge SxS"},  // Canary
}};

constexpr const wchar_t* kClientsKey = L"Software\\Microsoft\\EdgeUpdate\\Clients\\";
constexpr const wchar_t* kPolicyKey = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
constexpr const wchar_t* kClientDllName = L"EmbeddedBrowserWebView.dll";

std::optional<std::wstring> environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(got);
  if (value.empty()) return std::nullopt;
  return value;
}

// A string or number value of a registry key, as text.
std::optional<std::wstring> registry_value(HKEY root, const std::wstring& key, const wchar_t* name, REGSAM view) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &handle) != ERROR_SUCCESS) return std::nullopt;
  std::optional<std::wstring> result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (RegQueryValueExW(handle, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        result = text;
      } else if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        memcpy(&number, data.data(), sizeof number);
        result = std::to_wstring(number);
      }
    }
  }
  RegCloseKey(handle);
  return result;
}

std::wstring executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got < path.size()) {
      path.resize(got);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring folder_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The value names a policy is looked up under, in the loader's order.
std::vector<std::wstring> policy_app_ids(const PolicyApp& app, bool any_program) {
  std::vector<std::wstring> ids;
  if (app.app_user_model_id && !app.app_user_model_id->empty()) ids.push_back(*app.app_user_model_id);
  ids.push_back(app.executable_name);
  if (any_program) ids.emplace_back(L"*");
  return ids;
}

// A loader setting: its environment variable, else its group policy (per
// machine, then per user) under the first application id that has a value.
std::optional<std::wstring> loader_setting(const PolicyApp& app, const wchar_t* variable, const wchar_t* policy,
                                           bool any_program = true) {
  if (auto value = environment(variable)) return value;
  const std::wstring key = std::wstring(kPolicyKey) + policy;
  const std::vector<std::wstring> ids = policy_app_ids(app, any_program);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const std::wstring& id : ids) {
      auto value = registry_value(root, key, id.c_str(), 0);
      if (value && !value->empty()) return value;
    }
  }
  return std::nullopt;
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring join(std::wstring folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder + name;
}

// A version text of the updater: dotted numbers, not the "0.0.0.0" it leaves
// behind after an uninstall.
bool usable_version(const std::wstring& version) {
  if (version.empty() || version == L"0.0.0.0") return false;
  for (wchar_t c : version) {
    if (!std::iswdigit(c) && c != L'.') return false;
  }
  return true;
}

// The file version of the runtime's browser program, as the updater writes it.
std::wstring file_version(const std::wstring& path) {
  static const OptionalFunction<DWORD(WINAPI*)(LPCWSTR, LPDWORD)> get_size(L"version.dll", "GetFileVersionInfoSizeW");
  static const OptionalFunction<BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID)> get_info(L"version.dll",
                                                                                       "GetFileVersionInfoW");
  static const OptionalFunction<BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT)> query(L"version.dll",
                                                                                       "VerQueryValueW");
  std::wstring version;
  DWORD ignored = 0;
  const DWORD size = get_size && get_info && query ? get_size(path.c_str(), &ignored) : 0;
  if (size > 0) {
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (get_info(path.c_str(), 0, size, data.data()) &&
        query(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) && info) {
      version = std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
                L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
                std::to_wstring(LOWORD(info->dwFileVersionLS));
    }
  }
  return version;
}

std::wstring client_dll_in(const std::wstring& folder) {
  return join(join(folder, webview2_client_folder()), kClientDllName);
}

// The loader refuses a fixed folder inside an Edge browser installation.
bool inside_edge_browser(std::wstring folder) {
  for (wchar_t& c : folder) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
  return (folder + L"\\").find(L"\\edge\\application\\") != std::wstring::npos;
}

// A fixed-version runtime in `folder`: relative paths are taken from the executable's folder.
Result<std::optional<WebView2Runtime>> runtime_in_folder(std::wstring folder) {
  const bool absolute = (folder.size() > 1 && folder[1] == L':') || folder.rfind(L"\\\\", 0) == 0;
  if (!absolute) folder = join(folder_of(executable_path()), folder);
  // The loader fails with HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) here.
  if (inside_edge_browser(folder))
    return unsupported("the WebView2 browser folder " + to_utf8(folder) +
                       " lies in an Edge browser installation, which WebView2 does not support");
  const std::wstring dll = client_dll_in(folder);
  if (!is_file(dll)) return std::optional<WebView2Runtime>();
  return std::optional<WebView2Runtime>(
      WebView2Runtime{dll, file_version(join(folder, L"msedgewebview2.exe")), folder, RuntimeKind::fixed_version});
}

// One channel's installation registered under `root`: the version from the
// updater's "pv" value, the folder from its "location" value or the
// channel's default place; the version folder must hold the client library.
std::optional<WebView2Runtime> registered_runtime(HKEY root, const Channel& channel, const std::wstring& default_base) {
  const std::wstring key = std::wstring(kClientsKey) + channel.client_id;
  // Edge's updater is a 32-bit program: its keys live in the 32-bit view.
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    const auto version = registry_value(root, key, L"pv", view);
    if (!version || !usable_version(*version)) continue;
    std::wstring base = registry_value(root, key, L"location", view).value_or(L"");
    if (base.empty()) {
      if (default_base.empty()) continue;
      base = join(join(default_base, L"Microsoft"), join(channel.folder_name, L"Application"));
    }
    const std::wstring folder = join(base, *version);
    const std::wstring dll = client_dll_in(folder);
    if (is_file(dll)) return WebView2Runtime{dll, *version, folder, RuntimeKind::installed};
  }
  return std::nullopt;
}

// The channels to search, in search order. WEBVIEW2_RELEASE_CHANNELS lists
// channel numbers (0 stable, 1 beta, 2 dev, 3 canary) separated by commas,
// and an entry that is none of them counts as stable; a search kind (or the
// older channel preference) of 1 puts the least stable first.
std::vector<const Channel*> channel_order(const PolicyApp& app) {
  std::array<bool, kChannels.size()> wanted{};
  if (auto list = loader_setting(app, L"WEBVIEW2_RELEASE_CHANNELS", L"ReleaseChannels")) {
    std::wstring item;
    for (std::size_t i = 0; i <= list->size(); ++i) {
      if (i == list->size() || (*list)[i] == L',') {
        const bool valid =
            item.size() == 1 && item[0] >= L'0' && item[0] < L'0' + static_cast<wchar_t>(kChannels.size());
        wanted[valid ? static_cast<std::size_t>(item[0] - L'0') : 0] = true;
        item.clear();
      } else if (!std::iswspace((*list)[i])) {
        item += (*list)[i];
      }
    }
  } else {
    wanted.fill(true);
  }

  bool least_stable_first = false;
  if (auto kind = loader_setting(app, L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"ChannelSearchKind")) {
    least_stable_first = *kind == L"1";
  } else if (auto preference =
                 loader_setting(app, L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"ReleaseChannelPreference")) {
    least_stable_first = *preference == L"1";
  }

  std::vector<const Channel*> order;
  for (std::size_t i = 0; i < kChannels.size(); ++i) {
    if (wanted[i]) order.push_back(&kChannels[i]);
  }
  if (least_stable_first) std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace

const wchar_t* webview2_client_folder() {
#if defined(__aarch64__) || defined(_M_ARM64)
  return L"EBWebView\\arm64";
#elif defined(__x86_64__) || defined(_M_X64)
  return L"EBWebView\\x64";
#else
  return L"EBWebView\\x86";
#endif
}

PolicyApp this_policy_app() {
  PolicyApp app;
  PWSTR model_id = nullptr;
  if (SUCCEEDED(GetCurrentProcessExplicitAppUserModelID(&model_id)) && model_id && *model_id)
    app.app_user_model_id = model_id;
  CoTaskMemFree(model_id);
  const std::wstring exe = executable_path();
  app.executable_name = exe.substr(exe.find_last_of(L"\\/") + 1);
  return app;
}

Result<std::optional<WebView2Runtime>> find_webview2_runtime(const PolicyApp& app) {
  // A fixed browser folder replaces the search; when it holds no runtime the
  // loader fails rather than falling back, and so does this.
  if (auto folder = loader_setting(app, L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"BrowserExecutableFolder"))
    return runtime_in_folder(*folder);

  const std::wstring program_files = known_folder(FOLDERID_ProgramFilesX86).value_or(L"");
  const std::wstring local_app_data = known_folder(FOLDERID_LocalAppData).value_or(L"");
  for (const Channel* channel : channel_order(app)) {
    if (auto runtime = registered_runtime(HKEY_LOCAL_MACHINE, *channel, program_files)) return runtime;
    if (auto runtime = registered_runtime(HKEY_CURRENT_USER, *channel, local_app_data)) return runtime;
  }
  return std::optional<WebView2Runtime>();
}

std::optional<std::wstring> webview2_user_data_folder_override(const PolicyApp& app) {
  return loader_setting(app, L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder", /*any_program=*/false);
}

std::wstring webview2_browser_arguments(const std::wstring& ours, const PolicyApp& app) {
  const auto extra = loader_setting(app, L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"AdditionalBrowserArguments");
  if (!extra) return ours;
  return ours.empty() ? *extra : ours + L" " + *extra;
}

}  // namespace shell::win
