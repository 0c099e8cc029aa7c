// The download cases of the stand-in runtime: the page offers a file, the
// engine raises DownloadStarting, the view asks where to save it (the test
// answers the dialog, as the report line "dialog: ..." tells it), the engine
// writes the file where the view says, and the view reports to the page.
#include <windows.h>
#include <knownfolders.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_state.hpp"
#include "os/windows/known_folder.hpp"
#include "os/windows/wide_text.hpp"
#include "scenario.hpp"

namespace stand_in {
namespace {

using shell::win::to_utf8;
using shell::win::to_wide;
using Json = nlohmann::json;

EngineState& E() { return engine(); }
Report& R() { return engine().report; }

enum class Answer { save, replace, cancel };
enum class EngineEnd { completes, runs_out_of_space, none };

struct Case {
  std::string name;      // the file name the page offers
  Answer answer;         // what the user does in the dialog
  EngineEnd end;         // what the engine's writing comes to
  std::string previous;  // a file already at the destination (empty: none)
  std::string expected_outcome;
  // Another program opens the file at the destination while the engine
  // writes, and shares it for reading only, so that the whole file cannot
  // take its place.
  bool target_held_open = false;
};

// How a failure's message begins, as the page hears it ("" for any words).
std::string expected_message_start(const Case& c, const std::wstring& destination) {
  if (c.target_held_open) return "could not put the file in place as " + to_utf8(destination) + ": ";
  return "";
}

const std::string kContent =
    "# 15 of Nov.\n\n10:02 Deck A: Ada: \xC3\x9C"
    "ber Bord!\n10:03 Deck A: Bo: /me waves\n";

std::wstring downloads_folder() {
  wchar_t folder[MAX_PATH] = {};
  const DWORD got = GetEnvironmentVariableW(L"STAND_IN_DOWNLOADS", folder, MAX_PATH);
  return got && got < MAX_PATH ? std::wstring(folder) : std::wstring(L"C:\\downloads");
}

std::vector<std::string> files_in(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(to_utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

bool write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

std::string read_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// The payload of the page's "download" event in `script`, as the view runs it
// for the listener `handler`; null when the script is no such delivery.
Json delivered_payload(const std::string& script, int handler) {
  const std::string mark = "deliver(" + std::to_string(handler) + ",";
  const std::size_t at = script.find(mark);
  const std::size_t end = script.rfind(')');
  if (at == std::string::npos || end == std::string::npos || end < at) return nullptr;
  try {
    const Json message =
        Json::parse(Json::parse(script.substr(at + mark.size(), end - at - mark.size())).get<std::string>());
    if (message.value("event", "") != "download") return nullptr;
    return message.value("payload", Json());
  } catch (const std::exception&) {
    return nullptr;
  }
}

struct Running {
  Case c;
  std::wstring destination;
  std::wstring folder;
  std::vector<std::string> files_before;
  DownloadRecord record;
  wv2::ICoreWebView2DownloadStartingEventArgs* args = nullptr;
  std::size_t executed_before = 0;
  bool acted = false;
  HANDLE held = INVALID_HANDLE_VALUE;  // the destination, opened by "another program"
};

void add_case(Steps& steps, const Case& c, int listener) {
  auto run = std::make_shared<Running>();
  run->c = c;
  const std::string what = "download " + c.name;

  steps.add(what + ": offered", [run, what] {
    run->folder = downloads_folder();
    CreateDirectoryW(run->folder.c_str(), nullptr);
    run->destination = run->folder + L"\\" + to_wide(run->c.name);
    if (!run->c.previous.empty()) write_file(run->destination, run->c.previous);
    run->files_before = files_in(run->folder);
    const char* answer = run->c.answer == Answer::save      ? "save"
                         : run->c.answer == Answer::replace ? "replace"
                                                            : "cancel";
    R().line(std::string("dialog: ") + answer + " " + to_utf8(run->destination));

    run->record.uri = L"blob:http://solmerand.localhost/5c1e2a0e-8c1f-4a55-9b1e-0d6c3f0a7b21";
    run->record.mime_type = L"text/plain";
    run->record.total_bytes = static_cast<INT64>(kContent.size());
    run->record.result_path =
        shell::win::known_folder(FOLDERID_Downloads).value_or(L"C:") + L"\\" + to_wide(run->c.name);
    run->args = make_download_args(&run->record);
    run->executed_before = E().executed.size();
    int handlers = 0;
    for (auto* handler : E().download_handlers) {
      if (!handler) continue;
      ++handlers;
      handler->Invoke(E().webview, run->args);
    }
    R().check(handlers == 1, what + ": one DownloadStarting handler", std::to_string(handlers));
    return true;
  });

  steps.add(
      what + ": the view decides",
      [run, what] {
        // The event completes when the handler returns, or with its deferral.
        if (run->record.deferral_taken && !run->record.deferral_completed) return false;
        DownloadRecord& record = run->record;
        if (run->c.answer == Answer::cancel) {
          R().check(record.cancel == TRUE, what + ": cancelled in the event");
          record.state = wv2::kDownloadInterrupted;
          record.reason = wv2::kInterruptUserCanceled;
        } else {
          R().check(!record.cancel, what + ": not cancelled");
          R().check(record.handled == TRUE, what + ": the engine's own download dialog stays hidden");
          const bool beside = CompareStringOrdinal(folder_of(record.result_path).c_str(), -1, run->folder.c_str(), -1,
                                                   TRUE) == CSTR_EQUAL;
          R().check(beside && record.result_path != run->destination &&
                        GetFileAttributesW(record.result_path.c_str()) == INVALID_FILE_ATTRIBUTES,
                    what + ": written under a new temporary name beside the destination", to_utf8(record.result_path));
          if (run->c.target_held_open) {
            run->held = CreateFileW(run->destination.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
            R().check(run->held != INVALID_HANDLE_VALUE, what + ": the destination held open elsewhere");
          }
          if (run->c.end == EngineEnd::completes) {
            write_file(record.result_path, kContent);
            record.bytes_received = record.total_bytes;
            record.state = wv2::kDownloadCompleted;
          } else {
            write_file(record.result_path, kContent.substr(0, kContent.size() / 2));
            record.bytes_received = record.total_bytes / 2;
            record.state = wv2::kDownloadInterrupted;
            record.reason = wv2::kInterruptFileNoSpace;
          }
          R().check(GetFileAttributesW(run->destination.c_str()) == INVALID_FILE_ATTRIBUTES ||
                        read_file(run->destination) == run->c.previous,
                    what + ": the destination untouched while the engine writes");
        }
        // The engine raises StateChanged to every handler, holding each while it runs.
        const auto handlers = record.state_handlers;
        for (auto* handler : handlers) {
          if (!handler) continue;
          handler->AddRef();
          handler->Invoke(record.operation, nullptr);
          handler->Release();
        }
        return true;
      },
      120000);

  steps.add(what + ": reported to the page", [run, what, listener] {
    Json payload;
    for (std::size_t i = run->executed_before; i < E().executed.size() && payload.is_null(); ++i)
      payload = delivered_payload(to_utf8(E().executed[i]), listener);
    if (payload.is_null()) return false;

    Json expected = {{"name", run->c.name}, {"outcome", run->c.expected_outcome}};
    if (run->c.expected_outcome == "saved") expected["path"] = to_utf8(run->destination);
    if (run->c.expected_outcome == "failed") {
      const bool worded = payload.contains("message") && payload["message"].is_string() &&
                          !payload["message"].get<std::string>().empty();
      R().check(worded, what + ": the failure in words", payload.dump());
      const std::string start = expected_message_start(run->c, run->destination);
      if (worded && !start.empty()) {
        const std::string message = payload["message"].get<std::string>();
        R().check(message.rfind(start, 0) == 0 && message.size() > start.size(),
                  what + ": the message begins \"" + start + "\" and gives the reason", message);
      }
      if (worded) expected["message"] = payload["message"];
    }
    R().check(payload == expected, what + ": the page hears " + expected.dump(), payload.dump());

    // What is left on disk: the saved file in place, or what was there before.
    std::vector<std::string> files_after = files_in(run->folder);
    std::vector<std::string> files_expected = run->files_before;
    if (run->c.expected_outcome == "saved" && run->c.previous.empty()) {
      files_expected.push_back(run->c.name);
      std::sort(files_expected.begin(), files_expected.end());
    }
    R().check(files_after == files_expected, what + ": no other file left in the folder", joined(files_after));
    const std::string now = read_file(run->destination);
    if (run->c.expected_outcome == "saved") R().check(now == kContent, what + ": the whole file at the destination");
    else if (!run->c.previous.empty()) R().check(now == run->c.previous, what + ": the file there before is unchanged");
    else R().check(now == "<missing>", what + ": no file at the destination");
    if (run->held != INVALID_HANDLE_VALUE) CloseHandle(run->held);
    if (run->c.end == EngineEnd::runs_out_of_space)
      R().check(run->record.cancel_calls >= 1, what + ": the interrupted download given up (no partial kept)");
    run->args->Release();
    run->record.operation->Release();
    return true;
  });
}

}  // namespace

void add_download_cases(Steps& steps, int listener_handler) {
  const std::vector<Case> cases = {
      {"solmerand-15-nov.md", Answer::save, EngineEnd::completes, "", "saved"},
      {"solmerand-16-nov.txt", Answer::cancel, EngineEnd::none, "", "cancelled"},
      {"solmerand-17-nov.html", Answer::replace, EngineEnd::runs_out_of_space, "<p>kept</p>\n", "failed"},
      {"solmerand-17-nov.html", Answer::replace, EngineEnd::completes, "<p>kept</p>\n", "saved"},
      {"solmerand-18-nov.md", Answer::replace, EngineEnd::completes, "# kept\n", "failed", /*target_held_open=*/true},
  };
  for (const Case& c : cases) add_case(steps, c, listener_handler);
}

}  // namespace stand_in
