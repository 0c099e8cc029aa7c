#!/usr/bin/env python3
"""Runs one case of the shell's window tests under an X server (xvfb-run).

Each case starts the test host (or the shipped program) on a test page,
reads the page's REPORT lines from stdout and checks them.
"""
import argparse
import contextlib
import functools
import http.server
import json
import os
import subprocess
import sys
import tempfile
import queue
import shutil
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
GREETING = "Hello, Ada <b>! You've been greeted from C++!"
GREET_ARGS = "invalid args `name` for command `greet`: "

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")


def run_host(host, page, env=None, extra=()):
    """Runs the test host until it exits; returns (status, reports by name, stderr)."""
    proc = subprocess.run([host, "--page", os.path.join(PAGES, page), *extra], capture_output=True, text=True,
                          env=env, timeout=120)
    reports = {}
    for line in proc.stdout.splitlines():
        if line.startswith("REPORT "):
            item = json.loads(line[len("REPORT "):])
            reports[item.get("name")] = item
    return proc.returncode, reports, proc.stderr


@contextlib.contextmanager
def page_server():
    """Serves the test pages over http on 127.0.0.1: an origin other than the application's."""
    handler = functools.partial(QuietHandler, directory=PAGES)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def outcome(reports, name):
    item = reports.get(name)
    return None if item is None else (item["outcome"], item.get("value"))


class RunningHost:
    """The test host running in the background; its REPORT lines arrive in a queue."""

    def __init__(self, host, page, extra=()):
        self.proc = subprocess.Popen([host, "--page", os.path.join(PAGES, page), *extra], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.reports = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        self._stderr_reader = threading.Thread(target=lambda: self.stderr.extend(self.proc.stderr), daemon=True)
        self._stderr_reader.start()

    def _read(self):
        for line in self.proc.stdout:
            if line.startswith("REPORT "):
                self.reports.put(json.loads(line[len("REPORT "):]))
        self.reports.put(None)

    def next_report(self, limit=60):
        """The next report; None once the host has ended (or nothing came for `limit` seconds)."""
        try:
            return self.reports.get(timeout=limit)
        except queue.Empty:
            return None

    def wait_for(self, name, limit=60):
        while True:
            item = self.next_report(limit)
            if item is None or item.get("name") == name:
                return item

    def finish(self):
        try:
            status = self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
        # What the host wrote last may still be on its way through the pipe.
        self._stderr_reader.join(timeout=10)
        return status


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=False).stdout.strip()


def window_id(title, limit=60):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        found = xdotool("search", "--name", title)
        if found:
            return found.split()[0]
        time.sleep(0.2)
    return None


def install_recorder(home):
    """Registers a default handler for http, https, mailto and tel in the test's own XDG folders: a
    script that appends the address it is given to a file."""
    record = os.path.join(home, "opened.txt")
    script = os.path.join(home, "record.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> {record}\n")
    os.chmod(script, 0o755)
    apps = os.path.join(os.environ["XDG_DATA_HOME"], "applications")
    os.makedirs(apps, exist_ok=True)
    schemes = ["http", "https", "mailto", "tel"]
    with open(os.path.join(apps, "recorder.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script + " %u\nMimeType=" +
                "".join(f"x-scheme-handler/{s};" for s in schemes) + "\n")
    os.makedirs(os.environ["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n" + "".join(f"x-scheme-handler/{s}=recorder.desktop\n" for s in schemes))
    return record


def recorded(record, expected_count, limit=30):
    """The addresses the default handler was given, once `expected_count` have arrived (or the limit passed)."""
    deadline = time.monotonic() + limit
    lines = []
    while time.monotonic() < deadline:
        if os.path.exists(record):
            with open(record) as f:
                lines = f.read().split()
            if len(lines) >= expected_count:
                break
        time.sleep(0.2)
    return lines


def case_links(args):
    record = install_recorder(args.home)
    with page_server() as foreign:
        host = RunningHost(args.host, "links.html", extra=["--param", foreign])
        scope = {}
        ready = None
        while ready is None:
            item = host.next_report()
            if item is None:
                break
            if item["name"].startswith("scope_"):
                scope[item["name"]] = (item["outcome"], item["value"])
            if item["name"] == "ready":
                ready = item
        check("the page got ready", ready is not None, True)
        if ready is None:
            host.finish()
            return
        check("scope: file", scope.get("scope_file"), ("error", "Not allowed to open url file:///etc/passwd"))
        check("scope: data", scope.get("scope_data"), ("error", "Not allowed to open url data:text/plain,hi"))
        check("scope: javascript", scope.get("scope_javascript"),
              ("error", "Not allowed to open url javascript:alert(1)"))
        check("scope: a program", scope.get("scope_program"),
              ("error", "Not allowed to open url https://example.org/prog with firefox"))

        win = window_id("Solmerand Zezuzi - History 2024")
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", win).split())
        left, top = int(geometry["X"]), int(geometry["Y"])
        boxes = ready["boxes"]
        # (link, modifiers, button, intercepted). X reports the Windows key as Super, which page
        # script never sees as Meta; Meta_L is the key that sets metaKey here.
        clicks = [("ctrl", ["ctrl"], 1, True), ("shift", ["shift"], 1, True), ("image", [], 1, True),
                  ("middle", [], 2, False), ("alt", ["alt"], 1, False), ("meta", ["Meta_L"], 1, False),
                  ("same", [], 1, False), ("file", [], 1, False), ("javascript", [], 1, False),
                  ("prevented", [], 1, True), ("mailto", [], 1, True)]
        for link, modifiers, button, intercepted in clicks:
            box = boxes[link]
            xdotool("mousemove", str(left + box["x"]), str(top + box["y"]))
            for key in modifiers:
                xdotool("keydown", key)
            xdotool("click", str(button))
            for key in modifiers:
                xdotool("keyup", key)
            seen = host.wait_for("click")
            check(f"{link}: the click reached the page", seen and seen["id"], link)
            if seen and link != "prevented":
                check(f"{link}: intercepted", seen["prevented"], intercepted)
        # A plain click without a target: the window follows the link to the other origin's page.
        box = boxes["plain"]
        xdotool("mousemove", str(left + box["x"]), str(top + box["y"]))
        xdotool("click", "1")
        seen = host.wait_for("click")
        check("plain: not intercepted", seen and seen["prevented"], False)
        arrived = host.wait_for("foreign_title")
        check("plain: the window shows the other page, which gets no shell command",
              arrived and (arrived["outcome"], arrived["value"]),
              ("error", "Command plugin:window|title not allowed by ACL"))
        host.finish()
    opened = recorded(record, 4)
    check("the default handler got exactly the intercepted links", sorted(opened),
          sorted(["https://example.org/ctrl", "https://example.org/shift", "https://example.org/image",
                  "mailto:reader@example.org"]))


def case_settings(args):
    host = RunningHost(args.host, "settings.html")
    ready = host.wait_for("ready")
    check("the page got ready", ready is not None, True)
    if ready is None:
        host.finish()
        return
    title = "Solmerand Zezuzi - History 2024"
    win = window_id(title)
    check("the window keeps its title after the page has loaded", xdotool("getwindowname", win), title)
    check("the document has a title of its own", ready["title"], "settings test")
    xdotool("windowfocus", "--sync", win)
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", win).split())
    xdotool("mousemove", str(int(geometry["X"]) + 200), str(int(geometry["Y"]) + 200))
    # Zoom attempts: Ctrl with the wheel, Ctrl with plus, equals and minus; then F12 for the inspector.
    xdotool("keydown", "ctrl")
    for _ in range(3):
        xdotool("click", "4")
    xdotool("keyup", "ctrl")
    for keys in ["ctrl+plus", "ctrl+equal", "ctrl+KP_Add", "ctrl+plus", "F12", "ctrl+shift+i"]:
        xdotool("key", "--window", win, keys)
    xdotool("key", "--window", win, "m")
    after = host.wait_for("measure")
    check("no zoom and no inspector: the view's size in CSS pixels",
          after and (after["width"], after["height"], after["ratio"]),
          (ready["width"], ready["height"], ready["ratio"]))
    check("no inspector window", xdotool("search", "--name", "Inspector"), "")
    xdotool("key", "--window", win, "q")
    check("closing the window ends the run with status 0", host.finish(), 0)


def case_profile(args):
    folder = os.path.join(os.environ["XDG_DATA_HOME"], "org.solmerand.history")
    status, reports, _ = run_host(args.host, "profile.html", extra=["--param", "first"])
    check("first run: exit status", status, 0)
    check("first run: nothing stored before", outcome_before(reports), None)
    check("the profile folder exists after a run", os.path.isdir(folder) and bool(os.listdir(folder)), True)
    status, reports, _ = run_host(args.host, "profile.html", extra=["--param", "second"])
    check("second run: exit status", status, 0)
    check("second run finds what the first stored", outcome_before(reports), "first")


def outcome_before(reports):
    item = reports.get("profile")
    return item and item.get("before")


def case_missing_engine(args):
    record = install_recorder(args.home)
    host = RunningHost(args.host, "settings.html", extra=["--engine-folder", os.path.join(args.home, "no-engine")])
    win = window_id("^Error$")
    check("the dialog is shown", win is not None, True)
    if win:
        xdotool("windowfocus", "--sync", win)
        # To the link and open it; the dialog stays.
        xdotool("key", "--window", win, "Tab")
        xdotool("key", "--window", win, "Return")
        check("the link opens in the default browser", recorded(record, 1), ["https://webkitgtk.org/"])
        check("the dialog stays after the link", window_id("^Error$", limit=5) is not None, True)
        xdotool("key", "--window", win, "Escape")
    status = host.finish()
    check("exit status", status, 101)
    stderr = "".join(host.stderr)
    check("the failure text", "Failed to setup app: Could not find the webview runtime, make sure it is installed" in stderr,
          True)
    check("no page window was made", window_id("Solmerand Zezuzi - History 2024", limit=1), None)


def case_bridge(args):
    with page_server() as foreign:
        status, reports, stderr = run_host(args.host, "bridge.html", extra=["--param", foreign])
    check("exit status", status, 0)
    check("greet", outcome(reports, "greet"), ("ok", GREETING))
    check("greet with a number", outcome(reports, "greet_number"),
          ("error", GREET_ARGS + "invalid type: integer `7`, expected a borrowed string"))
    check("Greet", outcome(reports, "Greet"), ("error", "Command Greet not found"))
    check("greet with bytes", outcome(reports, "greet_bytes"),
          ("error", GREET_ARGS + "command greet expected a value for key name but the IPC call used a bytes payload"))
    check("read the title", outcome(reports, "title"), ("ok", "Solmerand Zezuzi - History 2024"))
    check("set the title", outcome(reports, "set_title"),
          ("error", "Command plugin:window|set_title not allowed by ACL"))
    check("app name", outcome(reports, "app_name"), ("ok", "solmerand_vuvezo_history_offline"))
    check("open a file path", outcome(reports, "open_path"),
          ("error", "Command plugin:opener|open_path not allowed by ACL"))
    check("developer tools", outcome(reports, "devtools"),
          ("error", "the developer tools are turned off in this application"))
    check("forged call answered with a refusal", outcome(reports, "forged"), ("ok", '{"ok":false,"value":"call refused"}'))
    check("forged call not carried out", "forged-call-carried-out" in reports, False)
    mismatch = [l for l in stderr.splitlines() if "key" in l and "did not match" in l]
    check("one stderr line for the forged key", len(mismatch), 1)
    check("the forged key is not written", "00000000000000000000" in stderr, False)
    # Frames inside the local page are judged by their own origin.
    for frame in ("sandboxed", "far_frame"):
        check(f"{frame}: no shell command", outcome(reports, f"{frame}_title"),
              ("error", "Command plugin:window|title not allowed by ACL"))
        check(f"{frame}: greet answers", outcome(reports, f"{frame}_greet"),
              ("ok", f"Hello, {frame}! You've been greeted from C++!"))
    # The page of another origin in the same window.
    check("foreign page: no shell command", outcome(reports, "foreign_title"),
          ("error", "Command plugin:window|title not allowed by ACL"))
    check("foreign page: greet answers", outcome(reports, "foreign_greet"),
          ("ok", "Hello, far! You've been greeted from C++!"))


DROPPED_TEXT = "Vuvezo dropped-file body 7f3c: this text must never reach the page"


def geometry_of(win):
    """(left, top, width, height) of an X window."""
    g = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", win).split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def start_drag_source(program, uri, left, top):
    """Starts the drag source window at (left, top); returns the process and a queue of its output lines."""
    proc = subprocess.Popen([program, uri, str(left), str(top)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    lines = queue.Queue()

    def read():
        for line in proc.stdout:
            lines.put(line.strip())
        lines.put(None)

    threading.Thread(target=read, daemon=True).start()
    return proc, lines


def wait_line(lines, wanted, limit=30):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        try:
            line = lines.get(timeout=max(0.1, deadline - time.monotonic()))
        except queue.Empty:
            return False
        if line is None:
            return False
        if line == wanted:
            return True
    return False


def wait_noting(host, name, seen, limit=30):
    """Like wait_for, noting the name of every report that goes by in `seen`."""
    while True:
        item = host.next_report(limit)
        if item is None:
            return None
        seen.append(item.get("name"))
        if item.get("name") == name:
            return item


def case_events(args):
    """Event payloads nested up to the bridge's limit reach the listener
    whole; deeper ones are refused with a clear error, never answered "ok"
    and then lost."""
    status, reports, stderr = run_host(args.host, "events.html")
    check("exit status", status, 0)
    too_deep = "malformed page call: arguments nested deeper than 4096 levels"
    for levels, arrives in ((3000, True), (4094, True), (4095, False), (5000, False)):
        item = reports.get("emit_%d" % levels) or {}
        if arrives:
            check("emit %d levels: answered" % levels, (item.get("outcome"), item.get("value")), ("ok", None))
            check("emit %d levels: delivered whole" % levels, item.get("received"),
                  {"levels": levels, "leaf": "leaf"})
        else:
            check("emit %d levels: refused" % levels, (item.get("outcome"), item.get("value")),
                  ("error", too_deep))
            check("emit %d levels: nothing delivered" % levels, item.get("received"), None)
    check("no script errors in the page", (reports.get("errors") or {}).get("value"), [])


def case_file_drop(args):
    # A file with a space in its name (the URI carries it percent-encoded) and a text of its own.
    path = os.path.join(args.home, "dropped note.txt")
    with open(path, "w") as f:
        f.write(DROPPED_TEXT + "\n")
    uri = "file://" + urllib.parse.quote(path)
    host = RunningHost(args.host, "drop.html", extra=["--param", DROPPED_TEXT])
    ready = host.wait_for("ready")
    check("the page got ready", ready is not None, True)
    if ready is None:
        host.finish()
        return
    start_href = ready["href"]
    check("the page is the application's own", start_href, "solmerand://localhost/")
    check("before the drop: the file's text is not in the page", ready["contentShown"], False)
    win = window_id("Solmerand Zezuzi - History 2024")
    left, top, width, height = geometry_of(win)

    # The source sits to the right of the page's window (1024 wide from the screen's left edge).
    source, lines = start_drag_source(args.drag_source, uri, 1100, 50)
    try:
        check("the drag source is on screen", wait_line(lines, "MAPPED"), True)
        src = window_id("^drag source$")
        sleft, stop, swidth, sheight = geometry_of(src)
        check("the windows do not overlap", sleft >= left + width or stop >= top + height, True)
        # A real drag: press on the source, move past the drag threshold, travel to the page's
        # window in steps (so that the target sees motion over it), release there.
        start = (sleft + swidth // 2, stop + sheight // 2)
        end = (left + 400, top + 300)
        xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
        time.sleep(0.3)
        xdotool("mousedown", "1")
        time.sleep(0.2)
        for dx in (4, 8, 16, 24):
            xdotool("mousemove", str(start[0] - dx), str(start[1] + dx // 2))
            time.sleep(0.1)
        steps = 20
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            xdotool("mousemove", str(x), str(y))
            time.sleep(0.1)
        for dx in (5, 0, -5, 0):  # some motion over the target before the release
            xdotool("mousemove", str(end[0] + dx), str(end[1]))
            time.sleep(0.15)
        xdotool("mouseup", "1")

        seen = []
        dropped = wait_noting(host, "dropped", seen)
        check("the drop reached the page as a shell event", dropped is not None, True)
        if dropped is not None:
            check("event name", dropped["event"], "shell://drag-drop")
            check("the event carries the file's path", dropped["payload"].get("paths"), [path])
            position = dropped["payload"].get("position") or {}
            check("the drop position lies where the pointer was released, in the window",
                  (abs(position.get("x", -99) - (end[0] - left)) <= 2, abs(position.get("y", -99) - (end[1] - top)) <= 2),
                  (True, True))
            check("at the drop: the page's address is unchanged", dropped["href"], start_href)
            check("at the drop: the page's document is the same", dropped["markerKept"], True)
            check("at the drop: the file's text is not in the page", dropped["contentShown"], False)
        check("the drag source saw its drag end", wait_line(lines, "DRAG-END"), True)

        # Later still the same document at the same address: nothing opened the file afterwards.
        time.sleep(2)
        xdotool("windowfocus", "--sync", win)
        xdotool("key", "--window", win, "p")
        probe = wait_noting(host, "probe", seen)
        check("after the drop the page still answers", probe is not None, True)
        if probe is not None:
            check("after the drop: the page's address is unchanged", probe["href"], start_href)
            check("after the drop: no address of the file", probe["href"].startswith("file:"), False)
            check("after the drop: the page's document is the same", probe["markerKept"], True)
            check("after the drop: the page's title", probe["title"], "drop test")
            check("after the drop: the file's text is not in the page", probe["contentShown"], False)
        check("the page was never left", "left" in seen, False)
        check("the window's title is the application's", xdotool("getwindowname", win),
              "Solmerand Zezuzi - History 2024")
        xdotool("key", "--window", win, "q")
        check("closing the window ends the run with status 0", host.finish(), 0)
    finally:
        source.terminate()
        try:
            source.wait(timeout=10)
        except subprocess.TimeoutExpired:
            source.kill()
            source.wait()
        if host.proc.poll() is None:
            host.proc.kill()
            host.proc.wait()


def answer_save_dialog(*keys, typed=None):
    """Waits for the save dialog, types `typed` over its name (when given), then presses `keys`.
    Answers whether a dialog came."""
    dialog = None
    deadline = time.monotonic() + 60
    while dialog is None and time.monotonic() < deadline:
        shown = xdotool("search", "--onlyvisible", "--name", "^Save the chat$").split()
        dialog = shown[0] if shown else None
        time.sleep(0.2)
    if dialog is None:
        return False
    time.sleep(0.5)  # the dialog has its name field filled and focused by now
    xdotool("windowfocus", "--sync", dialog)
    if typed is not None:
        xdotool("key", "--window", dialog, "ctrl+a")
        xdotool("type", "--window", dialog, typed)
    for key in keys:
        xdotool("key", "--window", dialog, key)
    # The next offer's dialog must not be taken for this one.
    deadline = time.monotonic() + 30
    while dialog in xdotool("search", "--onlyvisible", "--name", "^Save the chat$").split() and time.monotonic() < deadline:
        time.sleep(0.2)
    return True


def case_download(args):
    """A file the page offers is saved where the save dialog says, under the
    name the page suggested (its file name part); a cancelled dialog and a
    folder that takes no file each end with their event, and nothing
    half-written stays behind."""
    host = RunningHost(args.host, "download.html")
    try:
        check("the page got ready", host.wait_for("ready") is not None, True)
        # The dialog offers the home folder (no documents folder here) and the suggested name.
        check("first dialog", answer_save_dialog("Return"), True)
        saved = host.wait_for("download_0") or {}
        first = os.path.join(args.home, "first chat.txt")
        check("saved", saved.get("payload"), {"name": "first chat.txt", "outcome": "saved", "path": first})
        if os.path.exists(first):
            with open(first) as f:
                check("the saved file's text", f.read(), "first chat\n")
        else:
            check("the saved file exists", False, True)

        # A folder in which no file can be made, whoever runs the test.
        check("second dialog", answer_save_dialog("Return", typed="/proc/second.txt"), True)
        failed = (host.wait_for("download_1") or {}).get("payload") or {}
        check("failed: the name's file name part only", failed.get("name"), "second chat.txt")
        check("failed: the outcome", failed.get("outcome"), "failed")
        check("failed: the message names the place",
              failed.get("message", "").startswith("could not write in the folder of /proc/second.txt: "), True)

        check("third dialog", answer_save_dialog("Escape"), True)
        cancelled = host.wait_for("download_2") or {}
        check("cancelled", cancelled.get("payload"), {"name": "third chat.txt", "outcome": "cancelled"})

        check("closing the window ends the run with status 0", host.finish(), 0)
        left = sorted(name for name in os.listdir(args.home) if name.endswith(".part") or "chat" in name)
        check("what stays in the folder", left, ["first chat.txt"])
    finally:
        if host.proc.poll() is None:
            host.proc.kill()
            host.proc.wait()


CASES = {"bridge": case_bridge, "events": case_events, "links": case_links, "settings": case_settings, "profile": case_profile,
         "missing_engine": case_missing_engine, "file_drop": case_file_drop, "download": case_download}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--host", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--drag-source", help="the drag source program (for the file_drop case)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as home:
        # A home of its own: the engine's profile and the default handlers live there.
        os.environ["HOME"] = home
        os.environ["XDG_DATA_HOME"] = os.path.join(home, "data")
        os.environ["XDG_CONFIG_HOME"] = os.path.join(home, "config")
        os.environ["XDG_CACHE_HOME"] = os.path.join(home, "cache")
        args.home = home
        CASES[args.case](args)
    for failure in failures:
        print("FAIL", failure)
    print("ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
