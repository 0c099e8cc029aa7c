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
USER_POLICY = r"HKEY_CURRENT_USER\Software\Policies\Microsoft\Edge\WebView2"
CLEARED = [r"HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\EdgeUpdate",
           r"HKEY_CURRENT_USER\Software\Microsoft\EdgeUpdate",
           r"HKEY_LOCAL_MACHINE\Software\Policies\Microsoft\Edge",
           r"HKEY_CURRENT_USER\Software\Policies\Microsoft\Edge"]
DLL = r"EBWebView\x64\EmbeddedBrowserWebView.dll"  # the tests' processes are 64-bit x86
DLL_X86 = r"EBWebView\x86\EmbeddedBrowserWebView.dll"
DLL_ARM64 = r"EBWebView\arm64\EmbeddedBrowserWebView.dll"
MACHINE_APP = r"C:\Program Files (x86)\Microsoft\EdgeWebView\Application"
BETA_APP = r"C:\Program Files (x86)\Microsoft\Edge Beta\Application"
USER_APP = r"%LOCALAPPDATA%\Microsoft\EdgeWebView\Application"
EDGE_APP = r"C:\Program Files (x86)\Microsoft\Edge\Application"
FIXED = r"C:\fixed\webview2"
OTHER_FIXED = r"C:\fixed\other"
PROBE_NAME = "webview2_runtime_probe.exe"
APP_ID = "Solmerand.FinderProbe"
# The program's own browser arguments, before any the loader appends.
OURS = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"

INSTALLED, FIXED_VERSION = "0", "1"  # the runtime kinds the runtime's entry is told


def stable_machine(version="120.0.2210.91", dll=DLL):
    return {"keys": {MACHINE + "\\" + STABLE: {"pv": version}}, "files": [MACHINE_APP + "\\" + version + "\\" + dll]}


def beta_machine():
    return {"keys": {MACHINE + "\\" + BETA: {"pv": "124.0.0.1"}}, "files": [BETA_APP + r"\124.0.0.1" + "\\" + DLL]}


def fixed_folder(folder=FIXED):
    return {"files": [folder + "\\" + DLL]}


def merge(*parts):
    out = {"keys": {}, "files": [], "env": {}, "args": []}
    for part in parts:
        for key, values in part.get("keys", {}).items():
            out["keys"].setdefault(key, {}).update(values)
        out["files"] += part.get("files", [])
        out["env"].update(part.get("env", {}))
        out["args"] += part.get("args", [])
    return out


def found(dll, version, kind):
    return {"outcome": "found", "client library": dll, "version": version, "kind": kind}


STABLE_FOUND = found(MACHINE_APP + r"\120.0.2210.91" + "\\" + DLL, "120.0.2210.91", INSTALLED)
BETA_FOUND = found(BETA_APP + r"\124.0.0.1" + "\\" + DLL, "124.0.0.1", INSTALLED)
FIXED_FOUND = found(FIXED + "\\" + DLL, "", FIXED_VERSION)
OTHER_FIXED_FOUND = found(OTHER_FIXED + "\\" + DLL, "", FIXED_VERSION)
NONE = {"outcome": "none"}

# name: (installation, expected lines of the probe; "user data folder" and
# "browser arguments" are "none" and OURS unless a case says otherwise)
CASES = {
    "nothing installed": ({}, NONE),
    "per-machine key": (stable_machine(), STABLE_FOUND),
    "per-user key": (
        {"keys": {USER + "\\" + STABLE: {"pv": "121.0.1.2"}}, "files": [USER_APP + r"\121.0.1.2" + "\\" + DLL]},
        found(USER_APP + r"\121.0.1.2" + "\\" + DLL, "121.0.1.2", INSTALLED)),
    "per-machine before per-user": (
        merge(stable_machine(), {"keys": {USER + "\\" + STABLE: {"pv": "121.0.1.2"}},
                                 "files": [USER_APP + r"\121.0.1.2" + "\\" + DLL]}),
        STABLE_FOUND),
    "version folder that does not exist": ({"keys": {MACHINE + "\\" + STABLE: {"pv": "122.0.0.1"}}}, NONE),
    "missing per-machine folder, per-user runtime": (
        {"keys": {MACHINE + "\\" + STABLE: {"pv": "122.0.0.1"}, USER + "\\" + STABLE: {"pv": "121.0.1.2"}},
         "files": [USER_APP + r"\121.0.1.2" + "\\" + DLL]},
        found(USER_APP + r"\121.0.1.2" + "\\" + DLL, "121.0.1.2", INSTALLED)),
    "uninstalled runtime's version 0.0.0.0": (stable_machine("0.0.0.0"), NONE),
    "install folder from the location value": (
        {"keys": {MACHINE + "\\" + STABLE: {"pv": "123.0.0.1", "location": r"C:\Edge\WV"}},
         "files": [r"C:\Edge\WV\123.0.0.1" + "\\" + DLL]},
        found(r"C:\Edge\WV\123.0.0.1" + "\\" + DLL, "123.0.0.1", INSTALLED)),
    "client library only for other architectures": (
        merge(stable_machine(dll=DLL_X86), stable_machine(dll=DLL_ARM64)), NONE),
    # A fixed browser folder: a fixed-version runtime, in place of the search.
    "browser-folder environment variable": (
        merge(stable_machine(), fixed_folder(), {"env": {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": FIXED}}),
        FIXED_FOUND),
    "browser-folder environment variable without a runtime there": (
        merge(stable_machine(), {"env": {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": r"C:\empty"}}), NONE),
    "browser folder inside an Edge browser installation refused": (
        merge(fixed_folder(EDGE_APP + r"\120.0.0.1"),
              {"env": {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": EDGE_APP + r"\120.0.0.1"}}),
        {"outcome": "refused"}),
    "browser-folder policy for this program": (
        merge(stable_machine(), fixed_folder(),
              {"keys": {POLICY + r"\BrowserExecutableFolder": {PROBE_NAME: FIXED}}}),
        FIXED_FOUND),
    "browser-folder policy for every program": (
        merge(fixed_folder(), {"keys": {POLICY + r"\BrowserExecutableFolder": {"*": FIXED}}}), FIXED_FOUND),
    "policy: the AppUserModelID before the executable's name": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\BrowserExecutableFolder": {APP_ID: OTHER_FIXED, PROBE_NAME: FIXED}}}),
        OTHER_FIXED_FOUND),
    "policy: the executable's name when the AppUserModelID has none": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\BrowserExecutableFolder": {"*": OTHER_FIXED, PROBE_NAME: FIXED}}}),
        FIXED_FOUND),
    "policy: the AppUserModelID before \"*\"": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\BrowserExecutableFolder": {"*": FIXED, APP_ID: OTHER_FIXED}}}),
        OTHER_FIXED_FOUND),
    "policy: the AppUserModelID per machine before the executable's name per user": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\BrowserExecutableFolder": {APP_ID: OTHER_FIXED},
                        USER_POLICY + r"\BrowserExecutableFolder": {PROBE_NAME: FIXED}}}),
        OTHER_FIXED_FOUND),
    "policy: the executable's name without that AppUserModelID": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED),
              {"keys": {POLICY + r"\BrowserExecutableFolder": {APP_ID: OTHER_FIXED, PROBE_NAME: FIXED}}}),
        FIXED_FOUND),
    "policy: the executable's name before \"*\"": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED),
              {"keys": {POLICY + r"\BrowserExecutableFolder": {"*": OTHER_FIXED, PROBE_NAME: FIXED}}}),
        FIXED_FOUND),
    "policy: per machine before per user": (
        merge(fixed_folder(), fixed_folder(OTHER_FIXED),
              {"keys": {POLICY + r"\BrowserExecutableFolder": {PROBE_NAME: FIXED},
                        USER_POLICY + r"\BrowserExecutableFolder": {PROBE_NAME: OTHER_FIXED}}}),
        FIXED_FOUND),
    "policy: per user": (
        merge(fixed_folder(OTHER_FIXED),
              {"keys": {USER_POLICY + r"\BrowserExecutableFolder": {PROBE_NAME: OTHER_FIXED}}}),
        OTHER_FIXED_FOUND),
    # Channels.
    "most stable channel first": (merge(stable_machine(), beta_machine()), STABLE_FOUND),
    "least stable first by WEBVIEW2_CHANNEL_SEARCH_KIND": (
        merge(stable_machine(), beta_machine(), {"env": {"WEBVIEW2_CHANNEL_SEARCH_KIND": "1"}}), BETA_FOUND),
    "beta only by WEBVIEW2_RELEASE_CHANNELS": (
        merge(stable_machine(), beta_machine(), {"env": {"WEBVIEW2_RELEASE_CHANNELS": "1"}}), BETA_FOUND),
    "stable not among WEBVIEW2_RELEASE_CHANNELS": (
        merge(stable_machine(), {"env": {"WEBVIEW2_RELEASE_CHANNELS": "2,3"}}), NONE),
    "an invalid channel entry counts as stable": (
        merge(stable_machine(), beta_machine(), {"env": {"WEBVIEW2_RELEASE_CHANNELS": "1, beta"}}), STABLE_FOUND),
    "only invalid channel entries: stable only": (
        merge(beta_machine(), {"env": {"WEBVIEW2_RELEASE_CHANNELS": "7"}}), NONE),
    "channels by policy, an invalid entry among them": (
        merge(stable_machine(), beta_machine(), {"keys": {POLICY + r"\ReleaseChannels": {PROBE_NAME: "x,1"},
                                                          POLICY + r"\ChannelSearchKind": {PROBE_NAME: "1"}}}),
        BETA_FOUND),
    # The user data folder and the browser arguments.
    "user data folder by environment variable": (
        merge(stable_machine(), {"env": {"WEBVIEW2_USER_DATA_FOLDER": r"C:\profiles\a"}}),
        dict(STABLE_FOUND, **{"user data folder": r"C:\profiles\a"})),
    "user data folder policy for this program": (
        merge(stable_machine(), {"keys": {POLICY + r"\UserDataFolder": {PROBE_NAME: r"C:\profiles\b"}}}),
        dict(STABLE_FOUND, **{"user data folder": r"C:\profiles\b"})),
    "user data folder policy for the AppUserModelID, before the executable's name": (
        merge(stable_machine(), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\UserDataFolder": {PROBE_NAME: r"C:\profiles\b", APP_ID: r"C:\profiles\d"}}}),
        dict(STABLE_FOUND, **{"user data folder": r"C:\profiles\d"})),
    "user data folder policy under \"*\" ignored with an AppUserModelID too": (
        merge(stable_machine(), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\UserDataFolder": {"*": r"C:\profiles\c"}}}),
        STABLE_FOUND),
    "user data folder policy under \"*\" ignored": (
        merge(stable_machine(), {"keys": {POLICY + r"\UserDataFolder": {"*": r"C:\profiles\c"}}}), STABLE_FOUND),
    "additional browser arguments by environment variable, after ours": (
        merge(stable_machine(), {"env": {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS": "--lang=fr --mute-audio"}}),
        dict(STABLE_FOUND, **{"browser arguments": OURS + " --lang=fr --mute-audio"})),
    "additional browser arguments by policy for the AppUserModelID": (
        merge(stable_machine(), {"args": ["--app-id", APP_ID]},
              {"keys": {POLICY + r"\AdditionalBrowserArguments": {"*": "--lang=de", APP_ID: "--lang=it"}}}),
        dict(STABLE_FOUND, **{"browser arguments": OURS + " --lang=it"})),
    "additional browser arguments by policy, after ours": (
        merge(stable_machine(), {"keys": {POLICY + r"\AdditionalBrowserArguments": {"*": "--lang=de"}}}),
        dict(STABLE_FOUND, **{"browser arguments": OURS + " --lang=de"})),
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
        for root in ("fixed", "empty", "Edge", "profiles", os.path.join("Program Files (x86)", "Microsoft")):
            shutil.rmtree(os.path.join(PREFIX, "drive_c", root), ignore_errors=True)
        shutil.rmtree(os.path.join(local_app_data(), "Microsoft"), ignore_errors=True)
        for file in installation.get("files", []):
            target = unix_path(file)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(b"MZ")
        # One import: the keys of the case before cleared, then its own.
        lines = ["REGEDIT4", ""] + ["[-%s]" % key for key in CLEARED] + [""]
        for key, values in installation.get("keys", {}).items():
            lines.append("[%s]" % key)
            for name, value in values.items():
                lines.append('"%s"="%s"' % (name, value.replace("\\", "\\\\")))
            lines.append("")
        with tempfile.NamedTemporaryFile("w", suffix=".reg", dir=PREFIX, delete=False) as f:
            f.write("\r\n".join(lines) + "\r\n")
        try:
            self.wine("reg", "import", "Z:" + f.name.replace("/", "\\"))
        finally:
            os.unlink(f.name)

    def test_cases(self):
        for name, (installation, expected) in CASES.items():
            with self.subTest(name):
                self.install(installation)
                out = self.wine(PROBE, *installation.get("args", []), env=installation.get("env"))
                lines = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
                # The policies were read for the AppUserModelID the case gives, or for none.
                args = installation.get("args", [])
                app_id = args[args.index("--app-id") + 1] if "--app-id" in args else "none"
                wanted = {"user data folder": "none", "browser arguments": OURS, "app id": app_id}
                wanted.update(expected)
                if "client library" in wanted:
                    wanted["client library"] = windows_path(wanted["client library"]).lower()
                    lines["client library"] = lines.get("client library", "").lower()
                self.assertEqual({k: lines.get(k) for k in wanted}, wanted)
                if wanted["outcome"] != "found":
                    self.assertNotIn("client library", lines)
                if wanted["outcome"] == "refused":  # as the loader fails: not supported
                    self.assertIn("Edge browser installation", lines.get("failure", ""))
        self.install({})


if __name__ == "__main__":
    PREFIX, PROBE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0], "-v"])
