// Files the page offers as downloads (a view saved as a file) are saved
// where the reader says: GTK's file chooser in save mode asks, with the
// page's name suggested and an overwrite confirmed; the engine writes the
// file into a private folder, and once it is whole it goes in place by
// copy_in_place: beside the destination under a temporary name, then
// renamed. A failed write leaves neither the temporary file nor a
// half-written destination, and an existing file stays as it was. How it
// went is reported to the page as the `download` event (download_event).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "lib/shell_events.hpp"

namespace shell {

class DownloadSaver {
 public:
  using Report = std::function<void(const ShellEvent& event)>;

  // Takes every download of `context`; the dialogs are modal to `window`.
  DownloadSaver(WebKitWebContext* context, GtkWindow* window, Report report);
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

 private:
  struct Saving;

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide(WebKitDownload* download, gchar* suggested, gpointer data);
  static void on_response(GtkDialog* dialog, gint response, gpointer data);
  static void on_failed(WebKitDownload*, GError* error, gpointer data);
  static void on_finished(WebKitDownload*, gpointer data);

  GtkWindow* window_;
  Report report_;
};

}  // namespace shell
