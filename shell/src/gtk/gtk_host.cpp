// GTK 3 + WebKitGTK 4.1 implementation of the web view host: it turns the
// core's window setup into a GTK window holding a WebKitGTK web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk_host.hpp"

#include "bridge_channel.hpp"
#include "download_saver.hpp"
#include "engine_dialog.hpp"
#include "engine_memory.hpp"
#include "glib_owned.hpp"
#include "gobject_ref.hpp"
#include "gtk_platform.hpp"
#include "lib/missing_engine.hpp"
#include "lib/shell_events.hpp"
#include "scheme_handler.hpp"
#include "window_keys.hpp"

#ifndef SHELL_WEBKIT_HELPERS_DIR
#error "SHELL_WEBKIT_HELPERS_DIR names the folder of the engine's helper programs"
#endif

namespace shell {
namespace {

const EngineDownload kWebKitGtk{"WebKitGTK web engine", "https://webkitgtk.org/"};

// Whether the engine's web process can be started from `folder`.
bool engine_present(const std::string& folder) {
  const std::string program = folder + "/WebKitWebProcess";
  return g_file_test(program.c_str(), G_FILE_TEST_IS_EXECUTABLE);
}

// A top-level window as `settings` say, not yet shown. GTK 3 leaves the
// maximize and minimize buttons to the window manager, so `maximizable` and
// `minimizable` have no call here.
GtkWindow* make_window(const WindowSettings& settings) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_default_size(window, settings.client_size.width, settings.client_size.height);
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_decorated(window, settings.decorated);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, !settings.in_taskbar);
  if (settings.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (settings.maximized) gtk_window_maximize(window);
  return window;
}

void set_icon(GtkWindow* window, const RgbaImage& icon) {
  if (icon.rgba.empty()) return;
  auto* copy = static_cast<guchar*>(g_memdup2(icon.rgba.data(), icon.rgba.size()));
  const GObjectRef<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(
      copy, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4,
      [](guchar* pixels, gpointer) { g_free(pixels); }, nullptr));
  gtk_window_set_icon(window, pixbuf.get());
}

// The context menu without the inspector's entry.
gboolean without_inspector(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  GList* items = webkit_context_menu_get_items(menu);
  for (GList* l = items; l; l = l->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(l->data);
    if (webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) {
      webkit_context_menu_remove(menu, item);
      break;
    }
  }
  return FALSE;
}

// WebKitGTK has no pinch zoom of its own, no status line and no app
// regions: `pinch_zoom`, `status_bar` and `app_regions` have no call here.
void apply_view_settings(WebKitWebView* view, const WebViewSettings& wanted) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, wanted.scripts);
  webkit_settings_set_enable_developer_extras(settings, wanted.developer_tools);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, wanted.swipe_navigation);
  // Painted without composited layers: the page is text in one scrolling
  // area, which gains nothing from them, while their GL context and
  // buffers hold about 130 MiB of the web process where GL is software
  // (Mesa's llvmpipe on a machine without a GPU), and their frames cost
  // the page thread time while a long day is being filled.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Without zoom the zoom level is held at 1 whatever asks for another.
  if (!wanted.zoom) {
    g_signal_connect(view, "notify::zoom-level", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
                       if (webkit_web_view_get_zoom_level(v) != 1.0) webkit_web_view_set_zoom_level(v, 1.0);
                     }),
                     nullptr);
  }
  if (!wanted.context_menu) {
    g_signal_connect(view, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                    gpointer) -> gboolean { return TRUE; }),
                     nullptr);
  } else if (!wanted.developer_tools) {
    g_signal_connect(view, "context-menu", G_CALLBACK(without_inspector), nullptr);
  }
  if (!wanted.engine_takes_drops) gtk_drag_dest_unset(GTK_WIDGET(view));
}

// The paths of the files a drop carries, in drop order.
std::vector<std::string> dropped_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  const GLibOwned<gchar*, g_strfreev> uris(gtk_selection_data_get_uris(data));
  if (!uris) return paths;
  for (gchar** u = uris.get(); *u; ++u) {
    if (const GLibText path(g_filename_from_uri(*u, nullptr, nullptr)); path) paths.emplace_back(path.get());
  }
  return paths;
}

class GtkWebViewHost final : public WebViewHost {
 public:
  explicit GtkWebViewHost(std::string engine_folder) : engine_folder_(std::move(engine_folder)) {}

  PageScheme page_scheme() const override { return PageScheme::kCustom; }
  std::string bridge_post_function() const override { return webkit_bridge_post_function(); }

  Status start() override {
    if (!gtk_init_check(nullptr, nullptr)) return system_failure("failed to initialise GTK: cannot open display");
    return {};
  }

  Result<int> run(const WindowSetup& setup) override {
    setup_ = &setup;
    // The window is made at the loop's first event, as the event loop's ready step.
    g_idle_add_full(G_PRIORITY_HIGH, &GtkWebViewHost::on_ready, this, nullptr);
    gtk_main();
    platform_.detach();
    if (failure_) return *failure_;
    return 0;
  }

  Platform& platform() override { return platform_; }

 private:
  static gboolean on_ready(gpointer self) {
    auto* host = static_cast<GtkWebViewHost*>(self);
    Status made;
    try {
      made = host->create_window();
    } catch (const std::exception& e) {  // memory: nothing may leave a GLib callback
      made = system_failure(e.what());
    }
    if (!made) {
      host->failure_ = made.failure();
      gtk_main_quit();
    }
    return G_SOURCE_REMOVE;
  }

  GObjectRef<WebKitWebContext> make_web_context() {
    const MemoryPressureSettings memory = make_web_process_memory_settings();
    GObjectRef<WebKitWebsiteDataManager> manager;
    if (!setup_->profile_folder.empty()) {
      // The profile: website data and cache in the application's own folder,
      // kept from run to run.
      const std::string data = setup_->profile_folder;
      const std::string cache = setup_->profile_folder + "/cache";
      g_mkdir_with_parents(data.c_str(), 0700);
      manager = GObjectRef<WebKitWebsiteDataManager>(webkit_website_data_manager_new(
          "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    }
    // Without a data manager of our own the context makes its default one.
    GObjectRef<WebKitWebContext> context(WEBKIT_WEB_CONTEXT(
        manager ? g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                               "memory-pressure-settings", memory.get(), nullptr)
                : g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory.get(), nullptr)));
    return context;
  }

  // The content manager with the document scripts and the bridge's channel.
  GObjectRef<WebKitUserContentManager> make_content_manager() {
    GObjectRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
    for (const std::string& source : setup_->document_scripts) {
      const GLibOwned<WebKitUserScript, webkit_user_script_unref> script(
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
      webkit_user_content_manager_add_script(content.get(), script.get());
    }
    return content;
  }

  Status create_window() {
    const std::string engine_folder = engine_folder_.empty() ? SHELL_WEBKIT_HELPERS_DIR : engine_folder_;
    if (!engine_present(engine_folder)) {
      show_missing_engine_dialog(missing_engine_dialog(kWebKitGtk));
      return engine_missing();
    }

    GtkWindow* window = make_window(setup_->window);
    set_icon(window, *setup_->icon);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<GtkWebViewHost*>(self)->platform_.detach();
                       gtk_main_quit();
                     }),
                     this);

    const GObjectRef<WebKitWebContext> context = make_web_context();
    scheme_ = std::make_unique<SchemeHandler>(context.get(), setup_->page.scheme, setup_->answer_page_request);
    downloads_ = std::make_unique<DownloadSaver>(context.get(), window, [this](const ShellEvent& event) {
      if (setup_->report_event) setup_->report_event(event.name, event.payload);
    });
    const GObjectRef<WebKitUserContentManager> content = make_content_manager();
    bridge_ = std::make_unique<BridgeChannel>(content.get(), setup_->label, *setup_);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                              "user-content-manager", content.get(), nullptr));
    bridge_->set_view(view);
    apply_view_settings(view, setup_->view);
    if (setup_->view.host_takes_file_drops) take_file_drops(window);

    // The view, with the find bar below it and the window's own keys.
    keys_ = std::make_unique<WindowKeys>(window, view);
    gtk_container_add(GTK_CONTAINER(window), keys_->content());
    platform_.attach(setup_->label, window, view);
    webkit_web_view_load_uri(view, setup_->page.start_address.c_str());
    if (setup_->window.shown) gtk_widget_show_all(GTK_WIDGET(window));
    if (setup_->window.focused) gtk_window_present(window);
    return {};
  }

  // Files dropped on the window go to the host, not to the engine: the page
  // neither opens nor is replaced by them; the drop becomes a shell event.
  void take_file_drops(GtkWindow* window) {
    gtk_drag_dest_set(GTK_WIDGET(window), GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(GTK_WIDGET(window));
    g_signal_connect(window, "drag-data-received",
                     G_CALLBACK(+[](GtkWidget* widget, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint,
                                    guint, gpointer self) {
                       const WindowSetup& setup = *static_cast<GtkWebViewHost*>(self)->setup_;
                       const int scale = gtk_widget_get_scale_factor(widget);
                       const ShellEvent drop = file_drop_event(dropped_paths(data), {x * scale, y * scale});
                       if (setup.report_event) setup.report_event(drop.name, drop.payload);
                     }),
                     this);
  }

  std::string engine_folder_;
  const WindowSetup* setup_ = nullptr;
  GtkPlatform platform_;
  std::unique_ptr<SchemeHandler> scheme_;
  std::unique_ptr<BridgeChannel> bridge_;
  std::unique_ptr<WindowKeys> keys_;
  std::unique_ptr<DownloadSaver> downloads_;
  std::optional<Failure> failure_;
};

}  // namespace

std::unique_ptr<WebViewHost> make_gtk_host(std::string engine_folder) {
  return std::make_unique<GtkWebViewHost>(std::move(engine_folder));
}

std::unique_ptr<WebViewHost> make_platform_host() { return make_gtk_host(); }

}  // namespace shell
