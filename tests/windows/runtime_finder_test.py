#!/usr/bin/python3
"""The WebView2 runtime finder on a table of installations, each written into
the tests' Wine prefix (registry keys of Edge's updater and group policies,
version folders with the client library) before the probe program reports
what the finder finds.

usage: runtime_finder_test.py PREFIX PROBE_EXE
"""
import glob
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_prefix import run_wine  # noqa: E402

PREFIX = PROBE = None

STABLE = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
BETA = "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"
MACHINE = r"HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\EdgeUpdate\Clients"  # the updater's 32-bit view
USER = r"HKEY_CURRENT_USER\Software\Microsoft\EdgeUpdate\Clients"
POLICY = r"HKEY_LOCAL_MACHINE\Software\Policies\Microsoft\Edge\WebView2"
CLEARED = [r"HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\EdgeUpdate",
           r"HKEY_CURRENT_USER\Software\Microsoft\EdgeUpdate",
           r"HKEY_LOCAL_MACHINE\Software\Policies\Microsoft\Edge"]
DLL = r"EBWebView\x64\EmbeddedBrowserWebView.dll"
MACHINE_APP = r"C:\Program Files (x86)\Microsoft\EdgeWebView\Application"
BETA_APP = r"C:\Program Files (x86)\Microsoft\Edge Beta\Application"
USER_APP = r"%LOCALAPPDATA%\Microsoft\EdgeWebView\Application"
FIXED = r"C:\fixed\webview2"


def stable_machine(version="120.0.2210.91"):
    return {"keys": {MACHINE + "\\" + STABLE: {"pv": version}}, "files": [MACHINE_APP + "\\" + version + "\\" + DLL]}


def merge(*parts):
    out = {"keys": {}, "files": [], "env": {}}
    for part in parts:
        for key, values in part.get("keys", {}).items():
            out["keys"].setdefault(key, {}).update(values)
        out["files"] += part.get("files", [])
        out["env"].update(part.get("env", {}))
    return out


# name: (installation, expected (client library, version) or None)
CASES = {
    "nothing installed": ({}, None),
    "per-machine key": (stable_machine(), (MACHINE_APP + r"\120.0.2210.91" + "\\" + DLL, "120.0.2210.91")),
    "per-user key": (
        {"keys": {USER + "\\" + STABLE: {"pv": "121.0.1.2"}}, "files": [USER_APP + r"\121.0.1.2" + "\\" + DLL]},
        (USER_APP + r"\121.0.1.2" + "\\" + DLL, "121.0.1.2")),
    "per-machine before per-user": (
        merge(stable_machine(), {"keys": {USER + "\\" + STABLE: {"pv": "121.0.1.2"}},
                                 "files": [USER_APP + r"\121.0.1.2" + "\\" + DLL]}),
        (MACHINE_APP + r"\120.0.2210.91" + "\\" + DLL, "120.0.2210.91")),
    "version folder that does not exist": ({"keys": {MACHINE + "\\" + STABLE: {"pv": "122.0.0.1"}}}, None),
    "missing per-machine folder, per-user runtime": (
        {"keys": {MACHINE + "\\" + STABLE: {"pv": "122.0.0.1"}, USER + "\\" + STABLE: {"pv": "121.0.1.2"}},
         "files": [USER_APP + r"\121.0.1.2" + "\\" + DLL]},
        (USER_APP + r"\121.0.1.2" + "\\" + DLL, "121.0.1.2")),
    "uninstalled runtime's version 0.0.0.0": (stable_machine("0.0.0.0"), None),
    "install folder from the location value": (
        {"keys": {MACHINE + "\\" + STABLE: {"pv": "123.0.0.1", "location": r"C:\Edge\WV"}},
         "files": [r"C:\Edge\WV\123.0.0.1" + "\\" + DLL]},
        (r"C:\Edge\WV\123.0.0.1" + "\\" + DLL, "123.0.0.1")),
    "browser-folder environment variable": (
        merge(stable_machine(), {"env": {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": FIXED},
                                 "files": [FIXED + "\\" + DLL]}),
        (FIXED + "\\" + DLL, "")),
    "browser-folder environment variable without a runtime there": (
        merge(stable_machine(), {"env": {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": r"C:\empty"}}), None),
    "browser-folder policy for this program": (
        merge(stable_machine(), {"keys": {POLICY + r"\BrowserExecutableFolder": {"webview2_runtime_probe.exe": FIXED}},
                                 "files": [FIXED + "\\" + DLL]}),
        (FIXED + "\\" + DLL, "")),
    "most stable channel first": (
        merge(stable_machine(), {"keys": {MACHINE + "\\" + BETA: {"pv": "124.0.0.1"}},
                                 "files": [BETA_APP + r"\124.0.0.1" + "\\" + DLL]}),
        (MACHINE_APP + r"\120.0.2210.91" + "\\" + DLL, "120.0.2210.91")),
    "least stable first by WEBVIEW2_CHANNEL_SEARCH_KIND": (
        merge(stable_machine(), {"keys": {MACHINE + "\\" + BETA: {"pv": "124.0.0.1"}},
                                 "files": [BETA_APP + r"\124.0.0.1" + "\\" + DLL],
                                 "env": {"WEBVIEW2_CHANNEL_SEARCH_KIND": "1"}}),
        (BETA_APP + r"\124.0.0.1" + "\\" + DLL, "124.0.0.1")),
    "beta only by WEBVIEW2_RELEASE_CHANNELS": (
        merge(stable_machine(), {"keys": {MACHINE + "\\" + BETA: {"pv": "124.0.0.1"}},
                                 "files": [BETA_APP + r"\124.0.0.1" + "\\" + DLL],
                                 "env": {"WEBVIEW2_RELEASE_CHANNELS": "1"}}),
        (BETA_APP + r"\124.0.0.1" + "\\" + DLL, "124.0.0.1")),
    "stable not among WEBVIEW2_RELEASE_CHANNELS": (
        merge(stable_machine(), {"env": {"WEBVIEW2_RELEASE_CHANNELS": "2,3"}}), None),
}


def local_app_data():
    found = [p for p in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local"))
             if os.sep + "Public" + os.sep not in p]
    assert found, "no user profile in the prefix"
    return found[0]


def unix_path(windows_path):
    path = windows_path.replace("%LOCALAPPDATA%", "LOCALAPPDATA")
    if path.startswith("LOCALAPPDATA"):
        return os.path.join(local_app_data(), *path[len("LOCALAPPDATA\\"):].split("\\"))
    assert path[:3].upper() == "C:\\"
    return os.path.join(PREFIX, "drive_c", *path[3:].split("\\"))


def windows_path(path):
    return path.replace("%LOCALAPPDATA%", "C:\\users\\" + local_app_data().split(os.sep)[-3] + r"\AppData\Local")


class RuntimeFinderTest(unittest.TestCase):
    def wine(self, *args, env=None, check=True):
        status, out, err = run_wine(PREFIX, args, env)
        if check:
            self.assertEqual(status, 0, "wine %s: %s" % (" ".join(args), err))
        return out

    def install(self, installation):
        for key in CLEARED:
            self.wine("reg", "delete", key, "/f", check=False)
        for root in ("fixed", "empty", "Edge", os.path.join("Program Files (x86)", "Microsoft")):
            shutil.rmtree(os.path.join(PREFIX, "drive_c", root), ignore_errors=True)
        shutil.rmtree(os.path.join(local_app_data(), "Microsoft"), ignore_errors=True)
        for file in installation.get("files", []):
            target = unix_path(file)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(b"MZ")
        if installation.get("keys"):
            lines = ["REGEDIT4", ""]
            for key, values in installation["keys"].items():
                lines.append("[%s]" % key)
                for name, value in values.items():
                    lines.append('"%s"="%s"' % (name, value.replace("\\", "\\\\")))
                lines.append("")
            with tempfile.NamedTemporaryFile("w", suffix=".reg", dir=PREFIX, delete=False) as f:
                f.write("\r\n".join(lines) + "\r\n")
            try:
                self.wine("reg", "import", f.name)
            finally:
                os.unlink(f.name)

    def test_cases(self):
        for name, (installation, expected) in CASES.items():
            with self.subTest(name):
                self.install(installation)
                out = self.wine(PROBE, env=installation.get("env")).splitlines()
                if expected is None:
                    self.assertEqual(out, ["none"])
                else:
                    dll, version = expected
                    self.assertEqual(out[0], "found", out)
                    self.assertEqual(out[1].lower(), windows_path(dll).lower())
                    self.assertEqual(out[2] if len(out) > 2 else "", version)
        self.install({})


if __name__ == "__main__":
    PREFIX, PROBE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0], "-v"])
