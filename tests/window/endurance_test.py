#!/usr/bin/env python3
"""Long random use of the viewer in the real web view, through real input:
day switches and filter changes at random with short random pauses, the
first ones while the tables still load and many while a day is still being
drawn. At the end the chat must hold exactly the lines of the final choice,
the window must answer a ping, and closing it must end the program with
status 0. Prints the memory of the program and of its engine processes
after every tenth action (and after the 20th and the last), for reading
beside each other; the test asserts only correctness and liveness.

The memory after the 20th action and after the last is also taken in one
view, the whole of day 12 drawn and the page left alone until the memory
stops moving, so that the two figures differ only by what the long use
left behind, not by which day or filter happened to be shown, how far its
drawing had got or what the page was still doing in the background.

usage: endurance_test.py TEST_HOST TOOLS_DIR REPO_ROOT [ACTIONS [SEED]]
"""
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
from expected_chat import Chat  # noqa: E402
from probe_host import ProbeHost, memory_of, xdotool  # noqa: E402

REFERENCE_DAY = "12"
REFERENCE_STEADY = 5      # readings a second apart within 1 % of each other
REFERENCE_SETTLE_MAX = 120  # seconds at most


def sample(host, action, samples):
    memory = memory_of(host.proc.pid)
    samples.append((action, memory))
    parts = ["%s %.0f MiB (PSS %.0f)" % (name, rss, pss) for name, (rss, pss) in sorted(memory.items())]
    print("memory after action %3d: %s" % (action, ", ".join(parts)), flush=True)


def choose_option(host, select, rng):
    """Opens a filter's list with a click and picks an option with the keys."""
    host.click(select)
    time.sleep(rng.uniform(0.2, 0.5))
    if rng.random() < 0.2:
        host.key("Home")  # back to "-": no filter
    else:
        host.key(*([rng.choice(["Down", "Up"])] * rng.randint(1, 6)))
    host.key("Return")


def clear_filters(host, geometry):
    """Both filters back to "-", each through its list."""
    for select in ("location", "player"):
        host.click(geometry[select])
        time.sleep(0.4)
        host.key("Home")
        host.key("Return")
        time.sleep(0.4)


def show_whole_day(host, geometry, day):
    """Day `day` with both filters back to "-", once drawn: its lines report.
    The day is clicked last: a Home meant for a filter's list that did not
    open reaches the page, which takes it for the first day."""
    clear_filters(host, geometry)
    host.click(geometry["days"][day])
    return host.wait("lines", lambda r: not r["loading"] and r["day"] == day and r["location"] == "0" and
                     r["player"] == "0", timeout=240)


def sample_in_reference_view(host, geometry, label, references):
    """Memory with the whole of day 12 drawn and the page left alone, once
    it has stopped moving: after start-up the page still builds its search
    index for a while, and the web process then climbs and drops by about
    a hundred MiB every few seconds."""
    show_whole_day(host, geometry, REFERENCE_DAY)
    host.settled_lines(quiet=2.0, timeout=240)
    series = []
    deadline = time.monotonic() + REFERENCE_SETTLE_MAX
    while time.monotonic() < deadline:
        memory = memory_of(host.proc.pid)
        series.append(memory)
        recent = [m["web"][0] for m in series[-REFERENCE_STEADY:] if "web" in m]
        if len(recent) == REFERENCE_STEADY and max(recent) - min(recent) <= 0.01 * max(recent):
            break
        time.sleep(1)
    references[label] = memory
    print("web process each second until steady: %s MiB" %
          " ".join("%.0f" % m["web"][0] for m in series if "web" in m), flush=True)
    parts = ["%s %.0f MiB (PSS %.0f)" % (name, rss, pss) for name, (rss, pss) in sorted(memory.items())]
    print("memory %s, whole day %s drawn: %s" % (label, REFERENCE_DAY, ", ".join(parts)), flush=True)


def main():
    host_program, tools, root = sys.argv[1:4]
    actions = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else int(time.time())
    print("seed %d, %d actions" % (seed, actions), flush=True)
    rng = random.Random(seed)
    chat = Chat(root)
    host = ProbeHost(host_program, tools)
    samples = []
    references = {}
    try:
        host.find_window()
        geometry = host.wait("geometry", lambda g: True, timeout=60)
        host.focus()
        started = time.monotonic()
        for action in range(1, actions + 1):
            what = rng.random()
            if what < 0.6:
                host.click(geometry["days"][rng.choice(sorted(geometry["days"]))])
            else:
                choose_option(host, geometry["location" if what < 0.8 else "player"], rng)
            # Mostly short pauses, now and then one long enough for a day to finish.
            time.sleep(rng.uniform(2.0, 4.0) if rng.random() < 0.1 else rng.uniform(0.05, 0.6))
            if action == 20 or action % 10 == 0 or action == actions:
                sample(host, action, samples)
            if action == 20:
                sample_in_reference_view(host, geometry, "after the 20th action", references)
        print("%d actions in %.0f s" % (actions, time.monotonic() - started), flush=True)
        xdotool("key", "Escape")  # a list left open by the last action closes

        final = host.settled_lines(quiet=5.0, timeout=240)
        sample(host, actions, samples)
        expected = chat.expected(final["day"], final["location"], final["player"], length=160)
        print("final choice: day %s, location %s, player %s: %d lines shown, %d expected" %
              (final["day"], final["location"], final["player"], len(final["texts"]), len(expected)), flush=True)
        failures = []
        if final["texts"] != expected:
            failures.append("the chat does not hold exactly the lines of the final choice")
        # A random choice may well show no line at all: end on the whole day
        # too, both filters back to "-", so that the last check compares a
        # full day's lines.
        clear_filters(host, geometry)
        whole = host.wait("lines", lambda r: not r["loading"] and r["location"] == "0" and r["player"] == "0",
                          timeout=240)
        expected = chat.expected(whole["day"], length=160)
        print("whole day %s: %d lines shown, %d expected" % (whole["day"], len(whole["texts"]), len(expected)),
              flush=True)
        if not expected or whole["texts"] != expected:
            failures.append("the chat does not hold exactly the lines of the whole day")
        if actions >= 20:
            sample_in_reference_view(host, geometry, "after the last action", references)
        if not host.ping(20):
            failures.append("the window did not answer a ping")
        # A filter's list still open holds the pointer grab, and the window
        # ignores a close while another window holds it: close the list first.
        for _ in range(10):
            if len(host.get("state")["windows"]) == 1:
                break
            xdotool("key", "Escape")
            time.sleep(1)
        status = host.close(timeout=60)
        if status != 0:
            failures.append("exit status %s after WM_DELETE_WINDOW" % status)
        if actions >= 20:
            for what, after20, last in (("as it happened to be", dict(samples)[20], samples[-1][1]),
                                        ("whole day %s drawn" % REFERENCE_DAY, references["after the 20th action"],
                                         references["after the last action"])):
                for name in ("program", "web"):
                    if name in after20 and name in last:
                        print("%s, %s: %.0f MiB after the 20th action, %.0f MiB after the last (%+.1f %%)" %
                              (name, what, after20[name][0], last[name][0],
                               100.0 * (last[name][0] / after20[name][0] - 1)))
        for failure in failures:
            print("FAIL: " + failure)
        return 1 if failures else 0
    finally:
        host.kill()


if __name__ == "__main__":
    sys.exit(main())
