// Test helper run in the same Wine prefix as the program under test: waits
// for a top-level window with the given title, prints its class and text and
// those of all its child windows (one "class<TAB>text" line each, UTF-8, line
// breaks in texts shown as \n), and with --press-ok presses its OK button.
//
// usage: window_texts TITLE TIMEOUT_SECONDS [--press-ok]
// Exit status 0 when the window was found, 2 when it did not appear in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/wide_text.hpp"

namespace {

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

std::string describe(HWND window) {
  wchar_t class_name[256] = {};
  GetClassNameW(window, class_name, 256);
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return shell::win::narrow(class_name) + "\t" + escaped(shell::win::narrow(text)) + "\n";
}

BOOL CALLBACK print_child(HWND child, LPARAM) {
  const std::string line = describe(child);
  std::fwrite(line.data(), 1, line.size(), stdout);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_texts TITLE TIMEOUT_SECONDS [--press-ok]\n");
    return 64;
  }
  const std::wstring title = argv[1];
  const int timeout_ms = std::atoi(shell::win::narrow(argv[2]).c_str()) * 1000;
  const bool press_ok = argc > 3 && std::wstring(argv[3]) == L"--press-ok";

  HWND window = nullptr;
  for (int waited = 0; !window && waited <= timeout_ms; waited += 200) {
    window = FindWindowW(nullptr, title.c_str());
    if (!window) Sleep(200);
  }
  if (!window) return 2;
  Sleep(500);  // let the window finish laying out its children

  const std::string line = describe(window);
  std::fwrite(line.data(), 1, line.size(), stdout);
  EnumChildWindows(window, &print_child, 0);
  std::fflush(stdout);

  if (press_ok) {
    HWND ok = GetDlgItem(window, IDOK);
    if (ok) SendMessageW(ok, BM_CLICK, 0, 0);
    else PostMessageW(window, WM_COMMAND, IDOK, 0);
  }
  return 0;
}
