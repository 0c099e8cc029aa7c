#!/usr/bin/python3
"""The Windows program's view, its whole path, against a stand-in WebView2
runtime (stand_in_runtime.dll, registered for this user as Edge's updater
registers a runtime). The stand-in completes the environment and the
controller and plays the engine: it checks the settings, the added scripts
and the request filter, raises requests for every page file and compares the
answers with the page protocol's, posts page messages and checks the
replies, resizes and moves the window, and raises downloads, whose save
dialogs this test answers as the report asks ("dialog: save|replace|cancel
PATH"). Each check is a line of its report ("ok ..." or "FAIL ..."). Then
the test closes the window: the controller must be closed and the program
end with status 0.

usage: stand_in_runtime_test.py PREFIX PROGRAM_EXE WINDOW_TEXTS_EXE STAND_IN_DLL
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wine_prefix import run_wine, stop_server, wine_environment  # noqa: E402

PREFIX = PROGRAM = WINDOW_TEXTS = STAND_IN = None
TITLE = "Solmerand Zezuzi - History 2024"
SAVE_DIALOG = "Save"  # the common item dialog's title under Wine
CLIENT_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
REPORT = r"C:\stand-in-report.txt"
DOWNLOADS = r"C:\stand-in-downloads"


def local_app_data():
    return [p for p in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local"))
            if os.sep + "Public" + os.sep not in p][0]


def on_drive_c(windows_path):
    return os.path.join(PREFIX, "drive_c", *windows_path[3:].split("\\"))


def remove(path):
    if os.path.isdir(path):
        shutil.rmtree(path, ignore_errors=True)
    elif os.path.exists(path):
        os.unlink(path)


class StandInRuntimeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        stop_server(PREFIX)  # a server started on this display

    @classmethod
    def tearDownClass(cls):
        stop_server(PREFIX)

    def setUp(self):
        runtime = os.path.join(local_app_data(), "Microsoft", "EdgeWebView")
        folder = os.path.join(runtime, "Application", "1.0.0.1", "EBWebView", "x64")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(STAND_IN, os.path.join(folder, "EmbeddedBrowserWebView.dll"))
        self.addCleanup(shutil.rmtree, runtime, True)
        self.assertEqual(run_wine(PREFIX, ["reg", "add", CLIENT_KEY, "/v", "pv", "/d", "1.0.0.1", "/f"])[0], 0)
        self.addCleanup(run_wine, PREFIX, ["reg", "delete", CLIENT_KEY, "/f"])
        for path in (on_drive_c(REPORT), on_drive_c(DOWNLOADS)):
            remove(path)
            self.addCleanup(remove, path)

    def answer_dialog(self, line):
        """Answers the save dialog as the report line "dialog: ACTION PATH" asks."""
        action, _, path = line[len("dialog: "):].partition(" ")
        option = {"save": "--save-as", "replace": "--save-as-replace", "cancel": "--press-cancel"}[action]
        args = [WINDOW_TEXTS, SAVE_DIALOG, "60", option] + ([path] if action != "cancel" else [])
        status, out, _ = run_wine(PREFIX, args)
        self.assertEqual(status, 0, "the save dialog for %s: status %d\n%s" % (line, status, out))

    def test_view_against_the_stand_in_runtime(self):
        env = wine_environment(PREFIX, STAND_IN_ENGINE_REPORT=REPORT, STAND_IN_DOWNLOADS=DOWNLOADS)
        report_path = on_drive_c(REPORT)
        stderr = tempfile.TemporaryFile()
        self.addCleanup(stderr.close)
        program = subprocess.Popen(["wine", PROGRAM], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=stderr)
        lines = []
        try:
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline and program.poll() is None:
                time.sleep(0.2)
                if not os.path.exists(report_path):
                    continue
                with open(report_path, encoding="utf-8", errors="replace") as f:
                    now = f.read().splitlines()
                for line in now[len(lines):]:
                    if line.startswith("dialog: "):
                        self.answer_dialog(line)
                lines = now
                if any(line.startswith("scenario done") for line in lines):
                    break
            self.assertTrue(any(line.startswith("scenario done") for line in lines),
                            "the scenario did not finish; the report so far:\n" + "\n".join(lines[-20:]))
            status, _, _ = run_wine(PREFIX, [WINDOW_TEXTS, TITLE, "30", "--close"])
            self.assertEqual(status, 0, "no window titled %r to close" % TITLE)
            program.wait(timeout=60)
        finally:
            if program.poll() is None:
                program.kill()
        stderr.seek(0)
        self.assertEqual(program.returncode, 0, stderr.read().decode("utf-8", "replace"))
        with open(report_path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        print("\n".join(lines))
        failures = [line for line in lines if line.startswith("FAIL")]
        self.assertEqual(failures, [])
        checks = [line for line in lines if line.startswith("ok ")]
        self.assertGreater(len(checks), 60, "too few checks ran")
        done = next(i for i, line in enumerate(lines) if line.startswith("scenario done"))
        self.assertIn("controller closed", lines[done:], "closing the window did not close the controller")


if __name__ == "__main__":
    PREFIX, PROGRAM, WINDOW_TEXTS, STAND_IN = (os.path.abspath(a) for a in sys.argv[1:5])
    unittest.main(argv=[sys.argv[0], "-v"])
