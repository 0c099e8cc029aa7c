// Files the page offers as downloads (a view saved as a file) are saved
// where the reader says: GTK's file chooser in save mode asks, with the
// page's name suggested and an overwrite confirmed; the engine writes the
// file beside its destination under a temporary name, which replaces the
// destination only once the whole file is written. A failed write leaves
// neither the temporary file nor a half-written destination, and an
// existing file stays as it was. How it went is reported to the page as
// the `download` event (download_event).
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

  // The temporary name beside `target` under which a file is written: in
  // the same folder, hidden, marked as partial (the pattern for mkstemp).
  static std::string temporary_pattern(const std::string& target);

 private:
  struct Saving;

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide(WebKitDownload* download, gchar* suggested, gpointer saving);
  static void on_response(GtkDialog* dialog, gint response, gpointer saving);
  static void on_failed(WebKitDownload*, GError* error, gpointer saving);
  static void on_finished(WebKitDownload*, gpointer saving);

  GtkWindow* window_;
  Report report_;
};

}  // namespace shell
