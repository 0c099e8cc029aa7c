#!/usr/bin/env python3
"""Long random use of the viewer in the real web view, through real input:
day switches and filter changes at random with short random pauses, the
first ones while the tables still load and many while a day is still being
drawn. At the end the chat must hold exactly the lines of the final choice,
the window must answer a ping, and closing it must end the program with
status 0. Prints the memory of the program and of its engine processes
after every tenth action (and after the 20th and the last), for reading
beside each other; the test asserts only correctness and liveness.

usage: endurance_test.py TEST_HOST TOOLS_DIR REPO_ROOT [ACTIONS [SEED]]
"""
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from expected_chat import Chat  # noqa: E402
from probe_host import ProbeHost, memory_of, xdotool  # noqa: E402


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


def main():
    host_program, tools, root = sys.argv[1:4]
    actions = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else int(time.time())
    print("seed %d, %d actions" % (seed, actions), flush=True)
    rng = random.Random(seed)
    chat = Chat(root)
    host = ProbeHost(host_program, tools)
    samples = []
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
        for select in ("location", "player"):
            host.click(geometry[select])
            time.sleep(0.4)
            host.key("Home")
            host.key("Return")
            time.sleep(0.4)
        whole = host.wait("lines", lambda r: not r["loading"] and r["location"] == "0" and r["player"] == "0",
                          timeout=240)
        expected = chat.expected(whole["day"], length=160)
        print("whole day %s: %d lines shown, %d expected" % (whole["day"], len(whole["texts"]), len(expected)),
              flush=True)
        if not expected or whole["texts"] != expected:
            failures.append("the chat does not hold exactly the lines of the whole day")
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
        after20 = dict(samples)[20] if actions >= 20 else None
        if after20:
            last = samples[-1][1]
            for name in ("program", "web"):
                if name in after20 and name in last:
                    print("%s: %.0f MiB after the 20th action, %.0f MiB after the last (%+.1f %%)" %
                          (name, after20[name][0], last[name][0], 100.0 * (last[name][0] / after20[name][0] - 1)))
        for failure in failures:
            print("FAIL: " + failure)
        return 1 if failures else 0
    finally:
        host.kill()


if __name__ == "__main__":
    sys.exit(main())
