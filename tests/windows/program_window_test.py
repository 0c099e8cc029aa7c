#!/usr/bin/python3
"""The Windows program's window under Wine. Wine has no WebView2 runtime, so
the test installs one whose environment creation never completes
(engine_that_never_answers.dll, registered for this user the way Edge's
updater does): the window then stands without its view. Checks its title,
its client area of 1024 x 768 logical pixels, the icons from the
executable's icon group (as Wine hands them to X: _NET_WM_ICON, compared
with the icon file's images), and that closing it ends the process with
status 0.

usage: program_window_test.py PREFIX PROGRAM_EXE WINDOW_TEXTS_EXE ENGINE_DLL ICON_FILE
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "icons"))
from check_pe import ico_images  # noqa: E402
from pngio import decode_png  # noqa: E402
from wine_prefix import run_wine, stop_server, wine_environment  # noqa: E402

PREFIX = PROGRAM = WINDOW_TEXTS = ENGINE = ICON_FILE = None
TITLE = "Solmerand Zezuzi - History 2024"
CLIENT_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"


def local_app_data():
    return [p for p in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local"))
            if os.sep + "Public" + os.sep not in p][0]


def x_window_icons(title):
    """{(width, height): [ARGB, ...]} of the X window Wine made for `title`."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, text=True, check=True).stdout
    ids = [line.split()[0] for line in tree.splitlines() if '"%s"' % title in line]
    assert ids, "no X window titled %r" % title
    prop = subprocess.run(["xprop", "-id", ids[0], "-notype", "32c", "_NET_WM_ICON"], stdout=subprocess.PIPE,
                          text=True, check=True).stdout
    values = [int(v) for v in re.findall(r"\d+", prop.split("=", 1)[1])] if "=" in prop else []
    icons = {}
    while len(values) >= 2:
        w, h = values[0], values[1]
        icons[(w, h)] = values[2:2 + w * h]
        values = values[2 + w * h:]
    return icons


def same_pixels(argb, rgba):
    """ARGB cardinals against RGBA bytes: alpha exact, colour where opaque."""
    for i, value in enumerate(argb):
        r, g, b, a = rgba[4 * i:4 * i + 4]
        if (value >> 24) & 255 != a:
            return False
        if a == 255 and any(abs(x - y) > 2 for x, y in zip(((value >> 16) & 255, (value >> 8) & 255, value & 255),
                                                              (r, g, b))):
            return False
    return True


class ProgramWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stop_server(PREFIX)  # a server started on this display

    @classmethod
    def tearDownClass(cls):
        stop_server(PREFIX)  # this display is gone after the test

    def setUp(self):
        self.runtime = os.path.join(local_app_data(), "Microsoft", "EdgeWebView")
        folder = os.path.join(self.runtime, "Application", "1.0.0.0", "EBWebView", "x64")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(ENGINE, os.path.join(folder, "EmbeddedBrowserWebView.dll"))
        self.addCleanup(shutil.rmtree, self.runtime, True)
        self.assertEqual(run_wine(PREFIX, ["reg", "add", CLIENT_KEY, "/v", "pv", "/d", "1.0.0.0", "/f"])[0], 0)
        self.addCleanup(run_wine, PREFIX, ["reg", "delete", CLIENT_KEY, "/f"])

    def test_window_size_title_icons_and_exit_status(self):
        stderr = tempfile.TemporaryFile()
        self.addCleanup(stderr.close)
        program = subprocess.Popen(["wine", PROGRAM], env=wine_environment(PREFIX), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=stderr)
        try:
            self.assertEqual(run_wine(PREFIX, [WINDOW_TEXTS, TITLE, "90"])[0], 0, "no window titled %r" % TITLE)
            icons = x_window_icons(TITLE)
            status, out, _ = run_wine(PREFIX, [WINDOW_TEXTS, TITLE, "30", "--measure-and-close"])
            self.assertEqual(status, 0, "no window titled %r appeared" % TITLE)
            lines = dict(line.split("\t", 1) for line in out.splitlines() if "\t" in line)
            program.wait(timeout=60)
        finally:
            if program.poll() is None:
                program.kill()
        stderr.seek(0)
        self.assertEqual(program.returncode, 0, stderr.read().decode("utf-8", "replace"))

        first = out.splitlines()[0].split("\t")
        self.assertEqual(first[1], TITLE)
        dpi = int(lines["@dpi"])
        self.assertEqual(lines["@client"], "%d %d" % (round(1024 * dpi / 96), round(768 * dpi / 96)))
        # The icons of the executable's icon group: its 32 and 16 pixel images.
        self.assertEqual(sorted(icons), [(16, 16), (32, 32)])
        images = {w: decode_png(png) for w, _, png in ico_images(ICON_FILE)}
        for size in (32, 16):
            width, height, rgba = images[size]
            self.assertEqual((width, height), (size, size))
            self.assertTrue(same_pixels(icons[(size, size)], rgba), "the %d pixel icon differs" % size)


if __name__ == "__main__":
    PREFIX, PROGRAM, WINDOW_TEXTS, ENGINE, ICON_FILE = (os.path.abspath(a) for a in sys.argv[1:6])
    unittest.main(argv=[sys.argv[0], "-v"])
