#!/usr/bin/python3
"""The Wine prefix of the Windows tests: made fresh by the first test, shared
by the others, removed by the last (ctest fixture wine_prefix).

usage: wine_prefix.py create|remove PREFIX
"""
import os
import shutil
import subprocess
import sys
import tempfile


def wine_environment(prefix, **extra):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        # No Mono or Gecko installers: the tests need neither. No menu
        # entries on the host for the prefix's shortcuts.
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        "WINEARCH": "win64",
    })
    env.update(extra)
    return env


def run_wine(prefix, args, env=None, timeout=120):
    """Runs `wine ARGS`; returns (status, stdout, stderr). The outputs go
    through files, not pipes: Wine's own long-lived processes (the server,
    the services it starts) inherit them and would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(["wine"] + list(args), env=wine_environment(prefix, **(env or {})), stdout=out,
                                stderr=err, stdin=subprocess.DEVNULL, timeout=timeout).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")


def stop_server(prefix):
    """Ends the prefix's Wine server and its processes and waits for them. A
    test with windows calls it first: Wine's desktop process stays bound to
    the display (or none) that was there when the server started."""
    env = wine_environment(prefix)
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL, check=False)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL, check=False)


def create(prefix):
    stop_server(prefix)
    shutil.rmtree(prefix, ignore_errors=True)
    env = wine_environment(prefix)
    subprocess.run(["wineboot", "--init"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    if not os.path.isfile(os.path.join(prefix, "system.reg")):
        sys.exit("wineboot made no prefix in " + prefix)
    print("wine prefix ready:", prefix)


def remove(prefix):
    stop_server(prefix)
    shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    {"create": create, "remove": remove}[sys.argv[1]](os.path.abspath(sys.argv[2]))
