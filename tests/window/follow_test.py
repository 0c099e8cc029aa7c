#!/usr/bin/env python3
"""Following a line in the real web view with real input: a search, the
all-days list (Ctrl+Enter), its hits walked with the keys, one opened in its
day with Enter, Back (Alt+Left) to the list and Back again to the chat;
screenshots of each step.

usage: follow_test.py TEST_HOST TOOLS_DIR REPO_ROOT SCREENSHOT_DIR
"""
import os
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
from expected_chat import Chat  # noqa: E402
from probe_host import ProbeHost  # noqa: E402

HOST = TOOLS = ROOT = SHOTS = None
CHAT = None
QUERY = "biscuits"


class FollowTest(unittest.TestCase):
    def setUp(self):
        self.host = ProbeHost(HOST, TOOLS)
        self.host.find_window()
        self.host.wait("geometry", lambda g: "search" in g)
        self.host.wait("lines", lambda r: len(r["texts"]) == len(CHAT.expected(12)), timeout=120)
        self.host.focus()

    def tearDown(self):
        self.host.kill()

    def follow(self, predicate, timeout=60):
        return self.host.wait("follow", predicate, timeout=timeout)

    def shot(self, name):
        time.sleep(0.5)  # the last step painted
        path = os.path.join(SHOTS, name)
        subprocess.run(["import", "-window", str(self.host.window), path], check=True, capture_output=True)
        return path

    def test_search_open_a_hit_of_another_day_and_back(self):
        host = self.host
        hits = CHAT.hits(QUERY)
        days = sorted({line.day for line in hits})
        self.assertGreater(len(days), 1, "the query's hits lie on one day only")
        text = lambda line: line.text[:160]  # noqa: E731

        host.click(host.get("geometry")["search"])
        host.type(QUERY)
        self.follow(lambda f: f["query"] == QUERY and not f["busy"])
        host.key("ctrl+Return")
        self.follow(lambda f: f["results"] and f["in_list"] and not f["busy"], timeout=120)
        print("the list: %s" % self.shot("follow_list.png"))

        # Down three times: the third hit of all days, in order.
        host.key("Down", "Down", "Down")
        self.follow(lambda f: f["focused"] == text(hits[2]))
        # End: the last hit, on the last day that has one.
        host.key("End")
        self.follow(lambda f: f["focused"] == text(hits[-1]))
        host.key("Up")
        target = hits[-2]
        self.follow(lambda f: f["focused"] == text(target))
        print("a hit focused: %s" % self.shot("follow_focused.png"))

        host.key("Return")
        opened = self.follow(lambda f: not f["results"] and f["day"] == str(target.day) and f["current"] == text(target)
                             and not f["busy"], timeout=120)
        self.assertEqual(opened["query"], QUERY)
        self.assertTrue(opened["in_chat"], opened)
        # The whole day, not only its hits.
        lines = host.wait("lines", lambda r: r["day"] == str(target.day) and not r["loading"], timeout=120)
        self.assertEqual(lines["texts"], CHAT.expected(target.day, length=160))
        print("opened in its day: %s" % self.shot("follow_opened.png"))

        host.key("alt+Left")
        back = self.follow(lambda f: f["results"] and f["focused"] == text(target) and f["in_list"])
        self.assertEqual(back["query"], QUERY)
        print("back in the list: %s" % self.shot("follow_back.png"))
        host.key("alt+Left")
        self.follow(lambda f: not f["results"] and f["day"] == "12" and f["query"] == QUERY)
        host.key("alt+Right", "alt+Right")
        self.follow(lambda f: not f["results"] and f["current"] == text(target) and f["day"] == str(target.day))
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)


if __name__ == "__main__":
    HOST, TOOLS, ROOT, SHOTS = sys.argv[1:5]
    CHAT = Chat(ROOT)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
