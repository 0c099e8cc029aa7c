#!/usr/bin/env python3
"""The reading tools in the real window, used with real input as a reader
uses them: the reader layout at the window's size (and at desktop scale 2),
the text size keys and buttons with the engine's zoom held off; saving a
view through GTK's file chooser; and, over two runs of the program with one
profile folder, the note that offers to continue where the reader left off.
Screenshots of each step go into SCREENSHOT_DIR.

usage: reader_window_test.py TEST_HOST TOOLS_DIR REPO_ROOT SCREENSHOT_DIR [UNITTEST_OPTIONS]
The layout cases fill the X screen with the window, at the sizes given in
READER_WINDOW_SIZES ("1024x768,1280x1024", device pixels; the screen's size
when unset); GDK_SCALE=2 runs them at desktop scale 2.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
from expected_chat import Chat  # noqa: E402
from probe_host import ProbeHost, xdotool  # noqa: E402

HOST = TOOLS = ROOT = SHOTS = None
CHAT = None
PROBE = os.path.join(HERE, "pages", "reader_probe.js")
SAVE_DIALOG = "Save the chat"
DESIGNED_TEXT_PX = 12
READER_TEXT_PX = 16


def screen_size():
    width, height = xdotool("getdisplaygeometry").split()
    return int(width), int(height)


def window_sizes():
    """The window sizes (device pixels) the layout cases are run at."""
    given = os.environ.get("READER_WINDOW_SIZES", "")
    if not given:
        return [screen_size()]
    return [tuple(int(n) for n in size.split("x")) for size in given.split(",")]


def outside(box, viewport):
    """How far a box of the page stands out of the window, in CSS pixels (0: inside)."""
    return max(0, -box["left"], -box["top"], box["right"] - viewport["width"], box["bottom"] - viewport["height"])


def place_of(line):
    """The place's label as a line reads: "(label, clock) ..."."""
    return line.text[1:line.text.index(", %s) " % line.clock)]


def probed_page(folder):
    """The viewer's own page with the probe's script put in at its end, as a
    file in `folder`: the page runs as the window's top document, as in the
    program (the shell's events, the download's among them, go there)."""
    with open(os.path.join(ROOT, "page", "index.html"), encoding="utf-8") as f:
        page = f.read()
    with open(PROBE, encoding="utf-8") as f:
        probe = f.read()
    at = page.rindex("</body>")
    path = os.path.join(folder, "reader_view.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page[:at] + "<script>\n" + probe + "</script>\n" + page[at:])
    return path


class ReaderHost(ProbeHost):
    """The test host showing the viewer with the probe in it, with a profile
    folder (local storage) of the test's own."""

    def __init__(self, profile, scale=None):
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(profile, "data"))
        if scale:
            env["GDK_SCALE"] = str(scale)
        super().__init__(HOST, TOOLS, page=probed_page(profile), env=env)

    def click(self, point, button=1):
        """A click on a point of the page, given in CSS pixels."""
        ratio = (self.get("page") or {}).get("ratio", 1)
        super().click({"x": round(point["x"] * ratio), "y": round(point["y"] * ratio)}, button)

    def page(self, predicate, timeout=60):
        try:
            return self.wait("page", lambda p: "days" in p and predicate(p), timeout=timeout)
        except AssertionError:
            last = self.get("page") or {}
            print("the page's last state: %s" % {key: last.get(key) for key in (
                "day", "location", "player", "lines", "busy", "reader", "chat_font", "zoom", "status", "note",
                "windows", "active", "top")})
            raise

    def ready(self, day="12"):
        """The page once the chat shows the whole of `day`, unnarrowed."""
        count = len(CHAT.expected(int(day)))
        return self.page(lambda p: p["day"] == day and p["lines"] == count and not p["busy"], timeout=180)

    def shot(self, name):
        time.sleep(0.8)  # the last step painted
        path = os.path.join(SHOTS, name)
        subprocess.run(["import", "-window", "root", path], check=True, capture_output=True)
        return path


class ReaderCase(unittest.TestCase):
    scale = None

    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix="reader_window_")
        self.hosts = []

    def tearDown(self):
        for host in self.hosts:
            host.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    def start(self, scale=None):
        host = ReaderHost(self.profile, scale)
        self.hosts.append(host)
        host.find_window()
        host.ready()
        host.focus()
        return host


class ReaderLayoutTest(ReaderCase):
    def assert_all_on_screen(self, page, what, chat_share=0.4):
        viewport = page["viewport"]
        for day in range(12, 22):
            button = page["days"][str(day)]
            self.assertIsNotNone(button, "%s: day %d shows" % (what, day))
            self.assertEqual(outside(button, viewport), 0, "%s: day %d at %r, window %r" % (what, day, button, viewport))
        self.assertEqual(outside(page["chat"], viewport), 0, "%s: chat at %r, window %r" % (what, page["chat"], viewport))
        # The chat takes what the rows above and below it leave of the
        # window's height: it reaches down to the row of reading controls,
        # and at the first text size it has more than 40 % of the height
        # (in a window of 540 CSS pixels the rows above and below take the
        # rest).
        gap = page["controls"]["layout_button"]["top"] - page["chat"]["bottom"]
        self.assertTrue(0 <= gap <= 16, "%s: %d px between the chat and the controls" % (what, gap))
        self.assertGreater(page["chat"]["bottom"] - page["chat"]["top"], viewport["height"] * chat_share, what)
        for name in ("location", "player", "search", "layout_button", "text_larger", "save_button"):
            control = page["controls"][name]
            self.assertIsNotNone(control, "%s: %s shows" % (what, name))
            self.assertEqual(outside(control, viewport), 0, "%s: %s at %r" % (what, name, control))

    def assert_text_keys(self, host, steps, what):
        """Presses each key and waits for the chat's text size it should give."""
        for key, size in steps:
            host.key(key)
            page = host.page(lambda p: p["chat_font"] == size and p["size_shown"] == "%d px" % p["chat_font"]
                             if p["reader"] else p["chat_font"] == size)
            self.assertEqual(page["zoom"], 1.0, "%s: %s leaves the engine's zoom at 1" % (what, key))

    def test_reader_layout_fills_the_window_and_sizes_its_text(self):
        scale = int(os.environ.get("GDK_SCALE", "1"))
        host = self.start(scale if scale != 1 else None)
        for width, height in window_sizes():
            what = "%dx%d at scale %d" % (width, height, scale)
            with self.subTest(what):
                xdotool("windowmove", "--sync", host.window, 0, 0)
                xdotool("windowsize", "--sync", host.window, width, height)
                viewport = {"width": width // scale, "height": height // scale}
                page = host.page(lambda p: p["viewport"] == viewport and not p["reader"])
                self.assertEqual(page["ratio"], scale)
                print("%s, designed layout: %s" % (what, host.shot("reader_off_%dx%d_x%d.png" % (width, height, scale))))

                # The designed layout: the text size keys do nothing. (The
                # chat may lie partly outside a small window here: the
                # focus goes to the first day's button.)
                host.click(page["days"]["12"])
                font = host.page(lambda p: p["active"] == "day 12")["chat_font"]
                self.assertEqual(font, DESIGNED_TEXT_PX)
                for keys in ("ctrl+plus", "ctrl+equal", "ctrl+minus", "ctrl+0"):
                    host.key(keys)
                time.sleep(1.5)
                page = host.get("page")
                self.assertEqual((page["reader"], page["chat_font"], page["zoom"], page["viewport"]),
                                 (False, DESIGNED_TEXT_PX, 1.0, viewport))

                # L: the reader layout, every day and the whole chat on screen.
                host.key("l")
                page = host.page(lambda p: p["reader"] and p["layout_pressed"] == "true" and
                                 p["chat_font"] == READER_TEXT_PX)
                time.sleep(1)  # the day buttons' rows fitted
                page = host.get("page")
                self.assert_all_on_screen(page, what)
                print("%s, reader layout: %s" % (what, host.shot("reader_on_%dx%d_x%d.png" % (width, height, scale))))

                # The text size keys and buttons, in the reader layout.
                self.assert_text_keys(host, [("ctrl+plus", 18), ("ctrl+equal", 20), ("ctrl+minus", 18),
                                             ("ctrl+minus", 16), ("ctrl+minus", 14), ("ctrl+0", READER_TEXT_PX)], what)
                for size in (18, 20, 22, 24):
                    host.click(host.get("page")["controls"]["text_larger"])
                    # The next click where the button stands now.
                    page = host.page(lambda p: p["chat_font"] == size and p["size_shown"] == "%d px" % size)
                time.sleep(1)
                page = host.get("page")
                self.assert_all_on_screen(page, what + " at 24 px", chat_share=0.2)
                print("%s, reader layout, 24 px: %s" % (what, host.shot("reader_24px_%dx%d_x%d.png" %
                                                                        (width, height, scale))))
                host.click(page["controls"]["text_smaller"])
                host.page(lambda p: p["chat_font"] == 22)
                self.assertEqual(host.get("page")["zoom"], 1.0)
                self.assert_text_keys(host, [("ctrl+0", READER_TEXT_PX)], what)

                # The control switches it off again: the designed look, its
                # text size, and the keys do nothing once more.
                host.click(host.get("page")["controls"]["layout_button"])
                page = host.page(lambda p: not p["reader"] and p["layout_pressed"] == "false" and
                                 p["chat_font"] == DESIGNED_TEXT_PX)
                host.click(page["days"]["12"])
                host.page(lambda p: p["active"] == "day 12")
                host.key("ctrl+plus")
                time.sleep(1.5)
                page = host.get("page")
                self.assertEqual((page["reader"], page["chat_font"], page["zoom"]), (False, DESIGNED_TEXT_PX, 1.0))
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)


class SaveTest(ReaderCase):
    def choose_option(self, host, select, value):
        """Opens a filter's list with a click and picks the option of `value` with the keys."""
        steps = host.get("page")["options"][select].index(value)
        host.click(host.get("page")["controls"][select])
        time.sleep(0.6)
        host.key("Home", *(["Down"] * steps))
        host.key("Return")
        return host.page(lambda p: p[select] == value and not p["busy"])

    def save(self, host, format_key):
        """The page's save control, then a format in the page's dialog: GTK's
        file chooser opens; its window id."""
        host.click(host.get("page")["controls"]["save_button"])
        page = host.page(lambda p: p["save_dialog"] and p["controls"].get("save_" + format_key))
        host.click(page["controls"]["save_" + format_key])
        host.page(lambda p: SAVE_DIALOG in p["windows"], timeout=30)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            found = xdotool("search", "--onlyvisible", "--name", "^%s$" % SAVE_DIALOG).split()
            if found:
                return int(found[0])
            time.sleep(0.2)
        self.fail("no visible window named %r" % SAVE_DIALOG)

    def test_a_view_saved_through_the_file_chooser_and_a_save_cancelled(self):
        host = self.start()
        page = host.get("page")
        host.click(page["days"]["15"])
        host.ready("15")
        # The first place of the list with a few dozen lines that day.
        options = host.get("page")["options"]["location"]
        place = [value for value in options[1:] if 20 <= len(CHAT.shown(15, value)) <= 80][0]
        expected = CHAT.expected(15, place)
        self.assertTrue(expected)
        page = self.choose_option(host, "location", place)
        page = host.page(lambda p: p["lines"] == len(expected) and not p["busy"])
        folder = tempfile.mkdtemp(prefix="reader_saved_")
        try:
            target = os.path.join(folder, "the-view.txt")
            dialog = self.save(host, "txt")
            print("the file chooser: %s" % host.shot("reader_save_dialog.png"))
            xdotool("windowfocus", "--sync", dialog)
            host.key("ctrl+a")
            xdotool("type", "--delay", 40, target)
            print("the path typed: %s" % host.shot("reader_save_typed.png"))
            host.key("Return")
            saved = host.page(lambda p: p["status"].startswith("Saved "), timeout=30)
            self.assertIn(target, saved["status"])
            self.assertNotIn(SAVE_DIALOG, saved["windows"])
            with open(target, encoding="utf-8") as f:
                text = f.read()
            rows = text.split("\n")
            self.assertEqual(rows[0], "Solmerand Zezuzi, 15 Nov. 1916")
            self.assertTrue(rows[1].endswith("{:,} lines".format(len(expected))), rows[1])
            self.assertEqual(rows[2], "")
            # A line break in a text goes on in the next row, indented.
            lines = []
            for row in rows[3:-1]:
                if row.startswith("    ") and lines:
                    lines[-1] += row[4:]
                else:
                    lines.append(row)
            self.assertEqual(rows[-1], "")
            self.assertEqual(lines, [line.text for line in CHAT.shown(15, page["location"])])
            self.assertEqual(os.listdir(folder), ["the-view.txt"], "nothing left beside the file")
            print("saved: %s" % host.shot("reader_saved.png"))

            # The file chooser cancelled: the page says that nothing was saved.
            dialog = self.save(host, "md")
            xdotool("windowfocus", "--sync", dialog)
            host.key("Escape")
            cancelled = host.page(lambda p: p["status"].startswith("Not saved") and SAVE_DIALOG not in p["windows"],
                                  timeout=30)
            self.assertIn("cancelled", cancelled["status"])
            self.assertEqual(os.listdir(folder), ["the-view.txt"])
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)


class LeftOffTest(ReaderCase):
    def test_the_place_left_is_offered_at_the_next_start_and_restored(self):
        host = self.start()
        page = host.get("page")
        self.assertEqual(page["note"], "", "a first start offers nothing")
        host.click(page["days"]["15"])
        host.ready("15")
        # The first speaker of the list with a hundred lines or more that day.
        options = host.get("page")["options"]["player"]
        player = [value for value in options[1:] if 100 <= len(CHAT.shown(15, "0", value)) <= 400][0]
        shown = CHAT.shown(15, "0", player)
        SaveTest.choose_option(self, host, "player", player)
        page = host.page(lambda p: p["lines"] == len(shown) and not p["busy"])
        self.assertGreater(len(shown), 30, "enough lines to scroll")
        # Scrolled down with the wheel over the chat.
        xdotool("mousemove", "--window", host.window, page["chat"]["x"], page["chat"]["y"])
        for _ in range(6):
            xdotool("click", "5")
            time.sleep(0.1)
        page = host.page(lambda p: p["scroll"] > 100 and p["top"]["text"])
        time.sleep(1.5)  # the place is kept a moment after the last move
        left = host.get("page")
        top = [line for line in shown if line.text[:160] == left["top"]["text"]]
        self.assertEqual(len(top), 1, left["top"])
        print("left at %s, line %r: %s" % (left["scroll"], left["top"], host.shot("reader_left.png")))
        self.assertEqual(host.close(), 0)

        # The next start: day 12 as always, and the note names the place left.
        host = self.start()
        page = host.get("page")
        self.assertEqual((page["day"], page["location"], page["player"], page["query"]), ("12", "0", "0", ""))
        note = "Continue at 15 Nov., %s, %s" % (top[0].clock[:5], place_of(top[0]))
        page = host.page(lambda p: p["note"] != "")
        self.assertEqual(page["note"], note)
        time.sleep(1)
        self.assertEqual(host.get("page")["day"], "12", "the note does nothing until chosen")
        print("the note: %s" % host.shot("reader_note.png"))

        # Chosen with the keys: Tab to the note's button, Enter. One Tab at a
        # time, each awaited: the report comes every 250 ms, and a Tab pressed
        # before it shows the last one's move goes past the button.
        for _ in range(60):
            page = host.get("page")
            if page["active"] == "continue_button":
                break
            host.key("Tab")
            host.page(lambda p, moves=page["focus_moves"]: p["focus_moves"] > moves, timeout=10)
        self.assertEqual(host.get("page")["active"], "continue_button")
        host.key("Return")
        back = host.page(lambda p: p["day"] == "15" and p["player"] == left["player"] and p["lines"] == len(shown) and
                         not p["busy"] and p["top"]["text"] == left["top"]["text"], timeout=60)
        self.assertEqual(back["pressed"], "15")
        self.assertEqual(back["location"], "0")
        self.assertEqual(back["note"], "")
        self.assertEqual(back["top"], left["top"])
        print("continued: %s" % host.shot("reader_continued.png"))
        self.assertTrue(host.ping())
        self.assertEqual(host.close(), 0)


if __name__ == "__main__":
    HOST, TOOLS, ROOT, SHOTS = sys.argv[1:5]
    CHAT = Chat(ROOT)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
