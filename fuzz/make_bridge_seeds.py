#!/usr/bin/env python3
"""Writes the bridge fuzz target's seed corpus (fuzz/bridge_seeds): calls as
the page's bridge script sends them, one file each, behind one byte that
names the sending page (0: the local page, 1: a page of another origin,
2: another window)."""
import hashlib
import json
import os

KEY = "FuzzKeyFuzzKeyFuzzKe"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "bridge_seeds")

ARGS = {
    "greet": [{"name": "Ada"}, {"name": 7}, {}],
    "Greet": [{"name": "Ada"}],
    "plugin:event|listen": [{"event": "shell://drag-drop", "handler": 3}],
    "plugin:event|unlisten": [{"event": "x", "eventId": 1}],
    "plugin:event|emit": [{"event": "x", "payload": {"a": [1, "b", None, True]}}],
    "plugin:event|emit_to": [{"target": "main", "event": "x", "payload": 1.5}],
    "plugin:opener|open_url": [{"url": "https://example.com/"}, {"url": "mailto:a@b", "with": "x"}],
    "plugin:opener|open_path": [{"path": "/etc/passwd"}],
    "plugin:opener|reveal_item_in_dir": [{"paths": ["/tmp/a", "/tmp/b"]}],
    "plugin:path|resolve_directory": [{"directory": 11, "path": "a/b"}],
    "plugin:path|join": [{"paths": ["a", "..", "b"]}],
    "plugin:path|extname": [{"path": "a/b.tar.gz"}],
    "plugin:path|normalize": [{"path": "/a/./b/../c"}],
    "plugin:image|new": [{"rgba": [1, 2, 3, 4], "width": 1, "height": 1}],
    "plugin:image|from_bytes": [{"bytes": [137, 80, 78, 71]}],
    "plugin:image|size": [{"rid": 1}],
    "plugin:menu|new": [{"kind": "Menu", "options": {"id": "m", "items": [{"text": "a"}, {"item": "Separator"}]}}],
    "plugin:menu|append": [{"rid": 2, "kind": "Menu", "items": [[3, "MenuItem"]]}],
    "plugin:menu|insert": [{"rid": 2, "kind": "Menu", "items": [], "position": 0}],
    "plugin:menu|set_text": [{"rid": 2, "kind": "MenuItem", "text": "t"}],
    "plugin:menu|set_accelerator": [{"rid": 2, "kind": "MenuItem", "accelerator": "Ctrl+F"}],
    "plugin:resources|close": [{"rid": 1}],
    "plugin:window|monitor_from_point": [{"x": 10, "y": 20}],
    "plugin:window|title": [{"label": "main"}, {}],
    "plugin:window|internal_toggle_maximize": [{}],
    "plugin:window|set_title": [{"value": "changed"}],
    "plugin:app|version": [{}],
    "plugin:webview|internal_toggle_devtools": [{}],
    "plugin:tray|new": [{"options": {"id": "t"}}],
    "plugin:nothing|here": [{}],
}


def message(command, payload, key=KEY, call_id=1):
    return json.dumps({"key": key, "origin": "solmerand://localhost", "id": call_id, "command": command,
                       "payload": payload}, separators=(",", ":"))


def seeds():
    for command, variants in ARGS.items():
        for args in variants:
            yield 0, message(command, {"kind": "json", "data": json.dumps(args, separators=(",", ":"))})
    yield 0, message("greet", {"kind": "bytes", "data": [1, 2, 255]})
    yield 0, message("plugin:image|from_bytes", {"kind": "bytes", "data": [137, 80]})
    yield 0, message("greet", {"kind": "json", "data": json.dumps({"name": "Ada"})}, key="0" * 20)
    yield 1, message("plugin:window|title", {"kind": "json", "data": "{}"})
    yield 2, message("plugin:event|emit", {"kind": "json", "data": json.dumps({"event": "x"})})
    yield 0, message("greet", {"kind": "json", "data": "[[[[[[[[1]]]]]]]]"})
    yield 0, "{\"id\":\"a\",\"key\":1}"


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    for source, text in seeds():
        data = bytes([source]) + text.encode("utf-8")
        with open(os.path.join(OUT, hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
