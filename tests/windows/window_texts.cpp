// Test helper run in the same Wine prefix as the program under test: waits
// for a top-level window with the given title, prints its class and text and
// those of all its child windows (one "class<TAB>text" line each, UTF-8, line
// breaks in texts shown as \n), then does what the option asks:
//   --press-ok      clicks its OK button
//   --press-escape  presses Esc in it
//   --close         asks it to close, as its close box does
//   --measure-and-close  first prints "@client<TAB>W H" (client area,
//                   physical pixels) and "@dpi<TAB>N", then closes it
//   --activate-link moves the keyboard focus to its first link and presses
//                   Enter there, as a user would with the keyboard
//   --save-as PATH  (a file dialog) types PATH as the file name and presses
//                   its Save button; when the dialog asks whether to replace
//                   a file, --save-as-replace answers Yes
//   --press-cancel  clicks its Cancel button
//
// usage: window_texts TITLE TIMEOUT_SECONDS [OPTION [PATH]]
// Exit status 0 when the window was found, 2 when it did not appear in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "os/windows/wide_text.hpp"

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
  return shell::win::to_utf8(class_name) + "\t" + escaped(shell::win::to_utf8(text)) + "\n";
}

BOOL CALLBACK print_child(HWND child, LPARAM) {
  const std::string line = describe(child);
  std::fwrite(line.data(), 1, line.size(), stdout);
  return TRUE;
}

// Real key presses, delivered to `window` once it is in the foreground.
void press_keys(HWND window, std::initializer_list<WORD> keys) {
  SetForegroundWindow(window);
  Sleep(300);
  for (WORD key : keys) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Sleep(300);
  }
}

// The first visible edit field among `window`'s descendants: a file
// dialog's file name.
HWND file_name_field(HWND window) {
  HWND found = nullptr;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM out) -> BOOL {
        wchar_t class_name[64] = {};
        GetClassNameW(child, class_name, 64);
        if (lstrcmpiW(class_name, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Clicks `button` of `dialog` as its notification, without waiting for what it opens.
void click(HWND dialog, int button) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// A window that `owner` owns with a Yes button (a question such as "replace
// the file?"), waited for up to `timeout_ms`.
HWND question_of(HWND owner, int timeout_ms) {
  struct Search {
    HWND owner;
    HWND found;
  } search = {owner, nullptr};
  for (int waited = 0; !search.found && waited <= timeout_ms; waited += 100) {
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          if (GetWindow(window, GW_OWNER) != s->owner || !GetDlgItem(window, IDYES)) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.found) Sleep(100);
  }
  return search.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_texts TITLE TIMEOUT_SECONDS [--press-ok]\n");
    return 64;
  }
  const std::wstring title = argv[1];
  const int timeout_ms = std::atoi(shell::win::to_utf8(argv[2]).c_str()) * 1000;
  const std::wstring option = argc > 3 ? argv[3] : L"";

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

  if (option == L"--press-ok") {
    HWND ok = GetDlgItem(window, IDOK);
    if (ok) SendMessageW(ok, BM_CLICK, 0, 0);
    else PostMessageW(window, WM_COMMAND, IDOK, 0);
  } else if (option == L"--press-escape") {
    press_keys(window, {VK_ESCAPE});
  } else if (option == L"--measure-and-close") {
    RECT client = {};
    GetClientRect(window, &client);
    std::printf("@client\t%ld %ld\n", client.right - client.left, client.bottom - client.top);
    HDC screen = GetDC(window);
    std::printf("@dpi\t%d\n", GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(window, screen);
    std::fflush(stdout);
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (option == L"--close") {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (option == L"--save-as" || option == L"--save-as-replace") {
    HWND field = argc > 4 ? file_name_field(window) : nullptr;
    if (!field) return 3;
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
    click(window, IDOK);
    if (option == L"--save-as-replace") {
      HWND question = question_of(window, 15000);
      if (!question) return 4;
      const std::string line = describe(question);
      std::fwrite(line.data(), 1, line.size(), stdout);
      click(question, IDYES);
    }
  } else if (option == L"--press-cancel") {
    click(window, IDCANCEL);
  } else if (option == L"--activate-link") {
    // From the OK button, Tab moves to the link; Enter follows it.
    press_keys(window, {VK_TAB, VK_RETURN});
  }
  return 0;
}
