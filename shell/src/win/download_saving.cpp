#include "download_saving.hpp"

#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "com_object.hpp"
#include "lib/result.hpp"
#include "lib/shell_events.hpp"
#include "os/windows/wide_text.hpp"

namespace shell::win {
namespace {

std::wstring take_string(LPWSTR text) {
  std::wstring copy = text ? text : L"";
  CoTaskMemFree(text);
  return copy;
}

std::wstring file_name_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring folder_of(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A tag no other temporary file of this process has had.
std::wstring unique_tag() {
  static std::atomic<unsigned> counter{0};
  wchar_t tag[32];
  std::swprintf(tag, 32, L"%lx-%x-%x", GetCurrentProcessId(), GetTickCount(), counter++);
  return tag;
}

// One download from the moment the user has chosen its place.
struct Saving {
  std::string name;          // the file name the page offered, UTF-8
  std::wstring destination;  // where the user wants it
  std::wstring temporary;    // where the engine writes it
  ReportEvent report;
  // Held until the download is done; its state handler holds this object.
  ComRef<wv2::ICoreWebView2DownloadOperation> operation;

  void tell(DownloadOutcome outcome, const std::string& message = {}) {
    const ShellEvent event =
        download_event(name, outcome, outcome == DownloadOutcome::kSaved ? to_utf8(destination) : message);
    report(event.name, event.payload);
  }

  // The engine's state changed: once it is done, the whole file goes into
  // place, or nothing of it stays.
  void on_state_changed() {
    wv2::DownloadState state = wv2::kDownloadInProgress;
    if (!operation || FAILED(operation->get_State(&state)) || state == wv2::kDownloadInProgress) return;
    // Done: let go of the operation, so that the handler (still the
    // engine's, and removing it here would free it while it runs) goes with
    // the operation and nothing is held in a cycle.
    ComRef<wv2::ICoreWebView2DownloadOperation> done = std::move(operation);
    if (state == wv2::kDownloadCompleted) {
      if (MoveFileExW(temporary.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        tell(DownloadOutcome::kSaved);
      } else {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        tell(DownloadOutcome::kFailed, download_placing_failure(to_utf8(destination), system_error_text(error)));
      }
      return;
    }
    wv2::DownloadInterruptReason reason = wv2::kInterruptNone;
    done->get_InterruptReason(&reason);
    // An interrupted download keeps its part for a resume; this one is given
    // up, and what the engine wrote goes with it.
    done->Cancel();
    DeleteFileW(temporary.c_str());
    if (reason == wv2::kInterruptUserCanceled) tell(DownloadOutcome::kCancelled);
    else tell(DownloadOutcome::kFailed, interrupt_reason_text(reason));
  }
};

// The failure of the save dialog.
Failure dialog_failure(HRESULT result) {
  return system_failure("could not ask where to save: " + system_error_text(result));
}

// Asks where to save `name`, starting in `folder`; the chosen path, nothing
// when the user cancels, or why the dialog failed.
Result<std::optional<std::wstring>> ask_where_to_save(HWND owner, const std::wstring& name,
                                                      const std::wstring& folder) {
  ComRef<IFileSaveDialog> dialog;
  HRESULT result = CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                    reinterpret_cast<void**>(dialog.put()));
  if (FAILED(result)) return dialog_failure(result);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN);
  dialog->SetFileName(name.c_str());
  const auto dot = name.find_last_of(L'.');
  const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
  if (!extension.empty()) {
    const std::wstring pattern = L"*." + extension;
    const COMDLG_FILTERSPEC types[] = {{pattern.c_str(), pattern.c_str()}, {L"*.*", L"*.*"}};
    dialog->SetFileTypes(2, types);
    dialog->SetDefaultExtension(extension.c_str());
  }
  ComRef<IShellItem> start;
  if (!folder.empty() && SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                                               reinterpret_cast<void**>(start.put()))))
    dialog->SetDefaultFolder(start.get());

  result = dialog->Show(owner);
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::wstring>();
  ComRef<IShellItem> chosen;
  PWSTR path = nullptr;
  if (SUCCEEDED(result)) result = dialog->GetResult(chosen.put());
  if (SUCCEEDED(result)) result = chosen->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result)) return dialog_failure(result);
  std::optional<std::wstring> chosen_path(path);
  CoTaskMemFree(path);
  return chosen_path;
}

class DownloadHandler final : public DownloadSaving {
 public:
  DownloadHandler(ComRef<wv2::ICoreWebView2_4> webview, HWND owner, ReportEvent report, RunLater later)
      : webview_(std::move(webview)), owner_(owner), report_(std::move(report)), later_(std::move(later)) {
    webview_->add_DownloadStarting(
        ComRef<wv2::ICoreWebView2DownloadStartingEventHandler>(
            new ComCallback<wv2::ICoreWebView2DownloadStartingEventHandler, wv2::ICoreWebView2*,
                            wv2::ICoreWebView2DownloadStartingEventArgs*>(
                wv2::IID_ICoreWebView2DownloadStartingEventHandler,
                [this](wv2::ICoreWebView2*, wv2::ICoreWebView2DownloadStartingEventArgs* args) {
                  return on_download_starting(args);
                }))
            .get(),
        &token_);
  }
  ~DownloadHandler() override { webview_->remove_DownloadStarting(token_); }

 private:
  HRESULT on_download_starting(wv2::ICoreWebView2DownloadStartingEventArgs* args) {
    if (!args) return E_POINTER;
    auto event = std::make_shared<ComRef<wv2::ICoreWebView2DownloadStartingEventArgs>>(
        ComRef<wv2::ICoreWebView2DownloadStartingEventArgs>::retain(args));
    auto deferral = std::make_shared<ComRef<wv2::ICoreWebView2Deferral>>();
    const HRESULT result = args->GetDeferral(deferral->put());
    if (FAILED(result)) return result;
    // The dialog runs a message loop of its own: not inside the engine's event.
    later_([event, deferral, owner = owner_, report = report_] {
      decide(event->get(), owner, report);
      (*deferral)->Complete();
    });
    return S_OK;
  }

  static void decide(wv2::ICoreWebView2DownloadStartingEventArgs* args, HWND owner, const ReportEvent& report) {
    LPWSTR suggested = nullptr;
    args->get_ResultFilePath(&suggested);
    const std::wstring suggestion = take_string(suggested);
    auto saving = std::make_shared<Saving>();
    saving->name = to_utf8(file_name_of(suggestion));
    saving->report = report;

    const Result<std::optional<std::wstring>> chosen =
        ask_where_to_save(owner, file_name_of(suggestion), folder_of(suggestion));
    if (!chosen || !*chosen) {
      args->put_Cancel(TRUE);
      if (!chosen) saving->tell(DownloadOutcome::kFailed, chosen.failure().text);
      else saving->tell(DownloadOutcome::kCancelled);
      return;
    }
    saving->destination = **chosen;
    saving->temporary = temporary_path_for(**chosen, unique_tag());
    if (FAILED(args->get_DownloadOperation(saving->operation.put())) || !saving->operation) {
      args->put_Cancel(TRUE);
      saving->tell(DownloadOutcome::kFailed, "the download could not be followed");
      return;
    }
    args->put_ResultFilePath(saving->temporary.c_str());
    args->put_Handled(TRUE);  // no download pane of the engine's own
    wv2::EventRegistrationToken token{};
    saving->operation->add_StateChanged(
        ComRef<wv2::ICoreWebView2StateChangedEventHandler>(
            new ComCallback<wv2::ICoreWebView2StateChangedEventHandler, wv2::ICoreWebView2DownloadOperation*,
                            IUnknown*>(wv2::IID_ICoreWebView2StateChangedEventHandler,
                                       [saving](wv2::ICoreWebView2DownloadOperation*, IUnknown*) {
                                         saving->on_state_changed();
                                         return S_OK;
                                       }))
            .get(),
        &token);
  }

  ComRef<wv2::ICoreWebView2_4> webview_;
  HWND owner_;
  ReportEvent report_;
  RunLater later_;
  wv2::EventRegistrationToken token_{};
};

}  // namespace

std::unique_ptr<DownloadSaving> save_downloads(wv2::ICoreWebView2* webview, HWND owner, ReportEvent report,
                                               RunLater later) {
  ComRef<wv2::ICoreWebView2_4> webview4;
  if (!webview || FAILED(webview->QueryInterface(wv2::IID_ICoreWebView2_4, reinterpret_cast<void**>(webview4.put()))) ||
      !webview4)
    return nullptr;
  return std::make_unique<DownloadHandler>(std::move(webview4), owner, std::move(report), std::move(later));
}

std::wstring temporary_path_for(const std::wstring& destination, const std::wstring& tag) {
  return destination + L"." + tag + L".tmp";
}

std::string interrupt_reason_text(wv2::DownloadInterruptReason reason) {
  switch (reason) {
    case wv2::kInterruptFileAccessDenied:
      return "could not write the file: access denied";
    case wv2::kInterruptFileNoSpace:
      return "could not write the file: the disk is full";
    case wv2::kInterruptFileNameTooLong:
      return "could not write the file: the name is too long";
    case wv2::kInterruptFileTooLarge:
      return "could not write the file: too large for the file system";
    case wv2::kInterruptFileTransientError:
      return "could not write the file: it was in use, or too many files were open";
    case wv2::kInterruptFileMalicious:
    case wv2::kInterruptFileBlockedByPolicy:
    case wv2::kInterruptFileSecurityCheckFailed:
      return "the file was blocked by a security check";
    case wv2::kInterruptUserShutdown:
      return "the web view was closed before the file was written";
    case wv2::kInterruptDownloadProcessCrashed:
      return "the web engine stopped before the file was written";
    default:
      return "could not write the file (download interrupted, reason " + std::to_string(static_cast<int>(reason)) + ")";
  }
}

}  // namespace shell::win
