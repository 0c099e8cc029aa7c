#include "gtk_platform.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "glib_owned.hpp"
#include "gobject_ref.hpp"

namespace shell {
namespace {

MonitorInfo monitor_info(GdkMonitor* monitor) {
  MonitorInfo info;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  info.name = model ? model : "";
  info.scale_factor = scale;
  info.position = {geometry.x * scale, geometry.y * scale};
  info.size = {geometry.width * scale, geometry.height * scale};
  info.work_position = {work.x * scale, work.y * scale};
  info.work_size = {work.width * scale, work.height * scale};
  return info;
}

struct DoneBox {
  PlatformDone done;
};

}  // namespace

void run_on_main(std::function<void()> task) {
  auto* box = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      box, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkPlatform::attach(const std::string& label, GtkWindow* window, WebKitWebView* view) {
  label_ = label;
  window_ = window;
  view_ = view;
}

void GtkPlatform::detach() {
  window_ = nullptr;
  view_ = nullptr;
}

std::vector<std::string> GtkPlatform::window_labels() {
  if (!window_) return {};
  return {label_};
}

std::optional<WindowState> GtkPlatform::window_state(const std::string& label) {
  if (!window_ || label != label_) return std::nullopt;
  GtkWidget* widget = GTK_WIDGET(window_);
  WindowState s;
  const int scale = gtk_widget_get_scale_factor(widget);
  s.scale_factor = scale;
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  s.inner_size = {width * scale, height * scale};
  s.outer_size = s.inner_size;
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (gdk) {
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    s.inner_position = {x * scale, y * scale};
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    s.outer_position = {frame.x * scale, frame.y * scale};
    s.outer_size = {frame.width * scale, frame.height * scale};
    const GdkWindowState state = gdk_window_get_state(gdk);
    s.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    s.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
    s.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
    s.always_on_top = state & GDK_WINDOW_STATE_ABOVE;
    if (GdkMonitor* m = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk))
      s.monitor = monitor_info(m);
  }
  s.focused = gtk_window_is_active(window_);
  s.decorated = gtk_window_get_decorated(window_);
  s.resizable = gtk_window_get_resizable(window_);
  s.maximizable = s.resizable;
  s.minimizable = true;
  s.closable = gtk_window_get_deletable(window_);
  s.visible = gtk_widget_get_visible(widget);
  s.enabled = gtk_widget_get_sensitive(widget);
  const char* title = gtk_window_get_title(window_);
  s.title = title ? title : "";
  gboolean dark = FALSE;
  g_object_get(gtk_widget_get_settings(widget), "gtk-application-prefer-dark-theme", &dark, nullptr);
  s.theme = dark ? "dark" : "light";
  return s;
}

std::vector<MonitorInfo> GtkPlatform::monitors() {
  std::vector<MonitorInfo> list;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return list;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    list.push_back(monitor_info(gdk_display_get_monitor(display, i)));
  return list;
}

std::optional<MonitorInfo> GtkPlatform::primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  return monitor_info(monitor);
}

std::optional<MonitorInfo> GtkPlatform::monitor_at(Point point) {
  for (const MonitorInfo& m : monitors()) {
    if (point.x >= m.position.x && point.y >= m.position.y && point.x < m.position.x + m.size.width &&
        point.y < m.position.y + m.size.height)
      return m;
  }
  return std::nullopt;
}

Point GtkPlatform::cursor_position() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return {};
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  GdkScreen* screen = nullptr;
  gdk_device_get_position(pointer, &screen, &x, &y);
  const int scale = window_ ? gtk_widget_get_scale_factor(GTK_WIDGET(window_)) : 1;
  return {x * scale, y * scale};
}

Status GtkPlatform::toggle_maximize(const std::string& label) {
  if (!window_ || label != label_) return window_not_found(label);
  if (!gtk_window_get_resizable(window_)) return {};
  if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
  else gtk_window_maximize(window_);
  return {};
}

std::optional<std::pair<Point, Extent>> GtkPlatform::webview_bounds(const std::string& label) {
  if (!view_ || label != label_) return std::nullopt;
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(view_), &a);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
  return std::make_pair(Point{a.x * scale, a.y * scale}, Extent{a.width * scale, a.height * scale});
}

void GtkPlatform::run_script(const std::string& window_label, const std::string& script) {
  run_on_main([this, window_label, script] {
    if (!view_ || window_label != label_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

void launch_default_handler(const std::string& uri, PlatformDone done) {
  auto* box = new DoneBox{std::move(done)};
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<DoneBox> box(static_cast<DoneBox*>(data));
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) {
          box->done({});
        } else {
          const GLibError held(error);
          box->done(system_failure(held ? held->message : "failed to open"));
        }
      },
      box);
}

void GtkPlatform::open_url(const std::string& url, PlatformDone done) {
  run_on_main([url, done = std::move(done)]() mutable { launch_default_handler(url, std::move(done)); });
}

void GtkPlatform::reveal_items(const std::vector<std::string>& paths, PlatformDone done) {
  std::vector<std::string> uris;
  std::set<std::string> folders;
  for (const std::string& path : paths) {
    const GObjectRef<GFile> file(g_file_new_for_path(path.c_str()));
    uris.emplace_back(GLibText(g_file_get_uri(file.get())).get());
    if (const GObjectRef<GFile> parent(g_file_get_parent(file.get())); parent)
      folders.emplace(GLibText(g_file_get_uri(parent.get())).get());
  }
  run_on_main([uris, folders, done = std::move(done)]() mutable {
    // The freedesktop file manager interface selects the items; without a
    // file manager on the session bus, open their folders instead.
    GError* error = nullptr;
    if (const GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)); bus) {
      GVariantBuilder list;
      g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
      for (const std::string& uri : uris) g_variant_builder_add(&list, "s", uri.c_str());
      const GLibOwned<GVariant, g_variant_unref> reply(g_dbus_connection_call_sync(
          bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
          "ShowItems", g_variant_new("(ass)", &list, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error));
      if (reply) {
        done({});
        return;
      }
    }
    const GLibError failed(error);  // only given back: the folders are opened instead
    // The first failure, once every folder has answered.
    struct Pending {
      std::size_t left;
      Status first_failure;
    };
    auto pending = std::make_shared<Pending>(Pending{folders.size(), {}});
    auto finish = std::make_shared<PlatformDone>(std::move(done));
    for (const std::string& folder : folders) {
      launch_default_handler(folder, [pending, finish](const Status& opened) {
        if (!opened && pending->first_failure) pending->first_failure = opened;
        if (--pending->left == 0) (*finish)(pending->first_failure);
      });
    }
  });
}

std::optional<std::string> GtkPlatform::user_directory(const std::string& kind) {
  static const std::map<std::string, GUserDirectory> special = {
      {"desktop", G_USER_DIRECTORY_DESKTOP},    {"document", G_USER_DIRECTORY_DOCUMENTS},
      {"download", G_USER_DIRECTORY_DOWNLOAD},  {"music", G_USER_DIRECTORY_MUSIC},
      {"picture", G_USER_DIRECTORY_PICTURES},   {"public", G_USER_DIRECTORY_PUBLIC_SHARE},
      {"template", G_USER_DIRECTORY_TEMPLATES}, {"video", G_USER_DIRECTORY_VIDEOS}};
  const char* dir = nullptr;
  if (kind == "data" || kind == "local_data") dir = g_get_user_data_dir();
  else if (kind == "cache") dir = g_get_user_cache_dir();
  else if (kind == "config") dir = g_get_user_config_dir();
  else if (kind == "home") dir = g_get_home_dir();
  else if (kind == "runtime") dir = g_get_user_runtime_dir();
  else if (kind == "temp") dir = g_get_tmp_dir();
  else if (auto it = special.find(kind); it != special.end()) dir = g_get_user_special_dir(it->second);
  if (!dir) return std::nullopt;
  return std::string(dir);
}

Result<RgbaImage> GtkPlatform::decode_image(const std::vector<std::uint8_t>& bytes) {
  const GObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* err = nullptr;
  if (!gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &err) ||
      !gdk_pixbuf_loader_close(loader.get(), &err)) {
    const GLibError held(err);
    return invalid_argument(held ? held->message : "unknown image format");
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // the loader's
  if (!pixbuf) return invalid_argument("no image");
  const GObjectRef<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
  RgbaImage image;
  image.width = gdk_pixbuf_get_width(rgba.get());
  image.height = gdk_pixbuf_get_height(rgba.get());
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba.get());
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int row = 0; row < image.height; ++row)
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(row) * image.width * 4, pixels + row * stride,
                static_cast<std::size_t>(image.width) * 4);
  return image;
}

}  // namespace shell
