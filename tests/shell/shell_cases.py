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
import threading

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
    # The page of another origin in the same window.
    check("foreign page: no shell command", outcome(reports, "foreign_title"),
          ("error", "Command plugin:window|title not allowed by ACL"))
    check("foreign page: greet answers", outcome(reports, "foreign_greet"),
          ("ok", "Hello, far! You've been greeted from C++!"))


CASES = {"bridge": case_bridge}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--host", required=True)
    parser.add_argument("--program", required=True)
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
