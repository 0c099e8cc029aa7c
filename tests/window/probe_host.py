"""The test host showing the viewer inside the probe page (pages/viewer_probe.html),
driven like a reader drives it: real pointer and key input through xdotool,
under the X display of the test run. The probe reports what the viewer shows;
the host reports its window state (find bar, focus, toplevel windows)."""
import json
import os
import queue
import re
import signal
import subprocess
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, "pages", "viewer_probe.html")
TITLE = "Solmerand Zezuzi - History 2024"


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout.strip()


class ProbeHost:
    def __init__(self, host, tools, page=PROBE, env=None):
        self.tools = tools  # folder of close_window and ping_window
        # A session of its own, so that ending it also ends the engine's
        # processes before the next host starts. `env` replaces the
        # environment (a profile folder of the test's own, a desktop scale).
        self.proc = subprocess.Popen([host, "--page", page], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True, start_new_session=True, env=env)
        self.latest = {}
        self.reports = queue.Queue()
        self.starts = 0
        self.lock = threading.Lock()
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._collect_stderr, daemon=True).start()
        self.window = None

    def _collect_stderr(self):
        with self.proc.stderr:
            self.stderr.extend(self.proc.stderr)

    def _read(self):
        with self.proc.stdout:
            self._read_reports()

    def _read_reports(self):
        for line in self.proc.stdout:
            if not line.startswith("REPORT "):
                continue
            item = json.loads(line[len("REPORT "):])
            with self.lock:
                if item.get("name") == "started":
                    self.starts += 1
                    self.latest.pop("lines", None)
                    self.latest.pop("geometry", None)
                item["at"] = time.monotonic()
                self.latest[item.get("name")] = item
            self.reports.put(item)

    def get(self, name):
        with self.lock:
            return self.latest.get(name)

    def wait(self, what, predicate, timeout=90.0):
        """The latest report named `what` once `predicate` holds for it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            item = self.get(what)
            if item is not None and predicate(item):
                return item
            if self.proc.poll() is not None:
                raise AssertionError("the host ended with status %s: %s" % (self.proc.returncode,
                                                                            "".join(self.stderr)[-2000:]))
            time.sleep(0.1)
        raise AssertionError("no %s report as expected within %.0f s; last: %s" %
                             (what, timeout, json.dumps(self.get(what))[:600]))

    def settled_lines(self, quiet=4.0, timeout=120.0):
        """The chat's lines once no new lines report has come for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            item = self.get("lines")
            if item is not None and not item["loading"] and time.monotonic() - item["at"] >= quiet:
                return item
            time.sleep(0.2)
        raise AssertionError("the chat did not settle within %.0f s" % timeout)

    def find_window(self, timeout=60.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = xdotool("search", "--onlyvisible", "--pid", self.proc.pid, "--name", "^%s$" % re.escape(TITLE))
            if found:
                self.window = int(found.split()[0])
                return self.window
            if self.proc.poll() is not None:
                raise AssertionError("the host ended with status %s before its window showed: %s" %
                                     (self.proc.returncode, "".join(self.stderr)[-2000:]))
            time.sleep(0.2)
        named = xdotool("search", "--name", "^%s$" % re.escape(TITLE))
        raise AssertionError("no window of the host (pid %d) within %.0f s; windows so named: %r; stderr: %s" %
                             (self.proc.pid, timeout, named, "".join(self.stderr)[-2000:]))

    # Real input ------------------------------------------------------------
    def focus(self):
        xdotool("windowactivate", "--sync", self.window)
        xdotool("windowfocus", "--sync", self.window)

    def click(self, point, button=1):
        xdotool("mousemove", "--window", self.window, point["x"], point["y"])
        xdotool("click", button)

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        """Types lower-case letters and digits, one key press each."""
        xdotool("key", "--delay", 60, *text)

    # The program from outside ----------------------------------------------
    def ping(self, seconds=10):
        proc = subprocess.run([os.path.join(self.tools, "ping_window"), str(self.window), str(seconds)],
                              capture_output=True, text=True)
        return proc.returncode == 0

    def close(self, timeout=30):
        subprocess.run([os.path.join(self.tools, "close_window"), str(self.window)], check=True)
        return self.proc.wait(timeout=timeout)

    def kill(self):
        """Ends the host and the engine's processes it started."""
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and session_members(self.proc.pid):
            time.sleep(0.1)


def processes():
    """(pid, name, state, parent, session) of every running process."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
            fields = stat[stat.rindex(")") + 2:].split()
            yield int(entry), stat[stat.index("(") + 1:stat.rindex(")")], fields[0], int(fields[1]), int(fields[3])
        except (OSError, ValueError, IndexError):
            continue


def session_members(session):
    """Processes still running in the given session."""
    return [pid for pid, _, state, _, in_session in processes() if in_session == session and state != "Z"]


def memory_of(pid):
    """Resident and proportional memory (MiB) of a process and of each of its
    children (the engine's web and network processes), by name."""
    def read(p):
        rss = pss = 0
        with open("/proc/%d/status" % p) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss = int(line.split()[1])
        except OSError:
            pass
        return rss / 1024, pss / 1024

    result = {"program": read(pid)}
    for child, name, _, parent, _ in processes():
        if parent == pid:
            key = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}.get(name, name)
            try:
                result[key] = read(child)
            except OSError:
                pass
    return result
