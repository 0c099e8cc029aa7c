#!/usr/bin/env python3
"""The real program in a real window, under the X display of the test run
(xvfb-run). Finds the window by its title and checks what a user sees of it.

usage: window_test.py PROGRAM CLOSE_WINDOW_TOOL TEST_HOST SCREENSHOT_DIR [UNITTEST_OPTIONS]
(for example `-k chat_of_day_12` to run only the tests whose names hold it)
"""
import json
import os
import re
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "icons"))
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
from expected_chat import Chat  # noqa: E402
from pngio import decode_png  # noqa: E402

PROGRAM = None
CLOSER = None
TEST_HOST = None
SHOTS = None
TITLE = "Solmerand Zezuzi - History 2024"


def find_windows(timeout=20.0, count=1):
    """Ids of the visible windows with our exact title, once `count` exist."""
    deadline = time.monotonic() + timeout
    found = []
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(TITLE)],
                             capture_output=True, text=True).stdout
        found = [int(w) for w in out.split()]
        if len(found) >= count:
            return found
        time.sleep(0.2)
    return found


def window_geometry(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    width = int(re.search(r"Width: (\d+)", out).group(1))
    height = int(re.search(r"Height: (\d+)", out).group(1))
    return width, height


def window_icon_sizes(window):
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ICON"], capture_output=True, text=True).stdout
    return re.findall(r"Icon \((\d+) x (\d+)\)", out)


def window_pid(window):
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_PID"], capture_output=True, text=True).stdout
    match = re.search(r"= (\d+)", out)
    return int(match.group(1)) if match else None


def close(window):
    subprocess.run([CLOSER, str(window)], check=True)


def chat_ink(window):
    """Screenshot of the window, and the share of the chat area's pixels that
    stand out from the parchment: text, once chat lines are drawn."""
    path = os.path.join(SHOTS, "window_chat.png")
    subprocess.run(["import", "-window", str(window), "-depth", "8", "-define", "png:color-type=2", path],
                   check=True, capture_output=True)
    with open(path, "rb") as f:
        width, height, rgba = decode_png(f.read())
    # The chat area lies below the filters, inside the framed list.
    x0, x1, y0, y1 = 110, 910, 380, 660
    inked = total = 0
    for y in range(y0, min(y1, height)):
        row = y * width * 4
        for x in range(x0, min(x1, width), 2):
            r, g, b = rgba[row + x * 4], rgba[row + x * 4 + 1], rgba[row + x * 4 + 2]
            total += 1
            # Parchment is light and warm; text is dark or saturated.
            if r + g + b < 450 or max(r, g, b) - min(r, g, b) > 110:
                inked += 1
    return inked / max(total, 1), path


def window_origin(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return (int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1)),
            int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1)))


def read_report(proc, timeout=240):
    """The next REPORT line of a test host, as JSON."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        line = proc.stdout.readline()
        if not line:
            break
        if line.startswith("REPORT "):
            return json.loads(line[7:])
    return {"phase": "no report"}


_chat = []


def chat():
    """The oracle's reading of the tables, read once."""
    if not _chat:
        _chat.append(Chat(os.path.join(HERE, "..", "..")))
    return _chat[0]


def mark_pixels(path, box):
    """Pixels of the marks' colour inside box (x0, x1, y0, y1) of a screenshot."""
    with open(path, "rb") as f:
        width, height, rgba = decode_png(f.read())
    x0, x1, y0, y1 = box
    found = 0
    for y in range(y0, min(y1, height)):
        row = y * width * 4
        for x in range(x0, min(x1, width)):
            r, g, b = rgba[row + x * 4], rgba[row + x * 4 + 1], rgba[row + x * 4 + 2]
            if abs(r - 242) < 14 and abs(g - 207) < 14 and abs(b - 99) < 20:
                found += 1
    return found


def xdotool(*args):
    return subprocess.run(["xdotool", *[str(a) for a in args]], capture_output=True, text=True).stdout


def start(args=(), env=None):
    return subprocess.Popen([PROGRAM, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)


class WindowTest(unittest.TestCase):
    def tearDown(self):
        for proc in getattr(self, "procs", []):
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    def launch(self, args=()):
        proc = start(args)
        self.procs = getattr(self, "procs", []) + [proc]
        return proc

    def test_window_has_its_title_size_and_icon_and_closes_with_status_0(self):
        proc = self.launch()
        windows = find_windows()
        self.assertEqual(len(windows), 1, "exactly one window with the title")
        window = windows[0]
        self.assertEqual(window_geometry(window), (1024, 768))
        self.assertIn(("32", "32"), window_icon_sizes(window))
        time.sleep(3)  # the page has loaded by now: its title must not replace ours
        self.assertEqual(find_windows(timeout=1), [window])
        close(window)
        self.assertEqual(proc.wait(timeout=20), 0)

    def test_closing_while_the_page_still_loads_exits_with_status_0(self):
        proc = self.launch()
        windows = find_windows()
        self.assertTrue(windows)
        close(windows[0])  # at once: the page's tables are still on their way
        self.assertEqual(proc.wait(timeout=20), 0)

    def test_two_starts_give_two_windows_and_arguments_change_nothing(self):
        first = self.launch()
        second = self.launch(["--help", "--version", "/etc/passwd", "http://example.com/"])
        windows = find_windows(count=2)
        self.assertEqual(len(windows), 2)
        self.assertEqual({window_pid(w) for w in windows}, {first.pid, second.pid})
        for w in windows:
            self.assertEqual(window_geometry(w), (1024, 768))
        for w in windows:
            close(w)
        self.assertEqual(first.wait(timeout=20), 0)
        self.assertEqual(second.wait(timeout=20), 0)

    def test_the_window_shows_the_chat_of_day_12(self):
        proc = self.launch()
        window = find_windows()[0]
        share = 0.0
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline:
            share, path = chat_ink(window)
            # Before the parchment is drawn the dark page ground fills the
            # area; lines of text on parchment ink a small part of it.
            if 0.05 < share < 0.5:
                break
            time.sleep(1)
        self.assertGreater(share, 0.05, "chat lines drawn in the window (see %s)" % path)
        self.assertLess(share, 0.5, "chat lines on the parchment (see %s)" % path)
        close(window)
        self.assertEqual(proc.wait(timeout=20), 0)

    def test_the_web_view_draws_all_lines_of_day_12(self):
        page = os.path.join(HERE, "pages", "chat_probe.html")
        proc = subprocess.run([TEST_HOST, "--page", page], capture_output=True, text=True, timeout=280)
        reports = [json.loads(line[7:]) for line in proc.stdout.splitlines() if line.startswith("REPORT ")]
        self.assertEqual(len(reports), 1, proc.stderr)
        chat = reports[0]
        self.assertEqual(chat["lines"], 8402)
        self.assertFalse(chat["loading"])
        self.assertRegex(chat["first"], r"^\([^,]*, 10:00:34\) ")

    def test_a_click_on_a_day_in_the_real_window_replaces_the_chat(self):
        page = os.path.join(HERE, "pages", "day_click_probe.html")
        proc = subprocess.Popen([TEST_HOST, "--page", page], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.procs = getattr(self, "procs", []) + [proc]
        ready = read_report(proc)
        self.assertEqual(ready["phase"], "ready", ready)
        self.assertEqual((ready["day"], ready["lines"]), ("12", chat().day_lines(12)["count"]))
        window = find_windows()[0]
        left, top = window_origin(window)
        subprocess.run(["xdotool", "mousemove", "--sync", str(left + ready["x"]), str(top + ready["y"]),
                        "click", "1"], check=True)
        clicked = read_report(proc)
        expected = chat().day_lines(15)
        self.assertEqual(clicked["phase"], "clicked", clicked)
        self.assertEqual((clicked["day"], clicked["lines"]), ("15", expected["count"]))
        self.assertIn(expected["first"], clicked["first"])
        self.assertIn(expected["last"], clicked["last"])
        self.assertEqual(proc.wait(timeout=20), 0)

    def test_the_web_view_counts_a_search_as_the_data_gives_it(self):
        page = os.path.join(HERE, "pages", "search_probe.html")
        proc = subprocess.run([TEST_HOST, "--page", page], capture_output=True, text=True, timeout=240)
        reports = [json.loads(line[7:]) for line in proc.stdout.splitlines() if line.startswith("REPORT ")]
        self.assertEqual(len(reports), 1, proc.stderr)
        results = reports[0]["results"]
        expected = chat().matches_by_day([r["query"] for r in results])
        for result in results:
            with self.subTest(result["query"]):
                by_day = expected[result["query"]]
                self.assertEqual(result["days"], ["{:,}".format(by_day[d]) if by_day.get(d) else None
                                                  for d in range(12, 22)])
                total = sum(by_day.values())
                self.assertEqual(result["total"], "{:,} matches".format(total))
                self.assertEqual(result["lines"], "{:,} of 8,402 lines".format(by_day.get(12, 0)))
                self.assertGreaterEqual(result["marks"], by_day.get(12, 0))

    def test_a_search_typed_in_the_window_marks_the_chat(self):
        proc = self.launch()
        window = find_windows()[0]
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline and not 0.05 < chat_ink(window)[0] < 0.5:
            time.sleep(1)
        time.sleep(3)  # the search index is built in the background meanwhile
        chat = (110, 910, 400, 660)
        xdotool("windowfocus", "--sync", window)
        xdotool("mousemove", "--window", window, 512, 100)
        xdotool("click", 1)  # on the banner: the page has the focus, no field
        xdotool("key", "slash")
        xdotool("type", "--delay", 60, "captain")
        shot = os.path.join(SHOTS, "window_search.png")
        found = 0
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and found < 200:
            time.sleep(1)
            subprocess.run(["import", "-window", str(window), "-depth", "8", "-define", "png:color-type=2", shot],
                           check=True, capture_output=True)
            found = mark_pixels(shot, chat)
        self.assertGreaterEqual(found, 200, "marked matches in the chat (see %s)" % shot)
        xdotool("key", "Escape")
        cleared = shot.replace(".png", "_cleared.png")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            time.sleep(1)
            subprocess.run(["import", "-window", str(window), "-depth", "8", "-define", "png:color-type=2", cleared],
                           check=True, capture_output=True)
            if mark_pixels(cleared, chat) == 0:
                break
        self.assertEqual(mark_pixels(cleared, chat), 0, "Esc took the marks away (see %s)" % cleared)
        close(window)
        self.assertEqual(proc.wait(timeout=20), 0)

    def test_no_display_is_a_fatal_start_up_failure(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        proc = start(env=env)
        _, err = proc.communicate(timeout=20)
        self.assertEqual(proc.returncode, 101)
        self.assertIn(b"cannot open display", err)


if __name__ == "__main__":
    PROGRAM, CLOSER, TEST_HOST, SHOTS = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
