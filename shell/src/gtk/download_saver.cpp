#include "download_saver.hpp"

#include <glib/gstdio.h>

#include <memory>

#include "glib_owned.hpp"
#include "gobject_ref.hpp"
#include "lib/file_in_place.hpp"

namespace shell {

// One download, from the engine's start to its end.
struct DownloadSaver::Saving {
  Saving(DownloadSaver* saver, WebKitDownload* started)
      : owner(saver), download(GObjectRef<WebKitDownload>::retain(started)) {}

  DownloadSaver* owner;
  GObjectRef<WebKitDownload> download;
  std::string name;      // as suggested, the file name only
  std::string target;    // chosen in the dialog
  std::string staging;   // a folder of its own, where the engine writes
  std::string received;  // the engine's file in it
  bool cancelled = false;
  std::string failure;  // why it failed, once it has
};

namespace {

std::string folder_to_offer() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

// The file name part of a suggested name; never empty, never a folder.
std::string file_name_only(const char* suggested) {
  std::string name = GLibText(g_path_get_basename(suggested && *suggested ? suggested : "download")).get();
  if (name.empty() || name == "." || name == ".." || name == G_DIR_SEPARATOR_S) name = "download";
  return name;
}

}  // namespace

DownloadSaver::DownloadSaver(WebKitWebContext* context, GtkWindow* window, Report report)
    : window_(window), report_(std::move(report)) {
  g_signal_connect(context, "download-started", G_CALLBACK(&DownloadSaver::on_started), this);
}

void DownloadSaver::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* saving = new Saving(static_cast<DownloadSaver*>(self), download);
  g_signal_connect(download, "decide-destination", G_CALLBACK(&DownloadSaver::on_decide), saving);
  g_signal_connect(download, "failed", G_CALLBACK(&DownloadSaver::on_failed), saving);
  // The last signal of every download: the state goes with it.
  g_signal_connect(download, "finished", G_CALLBACK(&DownloadSaver::on_finished), saving);
}

// The engine holds the download until a destination is set (or it is
// cancelled); the dialog answers later.
gboolean DownloadSaver::on_decide(WebKitDownload*, gchar* suggested, gpointer data) {
  auto* saving = static_cast<Saving*>(data);
  saving->name = file_name_only(suggested);
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("Save the chat", saving->owner->window_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, folder_to_offer().c_str());
  gtk_file_chooser_set_current_name(chooser, saving->name.c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(&DownloadSaver::on_response), saving);
  gtk_widget_show(dialog);
  return TRUE;
}

void DownloadSaver::on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* saving = static_cast<Saving*>(data);
  const GLibText chosen(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))
                                                        : nullptr);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (!chosen) {
    saving->cancelled = true;
    webkit_download_cancel(saving->download.get());
    return;
  }
  saving->target = chosen.get();
  // The engine writes into a folder of the download's own; the file is put
  // in place once it is whole (copy_in_place).
  GError* error = nullptr;
  const GLibText staging(g_dir_make_tmp("solmerand-save-XXXXXX", &error));
  if (!staging) {
    const GLibError held(error);
    saving->failure = std::string("could not make room for the file: ") + (held ? held->message : "failed");
    webkit_download_cancel(saving->download.get());
    return;
  }
  saving->staging = staging.get();
  saving->received = GLibText(g_build_filename(staging.get(), saving->name.c_str(), nullptr)).get();
  const GLibText uri(g_filename_to_uri(saving->received.c_str(), nullptr, nullptr));
  webkit_download_set_destination(saving->download.get(), uri.get());
}

void DownloadSaver::on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto* saving = static_cast<Saving*>(data);
  if (saving->failure.empty() && !saving->cancelled)
    saving->failure = error && error->message ? error->message : "failed";
}

void DownloadSaver::on_finished(WebKitDownload*, gpointer data) {
  std::unique_ptr<Saving> saving(static_cast<Saving*>(data));
  const bool received = saving->failure.empty() && !saving->cancelled && !saving->received.empty();
  if (received) {
    Status placed = copy_in_place(saving->received, saving->target);
    if (!placed) saving->failure = placed.failure().text;
  }
  // What the engine wrote goes, whole or not.
  if (!saving->received.empty()) g_unlink(saving->received.c_str());
  if (!saving->staging.empty()) g_rmdir(saving->staging.c_str());
  if (saving->failure.empty() && saving->cancelled) {
    saving->owner->report_(download_event(saving->name, DownloadOutcome::kCancelled));
  } else if (saving->failure.empty()) {
    saving->owner->report_(download_event(saving->name, DownloadOutcome::kSaved, saving->target));
  } else {
    saving->owner->report_(download_event(saving->name, DownloadOutcome::kFailed, saving->failure));
  }
}

}  // namespace shell
