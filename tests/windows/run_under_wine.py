#!/usr/bin/python3
"""Runs a Windows test program under Wine in the tests' prefix and exits
with its status.

usage: run_under_wine.py PREFIX PROGRAM [ARGS...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_prefix import wine_environment  # noqa: E402

prefix, program, args = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
if not os.path.isfile(program):
    sys.exit("not built: " + program + " (./build.sh builds the Windows tree)")
sys.exit(subprocess.run(["wine", program] + args, env=wine_environment(prefix)).returncode)
