#!/usr/bin/env python3
"""Regenerates the data tables into a scratch folder and compares them byte for
byte with the committed files.

    python3 tests/data/check_regenerated.py [REPO_ROOT]
"""
import os
import subprocess
import sys
import tempfile

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
    os.path.dirname(os.path.abspath(__file__))))
FILES = ["page/json/history.json", "page/json/locations.json", "page/json/translate.json",
         "tools/data/players.tsv"]

with tempfile.TemporaryDirectory() as out:
    env = dict(os.environ, PYTHONHASHSEED="4242")  # a hash order unlike the usual one
    subprocess.run([sys.executable, os.path.join(ROOT, "tools/data/generate.py"), out],
                   check=True, env=env)
    failed = 0
    for rel in FILES:
        with open(os.path.join(ROOT, rel), "rb") as f:
            committed = f.read()
        with open(os.path.join(out, rel), "rb") as f:
            fresh = f.read()
        if committed == fresh:
            print("same     %s (%d bytes)" % (rel, len(fresh)))
            continue
        failed += 1
        at = next((i for i, (a, b) in enumerate(zip(committed, fresh)) if a != b),
                  min(len(committed), len(fresh)))
        print("DIFFERS  %s: committed %d bytes, regenerated %d bytes, first difference at byte %d"
              % (rel, len(committed), len(fresh), at))
sys.exit(1 if failed else 0)
