#!/usr/bin/python3
"""The Windows program under Wine, where no WebView2 runtime exists: the task
dialog titled "Error" appears with its three paragraphs and its link, the
link opens the download page through the shell while the dialog stays, and
closing the dialog (OK or its close box) ends the process with status 101 and the
failure on stderr. Runs under Xvfb; saves a screenshot of the dialog.

usage: missing_runtime_test.py PREFIX PROGRAM_EXE WINDOW_TEXTS_EXE SCREENSHOT_PNG
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_prefix import run_wine, stop_server, wine_environment  # noqa: E402

PREFIX = PROGRAM = WINDOW_TEXTS = SCREENSHOT = None

ADDRESS = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
PARAGRAPHS = [
    "Could not find the WebView2 Runtime.",
    "Make sure it is installed or download it from " + ADDRESS,
    "You may have it installed on another user account, but it is not available for this one.",
]
OPENED_FILE = r"C:\users\Public\opened_address.txt"


def unescape(text):
    return text.replace("\\n", "\n").replace("\\r", "\r").replace("\\t", "\t")


class MissingRuntimeDialogTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stop_server(PREFIX)  # a server started on this display

    @classmethod
    def tearDownClass(cls):
        stop_server(PREFIX)  # this display is gone after the test

    def start_program(self):
        # Its stderr goes to a file: Wine's long-lived processes would hold a pipe open.
        self.stderr = tempfile.TemporaryFile()
        self.addCleanup(self.stderr.close)
        return subprocess.Popen(["wine", PROGRAM], env=wine_environment(PREFIX), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=self.stderr)

    def dialog_windows(self, option=None):
        args = [WINDOW_TEXTS, "Error", "90"] + ([option] if option else [])
        status, out, _ = run_wine(PREFIX, args)
        self.assertEqual(status, 0, "no window titled Error appeared")
        return [tuple(unescape(part) for part in line.split("\t", 1)) for line in out.splitlines()]

    def finish(self, program):
        try:
            program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            program.kill()
            self.fail("the program did not end after its dialog was closed")
        self.stderr.seek(0)
        return program.returncode, self.stderr.read().decode("utf-8", "replace")

    def test_dialog_text_link_and_exit_status(self):
        # The link's target goes to whatever the shell has for https: here a
        # command that writes the address it gets into a file.
        opened = os.path.join(PREFIX, "drive_c", "users", "Public", "opened_address.txt")
        if os.path.exists(opened):
            os.unlink(opened)
        handler = r'C:\windows\system32\cmd.exe /c echo %1> ' + OPENED_FILE
        self.assertEqual(run_wine(PREFIX, ["reg", "add", r"HKEY_CLASSES_ROOT\https\shell\open\command", "/ve",
                                           "/d", handler, "/f"])[0], 0)

        program = self.start_program()
        try:
            windows = self.dialog_windows()
            subprocess.run(["import", "-window", "root", SCREENSHOT], check=True)

            self.assertEqual(windows[0], ("#32770", "Error"))
            texts = [text for _, text in windows[1:]]
            self.assertIn("OK", texts)
            content = [text for text in texts if "WebView2 Runtime" in text]
            self.assertEqual(len(content), 1, texts)
            anchors = re.findall(r'<a href="([^"]*)">([^<]*)</a>', content[0])
            self.assertEqual(anchors, [(ADDRESS, ADDRESS)])
            plain = re.sub(r'<a href="[^"]*">([^<]*)</a>', r"\1", content[0])
            self.assertEqual(plain, "\n\n".join(PARAGRAPHS) + "\n")

            # Follow the link from the keyboard; the dialog stays.
            self.dialog_windows("--activate-link")
            for _ in range(100):
                if os.path.exists(opened) and os.path.getsize(opened) > 0:
                    break
                time.sleep(0.2)
            with open(opened, encoding="latin-1") as f:
                self.assertEqual(f.read().strip(), ADDRESS)
            self.assertIsNone(program.poll(), "the dialog closed when its link was followed")

            self.dialog_windows("--press-ok")
            status, stderr = self.finish(program)
        finally:
            if program.poll() is None:
                program.kill()
        self.assertEqual(status, 101)
        self.assertIn("Failed to setup app: Could not find the webview runtime, make sure it is installed", stderr)

    def test_close_box_closes_the_dialog_too(self):
        program = self.start_program()
        try:
            self.dialog_windows("--close")
            status, _ = self.finish(program)
        finally:
            if program.poll() is None:
                program.kill()
        self.assertEqual(status, 101)


if __name__ == "__main__":
    PREFIX, PROGRAM, WINDOW_TEXTS, SCREENSHOT = (os.path.abspath(a) for a in sys.argv[1:5])
    unittest.main(argv=[sys.argv[0], "-v"])
