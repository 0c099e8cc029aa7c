#!/usr/bin/env python3
"""The window's own keys in the real web view, pressed as a reader presses
them: find (Ctrl+F, Enter, Shift+Enter, F3, Shift+F3, Esc), reload (F5),
print (Ctrl+P), no zoom, and keys the page takes for itself.

usage: window_keys_test.py TEST_HOST TOOLS_DIR REPO_ROOT SCREENSHOT_DIR
"""
import os
import re
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
from expected_chat import Chat, occurrences  # noqa: E402
from probe_host import ProbeHost, xdotool  # noqa: E402

HOST = TOOLS = ROOT = SHOTS = None
CHAT = None


def rare_word_far_down(lines):
    """A word of a day's lines (the oracle's) that first occurs far below the
    first screen, a few times, in the names and texts."""
    counts, first = {}, {}
    for i, line in enumerate(lines):
        for word in re.findall(r"[A-Za-z]{7,}", line.body):
            w = word.lower()
            counts[w] = counts.get(w, 0) + 1
            first.setdefault(w, i)
    candidates = sorted(w for w in counts if 3 <= counts[w] <= 40 and first[w] > len(lines) // 2)
    return candidates[0]


class WindowKeysTest(unittest.TestCase):
    def setUp(self):
        self.host = ProbeHost(HOST, TOOLS)
        self.host.find_window()
        self.host.wait("geometry", lambda g: True)
        self.host.wait("lines", lambda r: len(r["texts"]) == len(CHAT.expected(12)), timeout=120)
        self.host.focus()

    def tearDown(self):
        self.host.kill()

    def state(self, predicate, timeout=30):
        return self.host.wait("state", predicate, timeout=timeout)

    def shot(self, name):
        path = os.path.join(SHOTS, name)
        subprocess.run(["import", "-window", str(self.host.window), path], check=True, capture_output=True)
        return path

    def test_find_bar_counts_steps_through_and_hides_again(self):
        host = self.host
        day12 = [text for text in CHAT.expected(12)]
        word = rare_word_far_down(CHAT.shown(12))
        total = occurrences(day12, word)
        geometry = host.get("geometry")
        host.click(geometry["chat"])  # the focus in the viewer's document
        self.state(lambda s: s["focus"] == "WebKitWebView" and s["lines"] == len(day12), timeout=60)

        host.key("ctrl+f")
        self.state(lambda s: s["find_bar"] and s["focus"] == "find_text")
        host.type(word)  # the chat writes it capitalised: the case does not matter
        found = self.state(lambda s: s["find_count"] == "1 of %d" % total and s["match"] and s["match"]["visible"],
                           timeout=60)
        self.assertEqual(found["match"]["text"].lower(), word)
        self.assertEqual(found["lines"], len(day12))
        time.sleep(1)  # the scrolled chat painted
        print("find: %r, %s, screenshot %s" % (word, found["find_count"], self.shot("find_bar.png")))

        steps = [("Return", 2), ("shift+Return", 1), ("shift+Return", total), ("Return", 1), ("F3", 2),
                 ("shift+F3", 1)]
        for key, position in steps:
            host.key(key)
            self.state(lambda s: s["find_count"] == "%d of %d" % (position, total) and s["match"]["visible"])

        host.key("End")
        host.type("qqxqzv")
        self.state(lambda s: s["find_count"] == "No matches", timeout=60)

        # Esc, then Right at once, with no click: the day keys work again
        # and Right chooses the next day.
        self.host.wait("follow", lambda f: f["pressed"] == "12")
        host.key("Escape")
        host.key("Right")
        closed = self.state(lambda s: not s["find_bar"] and s["focus"] == "WebKitWebView" and s["page_focus"] and
                            "viewer:ArrowRight" in s["keys"])
        self.assertEqual(closed["find_count"], "")
        self.host.wait("follow", lambda f: f["pressed"] == "13" and f["day"] == "13")
        host.wait("lines", lambda r: r["day"] == "13" and r["texts"] == CHAT.expected(13, length=160), timeout=60)
        # The page has the keys again: they reach its documents.
        host.key("a")
        self.state(lambda s: s["keys"] and s["keys"][-1].endswith(":a"))
        self.assertEqual(host.ping(), True)
        self.assertEqual(host.close(), 0)

    def test_keys_the_page_takes_stay_with_the_page(self):
        host = self.host
        field = host.get("geometry")["field"]
        host.click(field)
        self.state(lambda s: s["active"] == "probe_field")  # typing starts once the field has the focus
        host.type("abc")
        state = self.state(lambda s: s["field"] == "abc")
        self.assertFalse(state["find_bar"])
        # Ctrl+F that the page leaves alone opens the bar, even from the page's field.
        host.key("ctrl+f")
        self.state(lambda s: s["find_bar"] and s["focus"] == "find_text")
        host.key("Escape")
        self.state(lambda s: not s["find_bar"] and s["focus"] == "WebKitWebView")
        # A page that handles Ctrl+F itself keeps it: no find bar.
        host.click(field)
        self.state(lambda s: s["active"] == "probe_field")
        host.key("End", "BackSpace", "BackSpace", "BackSpace")
        self.state(lambda s: s["field"] == "")
        host.type("block")
        self.state(lambda s: s["field"] == "block")
        host.key("ctrl+f")
        self.state(lambda s: s["keys"][-1] == "probe:Ctrl+f")
        time.sleep(1.5)
        self.assertFalse(self.host.get("state")["find_bar"])

    def test_zoom_keys_do_not_zoom(self):
        host = self.host
        width = self.state(lambda s: True)["width"]
        host.click(host.get("geometry")["days"]["13"])
        for keys in ("ctrl+plus", "ctrl+equal", "ctrl+minus", "ctrl+0"):
            host.key(keys)
        xdotool("keydown", "ctrl")
        for _ in range(3):
            xdotool("click", "4")
        xdotool("keyup", "ctrl")
        time.sleep(1)
        self.assertEqual(host.get("state")["width"], width)

    def test_f5_reloads_and_the_page_starts_again_at_day_12(self):
        host = self.host
        host.click(host.get("geometry")["days"]["15"])
        host.wait("lines", lambda r: r["texts"] == CHAT.expected(15, length=160), timeout=60)
        starts = host.starts
        host.key("F5")
        host.wait("state", lambda s: host.starts > starts, timeout=30)
        lines = host.wait("lines", lambda r: len(r["texts"]) == len(CHAT.expected(12)), timeout=120)
        self.assertEqual(lines["texts"], CHAT.expected(12, length=160))
        # Ctrl+R as well.
        starts = host.starts
        host.key("ctrl+r")
        host.wait("state", lambda s: host.starts > starts, timeout=30)

    def test_ctrl_p_opens_the_print_dialog(self):
        host = self.host
        host.key("ctrl+p")
        state = self.state(lambda s: "Print" in s["windows"], timeout=30)
        dialogs = xdotool("search", "--onlyvisible", "--name", "^Print$").split()
        self.assertTrue(dialogs, state)
        print("print dialog: %s" % self.shot("print_dialog.png"))
        subprocess.run([os.path.join(TOOLS, "close_window"), dialogs[0]], check=True)
        self.state(lambda s: "Print" not in s["windows"])
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)


if __name__ == "__main__":
    HOST, TOOLS, ROOT, SHOTS = sys.argv[1:5]
    CHAT = Chat(ROOT)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
