#include "engine_dialog.hpp"

#include <gtk/gtk.h>

#include <cstdio>

#include "gtk_platform.hpp"

namespace shell {
namespace {

// A click on the link asks the system's default handler to open it; the
// dialog stays open.
gboolean on_activate_link(GtkLabel*, const char* uri, gpointer) {
  launch_default_handler(uri, [](const Status& opened) {
    if (!opened) std::fprintf(stderr, "could not open the download page: %s\n", opened.failure().text.c_str());
  });
  return TRUE;
}

void connect_links(GtkWidget* widget, gpointer) {
  if (GTK_IS_LABEL(widget)) {
    g_signal_connect(widget, "activate-link", G_CALLBACK(on_activate_link), nullptr);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_foreach(GTK_CONTAINER(widget), connect_links, nullptr);
  }
}

}  // namespace

void show_missing_engine_dialog(const MissingEngineDialog& texts) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), texts.title.c_str());
  // Pango markup: the dialog turns the link into a clickable one.
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), texts.text.c_str());
  connect_links(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog)), nullptr);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace shell
