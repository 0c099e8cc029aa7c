#!/usr/bin/env python3
"""The archive's views in the real web view, on a 1024 x 768 screen, with
real input: the overview by its key and by its button, its figures against
the tests' oracle, its ways in (a heatmap cell to the first line of its
hour, a place to its page), a speaker's page from a name in the chat (a
click, and Enter on the line's "speaker" tool), Esc and Back to exactly the
view before; then Back and Forward through day, query and an opened line by
the mouse's back and forward buttons and by Alt+Left and Alt+Right, and a
reload that starts afresh at day 12. Screenshots of the three views in the
build folder.

usage: views_window_test.py TEST_HOST TOOLS_DIR REPO_ROOT SCREENSHOT_DIR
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
from probe_host import ProbeHost, xdotool  # noqa: E402

HOST = TOOLS = ROOT = SHOTS = None
CHAT = None
SCREEN_HEIGHT = 768
QUERY = "biscuits"
# Over the page's steel frame, left of the framed list: the wheel scrolls
# the page there, and a click there does nothing.
MARGIN = {"x": 30, "y": 400}


def lines(n):
    return "{:,} {}".format(n, "line" if n == 1 else "lines")


def cell_text(day, hour, n):
    return "%d Nov., %02d:00 to %02d:00: %s" % (day, hour, hour + 1, lines(n) if n else "no lines")


class ViewsWindowTest(unittest.TestCase):
    def setUp(self):
        self.host = ProbeHost(HOST, TOOLS)
        self.host.find_window()
        self.host.wait("geometry", lambda g: "search" in g)
        self.host.wait("lines", lambda r: len(r["texts"]) == len(CHAT.expected(12)) and not r["loading"], timeout=120)
        self.host.focus()

    def tearDown(self):
        self.host.kill()

    # ---- Helpers ------------------------------------------------------------
    def views(self, predicate, timeout=60):
        return self.host.wait("views", predicate, timeout=timeout)

    def follow(self, predicate, timeout=60):
        return self.host.wait("follow", predicate, timeout=timeout)

    def shot(self, name):
        time.sleep(0.5)  # the last step painted
        path = os.path.join(SHOTS, name)
        subprocess.run(["import", "-window", str(self.host.window), path], check=True, capture_output=True)
        print("%s: %s" % (name, path))
        return path

    def way(self, report, way):
        found = [item for item in report["ways"] if item["way"] == way and item["h"] > 0]
        self.assertTrue(found, "no %s in the view: %s" % (way, [w["way"] for w in report["ways"]][:60]))
        return found[0]

    def reveal(self, way):
        """The view's way in `way` scrolled on screen with the mouse's wheel;
        its place on screen once the page holds still."""
        for _ in range(40):
            report = self.settled_views(lambda v: v["open"] and v["drawn"], quiet=0.8)
            item = self.way(report, way)
            if 60 <= item["y"] <= SCREEN_HEIGHT - 80:
                return item
            xdotool("mousemove", "--window", self.host.window, MARGIN["x"], MARGIN["y"])
            xdotool("click", "5" if item["y"] > SCREEN_HEIGHT - 80 else "4")
        self.fail("%s did not come on screen" % way)

    def where(self, report):
        """Where the reader stands: the view state, the page's and the chat's
        scroll positions and the focus."""
        keys = ("day", "location", "player", "query", "line", "scene", "panel", "results", "scroll_y", "chat_top", "focus")
        return {key: report[key] for key in keys}

    def settled_views(self, predicate, quiet=1.0, timeout=60):
        """The views report once it meets `predicate` and has held still."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            report = self.views(predicate, timeout=max(1, deadline - time.monotonic()))
            if time.monotonic() - report["at"] >= quiet:
                return report
            time.sleep(0.2)
        self.fail("the view did not settle")

    def in_viewer(self):
        """The keyboard's focus in the viewer's document, on the chat."""
        self.host.click(self.host.get("geometry")["chat"])
        self.views(lambda v: v["focus"] is not None and v["focus"]["text"] == "Chat")

    # ---- The overview -------------------------------------------------------
    def test_overview_figures_ways_in_and_back(self):
        host = self.host
        figures = CHAT.overview()
        self.in_viewer()
        chat = self.settled_views(lambda v: not v["open"])

        # The key O.
        host.key("o")
        shown = self.settled_views(lambda v: v["panel"] == "overview" and v["open"] and v["drawn"])
        self.assertEqual(shown["title"], "The archive at a glance")
        self.assertEqual(shown["selection"], "All %s of the ten days." % lines(sum(figures["per_day"].values())))
        cells = [item["label"] for item in shown["ways"] if item["section"].startswith("When")]
        # The busiest hour, the first and last hours of the event, a quiet one.
        for day, hour in [(21, 9), (12, 10), (21, 14), (13, 4), (17, 23)]:
            label = cell_text(day, hour, figures["cells"].get((day, hour), 0))
            self.assertIn(label, cells)
        self.assertIn("21 Nov., 09:00 to 10:00: 1,501 lines", cells)
        per_day = [item["label"] for item in shown["ways"] if item["section"].startswith("Lines per day")]
        self.assertEqual(per_day, ["%d Nov.: %s" % (day, lines(figures["per_day"][day])) for day in range(12, 22)])
        who = [(item["way"], item["label"]) for item in shown["ways"] if item["section"].startswith("Who")]
        self.assertEqual(who[:3], [("speaker:" + key, "%s: %s" % (CHAT.speaker_name(key), lines(n)))
                                   for key, n in figures["speakers"][:3]])
        self.assertEqual(who[0], ("speaker:94", "Edmund Dixon: 2,685 lines"))
        self.shot("views_window_overview.png")

        # Esc: the chat exactly as it was.
        host.key("Escape")
        back = self.settled_views(lambda v: not v["open"])
        self.assertEqual(self.where(back), self.where(chat))

        # The button, with the pointer; the figure of a cell under the pointer.
        host.click(chat["overview_button"])
        shown = self.settled_views(lambda v: v["panel"] == "overview" and v["drawn"])
        first = CHAT.first_of_hour(21, 9)
        cell = [item for item in shown["ways"] if item["label"] == cell_text(21, 9, 1501)][0]
        xdotool("mousemove", "--window", host.window, cell["x"], cell["y"])
        self.views(lambda v: v["tip"] == cell["label"])
        left = self.settled_views(lambda v: v["panel"] == "overview" and v["drawn"])
        host.click(cell)
        opened = self.follow(lambda f: f["day"] == "21" and f["current"] == first.text[:160] and not f["busy"], timeout=120)
        self.assertTrue(opened["in_chat"], opened)
        self.views(lambda v: not v["open"] and v["line"] == str(first.record["id"]))

        # Back: the overview as it was left.
        host.key("alt+Left")
        again = self.settled_views(lambda v: v["panel"] == "overview" and v["drawn"])
        # The focus back on the cell the click gave it to.
        self.assertEqual(self.where(again), dict(self.where(left), focus={"id": "", "way": cell["way"], "text": cell["label"]}))

        # A place's page from the overview's busiest places.
        place, n = figures["places"][2]
        item = self.reveal("place:" + place)
        left = self.host.get("views")
        self.assertEqual(self.way(left, item["way"]), item, "the page moved")
        host.click(item)
        page = self.settled_views(lambda v: v["panel"] == "place:" + place and v["drawn"])
        self.assertEqual(page["title"], item["label"].rsplit(":", 1)[0])
        per_day = [w["label"] for w in page["ways"] if w["section"].startswith("Lines per day")]
        self.assertEqual(per_day, ["%d Nov.: %s" % (day, lines(k)) for day, k in zip(range(12, 22), CHAT.place_per_day(place))])
        self.assertEqual(sum(CHAT.place_per_day(place)), n)
        self.shot("views_window_place.png")
        host.key("Escape")
        again = self.settled_views(lambda v: v["panel"] == "overview" and v["drawn"])
        self.assertEqual(self.where(again), dict(self.where(left), focus={"id": "", "way": item["way"], "text": item["label"]}))
        host.key("Escape")
        back = self.settled_views(lambda v: not v["open"])
        self.assertEqual(back["panel"], "")
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)

    # ---- A speaker's page from the chat ---------------------------------------
    def speaker_of(self, text):
        found = [line for line in CHAT.shown(12) if line.text[:160] == text]
        self.assertTrue(found, text)
        return found[0].player

    def test_speaker_page_from_a_name_by_click_and_by_enter(self):
        host = self.host
        self.in_viewer()
        chat = self.settled_views(lambda v: not v["open"] and len(v["names"]) >= 3)
        # A click on the third name on screen.
        name = chat["names"][2]
        key = self.speaker_of(name["line"])
        host.click(name)
        page = self.settled_views(lambda v: v["panel"] == "speaker:" + key and v["drawn"])
        self.assertEqual(page["title"], CHAT.speaker_name(key))
        self.shot("views_window_speaker.png")
        host.key("Escape")
        back = self.settled_views(lambda v: not v["open"])
        self.assertEqual(self.where(back), self.where(chat))

        # The keyboard: the current line two down, Tab to its "speaker" tool,
        # Enter (the pointer away from the chat: the tools stand beside the
        # line under it, if any).
        xdotool("mousemove", "--window", host.window, MARGIN["x"], MARGIN["y"])
        current = self.host.get("follow")["current"]
        for _ in range(2):
            host.key("Down")
            current = self.follow(lambda f, was=current: f["current"] not in ("", was))["current"]
        key = self.speaker_of(current)
        for _ in range(8):
            # One Tab at a time, each awaited: the focus moves on each.
            was = self.host.get("views")["focus"]
            host.key("Tab")
            if self.views(lambda v, was=was: v["focus"] != was, timeout=10)["focus"]["text"] == "speaker":
                break
        self.assertEqual(self.host.get("views")["focus"]["text"], "speaker")
        host.key("Return")
        page = self.settled_views(lambda v: v["panel"] == "speaker:" + key and v["drawn"])
        self.assertEqual(page["title"], CHAT.speaker_name(key))
        host.key("alt+Left")
        self.settled_views(lambda v: not v["open"])
        self.assertEqual(self.host.get("follow")["current"], current)
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)

    # ---- Back and Forward: the mouse's buttons and the keys; a reload -----------
    def test_back_and_forward_by_mouse_buttons_and_keys_then_reload(self):
        host = self.host
        geometry = host.get("geometry")
        steps = []  # the view after each step

        def step(predicate):
            report = self.settled_views(predicate, timeout=120)
            steps.append(self.where(report))
            return report

        step(lambda v: v["day"] == 12 and not v["open"])
        host.click(geometry["days"]["15"])
        step(lambda v: v["day"] == 15 and v["query"] == "")
        host.click(geometry["search"])
        host.type(QUERY)
        self.follow(lambda f: f["query"] == QUERY and not f["busy"])
        narrowed = step(lambda v: v["day"] == 15 and v["query"] == QUERY)
        # A line of the narrowed chat opened in its day: the chat, Down, Enter.
        self.assertTrue(narrowed["names"], "no hit of %r on 15 Nov. on screen" % QUERY)
        host.click(geometry["chat"])
        host.key("Down")
        current = self.follow(lambda f: f["current"] != "")["current"]
        host.key("Return")
        self.follow(lambda f: f["current"] == current and not f["busy"], timeout=120)
        step(lambda v: v["line"] != "" and v["day"] == 15)

        def goes(how, to):
            if how.startswith("button"):
                # The pointer over the page, where a press of its first button would do nothing.
                xdotool("mousemove", "--window", host.window, MARGIN["x"], MARGIN["y"])
                xdotool("click", how.split()[1])
            else:
                host.key(how)
            want = {key: value for key, value in steps[to].items() if key not in ("focus", "scroll_y")}
            got = self.settled_views(lambda v: {key: v[key] for key in want} == want, timeout=120)
            self.assertEqual({key: got[key] for key in want}, want, "%s to step %d" % (how, to))

        # Back by the mouse's back button to the start, forward by its forward button.
        for to in (2, 1, 0):
            goes("button 8", to)
        for to in (1, 2, 3):
            goes("button 9", to)
        # The same with the keys (the focus in the viewer).
        host.click(geometry["chat"])
        for to in (2, 1):
            goes("alt+Left", to)
        for to in (2, 3):
            goes("alt+Right", to)
        goes("button 8", 2)
        # A reload starts afresh at day 12, however far the reader went.
        started = host.starts
        reload_at = time.monotonic()
        host.key("F5")
        deadline = time.monotonic() + 60
        while host.starts == started and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertGreater(host.starts, started, "F5 did not reload")
        fresh = host.wait("lines", lambda r: len(r["texts"]) == len(CHAT.expected(12)) and not r["loading"], timeout=120)
        self.assertEqual(fresh["texts"], CHAT.expected(12, length=160))
        again = self.settled_views(lambda v: v["at"] > reload_at, timeout=60)
        self.assertEqual({key: again[key] for key in ("day", "query", "line", "panel", "location", "player", "results")},
                         {"day": 12, "query": "", "line": "", "panel": "", "location": "0", "player": "0", "results": False})
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)


if __name__ == "__main__":
    HOST, TOOLS, ROOT, SHOTS = sys.argv[1:5]
    CHAT = Chat(ROOT)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
