#include "win_platform.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wincodec.h>

#include <map>
#include <memory>
#include <thread>

#include "com_ref.hpp"
#include "dpi.hpp"
#include "os/windows/known_folder.hpp"
#include "os/windows/wide_text.hpp"
#include "webview_pane.hpp"

namespace shell::win {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr const wchar_t* kDispatcherClass = L"solmerand.ui_thread_tasks";

// COM for the calling thread while it lives (single-threaded apartment, as
// the shell's and imaging objects expect).
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

MonitorInfo monitor_info(HMONITOR monitor) {
  MonitorInfo info;
  MONITORINFOEXW data = {};
  data.cbSize = sizeof data;
  if (!GetMonitorInfoW(monitor, &data)) return info;
  info.name = to_utf8(data.szDevice);
  info.position = {data.rcMonitor.left, data.rcMonitor.top};
  info.size = {data.rcMonitor.right - data.rcMonitor.left, data.rcMonitor.bottom - data.rcMonitor.top};
  info.work_position = {data.rcWork.left, data.rcWork.top};
  info.work_size = {data.rcWork.right - data.rcWork.left, data.rcWork.bottom - data.rcWork.top};
  info.scale_factor = monitor_dpi(monitor) / static_cast<double>(kLogicalDpi);
  return info;
}

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<MonitorInfo>*>(list)->push_back(monitor_info(monitor));
  return TRUE;
}

// The user's colour choice for applications.
std::string app_theme() {
  DWORD light = 1, size = sizeof light;
  RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
               L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return light ? "light" : "dark";
}

std::wstring parent_folder(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Opens `folder` in the file manager with `items` (full paths) selected.
Status show_in_folder(const std::wstring& folder, const std::vector<std::wstring>& items) {
  PIDLIST_ABSOLUTE folder_id = ILCreateFromPathW(folder.c_str());
  if (!folder_id) return not_found("cannot find the folder " + to_utf8(folder));
  std::vector<PIDLIST_ABSOLUTE> item_ids;
  Status shown;
  for (const std::wstring& item : items) {
    PIDLIST_ABSOLUTE id = ILCreateFromPathW(item.c_str());
    if (!id) {
      shown = not_found("cannot find " + to_utf8(item));
      break;
    }
    item_ids.push_back(id);
  }
  if (shown) {
    std::vector<PCUITEMID_CHILD> children;
    for (PIDLIST_ABSOLUTE id : item_ids) children.push_back(ILFindLastID(id));
    const HRESULT result =
        SHOpenFolderAndSelectItems(folder_id, static_cast<UINT>(children.size()), children.data(), 0);
    if (FAILED(result)) shown = system_failure(system_error_text(static_cast<unsigned long>(result)));
  }
  for (PIDLIST_ABSOLUTE id : item_ids) ILFree(id);
  ILFree(folder_id);
  return shown;
}

}  // namespace

Status shell_open(const std::wstring& target) {
  ComScope com;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = nullptr;  // the default verb
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return {};
  return system_failure(system_error_text(GetLastError()));
}

WinPlatform::WinPlatform() : ui_thread_(GetCurrentThreadId()) {}

WinPlatform::~WinPlatform() {
  if (dispatcher_) DestroyWindow(dispatcher_);
}

void WinPlatform::start() {
  ui_thread_ = GetCurrentThreadId();
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WinPlatform::dispatch_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kDispatcherClass;
  RegisterClassExW(&window_class);
  dispatcher_ =
      CreateWindowExW(0, kDispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
}

LRESULT CALLBACK WinPlatform::dispatch_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == kRunTasks) {
    if (auto* self = reinterpret_cast<WinPlatform*>(GetWindowLongPtrW(window, GWLP_USERDATA))) self->run_queued_tasks();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void WinPlatform::run_queued_tasks() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(tasks_mutex_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

void WinPlatform::run_on_ui_thread(std::function<void()> task) {
  if (GetCurrentThreadId() == ui_thread_) task();
  else queue_on_ui_thread(std::move(task));
}

void WinPlatform::queue_on_ui_thread(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(tasks_mutex_);
    tasks_.push_back(std::move(task));
  }
  // Posted messages are also delivered inside modal loops (dialogs, menus).
  if (dispatcher_) PostMessageW(dispatcher_, kRunTasks, 0, 0);
}

void WinPlatform::attach(const std::string& label, HWND window) {
  label_ = label;
  window_ = window;
}

void WinPlatform::detach() {
  window_ = nullptr;
  pane_ = nullptr;
}

std::vector<std::string> WinPlatform::window_labels() {
  if (!window_) return {};
  return {label_};
}

std::optional<WindowState> WinPlatform::window_state(const std::string& label) {
  if (!window_ || label != label_) return std::nullopt;
  WindowState s;
  RECT outer = {}, client = {};
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &client);
  POINT origin = {0, 0};
  ClientToScreen(window_, &origin);
  s.outer_position = {outer.left, outer.top};
  s.outer_size = {outer.right - outer.left, outer.bottom - outer.top};
  s.inner_position = {origin.x, origin.y};
  s.inner_size = {client.right - client.left, client.bottom - client.top};
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  const LONG_PTR ex_style = GetWindowLongPtrW(window_, GWL_EXSTYLE);
  s.minimized = IsIconic(window_);
  s.maximized = IsZoomed(window_);
  s.focused = GetForegroundWindow() == window_;
  s.decorated = (style & WS_CAPTION) == WS_CAPTION;
  s.resizable = style & WS_THICKFRAME;
  s.maximizable = style & WS_MAXIMIZEBOX;
  s.minimizable = style & WS_MINIMIZEBOX;
  s.closable = style & WS_SYSMENU;
  s.visible = IsWindowVisible(window_);
  s.enabled = IsWindowEnabled(window_);
  s.always_on_top = ex_style & WS_EX_TOPMOST;
  const int length = GetWindowTextLengthW(window_);
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window_, title.data(), length + 1);
  title.resize(static_cast<std::size_t>(length));
  s.title = to_utf8(title);
  s.theme = app_theme();
  s.scale_factor = window_dpi(window_) / static_cast<double>(kLogicalDpi);
  s.monitor = monitor_info(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
  return s;
}

std::vector<MonitorInfo> WinPlatform::monitors() {
  std::vector<MonitorInfo> list;
  EnumDisplayMonitors(nullptr, nullptr, &collect_monitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::optional<MonitorInfo> WinPlatform::primary_monitor() {
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!monitor) return std::nullopt;
  return monitor_info(monitor);
}

std::optional<MonitorInfo> WinPlatform::monitor_at(Point point) {
  HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONULL);
  if (!monitor) return std::nullopt;
  return monitor_info(monitor);
}

Point WinPlatform::cursor_position() {
  POINT point = {};
  GetCursorPos(&point);
  return {point.x, point.y};
}

Status WinPlatform::toggle_maximize(const std::string& label) {
  if (!window_ || label != label_) return window_not_found(label);
  if (!(GetWindowLongPtrW(window_, GWL_STYLE) & WS_MAXIMIZEBOX)) return {};
  ShowWindow(window_, IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE);
  return {};
}

std::optional<std::pair<Point, Extent>> WinPlatform::webview_bounds(const std::string& label) {
  if (!window_ || label != label_) return std::nullopt;
  // The web view fills the client area.
  RECT client = {};
  GetClientRect(window_, &client);
  return std::make_pair(Point{0, 0}, Extent{client.right - client.left, client.bottom - client.top});
}

void WinPlatform::run_script(const std::string& window_label, const std::string& script) {
  run_on_ui_thread([this, window_label, script] {
    if (pane_ && window_label == label_) pane_->run_script(script);
  });
}

void WinPlatform::open_url(const std::string& url, PlatformDone done) {
  // Off the UI thread: the shell may take its time to start the handler.
  std::thread([this, target = to_wide(url), done = std::move(done)]() mutable {
    Status opened = shell_open(target);
    run_on_ui_thread([done = std::move(done), opened] { done(opened); });
  }).detach();
}

void WinPlatform::reveal_items(const std::vector<std::string>& paths, PlatformDone done) {
  std::map<std::wstring, std::vector<std::wstring>> by_folder;
  for (const std::string& path : paths) {
    std::wstring wide = to_wide(path);
    for (wchar_t& c : wide) {
      if (c == L'/') c = L'\\';
    }
    by_folder[parent_folder(wide)].push_back(wide);
  }
  std::thread([this, by_folder = std::move(by_folder), done = std::move(done)]() mutable {
    ComScope com;
    Status revealed;  // the first failure, if any
    for (const auto& [folder, items] : by_folder) {
      const Status shown = folder.empty() ? not_found("cannot find the folder of " + to_utf8(items.front()))
                                          : show_in_folder(folder, items);
      if (!shown && revealed) revealed = shown;
    }
    run_on_ui_thread([done = std::move(done), revealed] { done(revealed); });
  }).detach();
}

std::optional<std::string> WinPlatform::user_directory(const std::string& kind) {
  static const std::map<std::string, const KNOWNFOLDERID*> folders = {{"data", &FOLDERID_RoamingAppData},
                                                                      {"config", &FOLDERID_RoamingAppData},
                                                                      {"local_data", &FOLDERID_LocalAppData},
                                                                      {"cache", &FOLDERID_LocalAppData},
                                                                      {"home", &FOLDERID_Profile},
                                                                      {"desktop", &FOLDERID_Desktop},
                                                                      {"document", &FOLDERID_Documents},
                                                                      {"download", &FOLDERID_Downloads},
                                                                      {"music", &FOLDERID_Music},
                                                                      {"picture", &FOLDERID_Pictures},
                                                                      {"public", &FOLDERID_Public},
                                                                      {"template", &FOLDERID_Templates},
                                                                      {"video", &FOLDERID_Videos},
                                                                      {"font", &FOLDERID_Fonts}};
  if (kind == "temp") {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0) return std::nullopt;
    std::wstring path(buffer, length);
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return to_utf8(path);
  }
  const auto it = folders.find(kind);
  if (it == folders.end()) return std::nullopt;  // "runtime" and the like: Windows has none
  const std::optional<std::wstring> folder = known_folder(*it->second);
  if (!folder) return std::nullopt;
  return to_utf8(*folder);
}

Result<RgbaImage> WinPlatform::decode_image(const std::vector<std::uint8_t>& bytes) {
  ComScope com;
  auto fail = [](const char* what, HRESULT result) {
    return invalid_argument(std::string(what) + ": " + system_error_text(static_cast<unsigned long>(result)));
  };
  ComRef<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.put()));
  if (FAILED(hr)) return fail("no imaging component", hr);
  ComRef<IWICStream> stream;
  if (FAILED(hr = factory->CreateStream(stream.put()))) return fail("cannot read the image", hr);
  if (FAILED(hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
    return fail("cannot read the image", hr);
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(
          hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put())))
    return fail("unknown image format", hr);
  ComRef<IWICBitmapFrameDecode> frame;
  if (FAILED(hr = decoder->GetFrame(0, frame.put()))) return fail("no image", hr);
  ComRef<IWICFormatConverter> converter;
  if (FAILED(hr = factory->CreateFormatConverter(converter.put()))) return fail("cannot convert the image", hr);
  if (FAILED(hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)))
    return fail("cannot convert the image", hr);
  UINT width = 0, height = 0;
  converter->GetSize(&width, &height);
  RgbaImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  if (FAILED(hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.rgba.size()), image.rgba.data())))
    return fail("cannot decode the image", hr);
  return image;
}

}  // namespace shell::win
