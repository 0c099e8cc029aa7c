#!/usr/bin/env python3
"""Writes page/index.html, the history viewer document.

The two filters carry their options as static markup: the location filter one
option per place record of page/json/locations.json (ascending id, labelled
with the translation table's text for the record's name), the player filter
one option per row of tools/data/players.tsv (id TAB display name, ascending
id). Same inputs, same bytes.

usage: make_index_html.py [--root DIR] [--out FILE]
"""
import argparse
import html
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

HEAD_LINKS = [
    '<link rel="stylesheet" href="/css/lib/simplebar.css">',
    '<link rel="stylesheet" href="/css/index.css">',
    '<link rel="shortcut icon" href="/favicon.ico">',
]
SCRIPTS = [
    "/js/libs/jquery-3.7.0.min.js",
    "/js/libs/mobile-detect.js",
    "/js/libs/simplebar.min.js",
    "/js/main.js",
    # The page's modules, each a namespace object; history.js wires them.
    "/js/chat_record.js",
    "/js/day_index.js",
    "/js/day_lines.js",
    "/js/view_state.js",
    "/js/chat_skip.js",
    "/js/chat_renderer.js",
    "/js/query.js",
    "/js/search.js",
    "/js/chat_counts.js",
    "/js/page_keys.js",
    "/js/search_field.js",
    "/js/day_buttons.js",
    "/js/view_chips.js",
    "/js/chat_cursor.js",
    "/js/open_line.js",
    "/js/view_history.js",
    "/js/chat_note.js",
    "/js/line_address.js",
    "/js/query_chips.js",
    "/js/results_list.js",
    # The reader's tools: the look, the controls under the chat, printing,
    # saving, the place last read.
    "/js/reader_store.js",
    "/js/legible_colours.js",
    "/js/appearance.js",
    "/js/view_title.js",
    "/js/page_dialog.js",
    "/js/key_help.js",
    "/js/reader_tools.js",
    "/js/print_view.js",
    "/js/view_export.js",
    "/js/place_memory.js",
    "/js/kept_lines.js",
    # The archive at a glance: its figures, pictures, views and their panel.
    "/js/archive_figures.js",
    "/js/svg_chart.js",
    "/js/overview_view.js",
    "/js/speaker_view.js",
    "/js/place_view.js",
    "/js/archive_panel.js",
    "/js/speaker_names.js",
    "/js/history.js",
]
DAYS = range(12, 22)


class InputError(Exception):
    pass


def place_options(locations_path, translate_path):
    """(id, label) of every place record, ascending id."""
    with open(locations_path, encoding="utf-8") as f:
        locations = json.load(f)
    with open(translate_path, encoding="utf-8") as f:
        translation = json.load(f)
    places = []
    for record in locations:
        # Place records carry their id as text; cabins and lifeboats as numbers.
        if not isinstance(record.get("id"), str):
            continue
        key = record["name"]
        if key not in translation:
            raise InputError(f"place {record['id']}: no text for {key}")
        places.append((int(record["id"]), translation[key]))
    places.sort(key=lambda p: p[0])
    if len({p[0] for p in places}) != len(places):
        raise InputError("duplicate place id")
    return places


def player_options(players_path):
    """(id, name) of every row of the player list, which must ascend by id."""
    players = []
    with open(players_path, encoding="utf-8", newline="") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line:
                continue
            ident, sep, name = line.partition("\t")
            if not sep or not ident.isdigit() or ident != str(int(ident)):
                raise InputError(f"{players_path}:{number}: expected 'id<TAB>name'")
            if players and int(ident) <= players[-1][0]:
                raise InputError(f"{players_path}:{number}: id {ident} does not ascend")
            players.append((int(ident), name))
    return players


def select(ident, options, indent, label):
    pad = " " * indent
    lines = [f'<select id="{ident}" aria-label="{label}">', f'{pad} <option value="0">-</option>']
    for value, text in options:
        lines.append(f'{pad} <option value="{value}">{html.escape(text, quote=False)}</option>')
    lines.append(f"{pad}</select>")
    return "\n".join(lines)


def document(places, players):
    # Day 12 is the day on show at start; the page keeps aria-pressed true on
    # the chosen day from then on.
    day_buttons = "\n".join(
        f'                <div class="button_game deck_button" data-day="{d}" role="button" tabindex="0"'
        f' aria-pressed="{str(d == DAYS[0]).lower()}">{d} of Nov.</div>' for d in DAYS)
    scripts = "\n".join(f'    <script src="{src}"></script>' for src in SCRIPTS)
    links = "\n".join("    " + link for link in HEAD_LINKS)
    return f"""<!DOCTYPE html>
<!-- Made by tools/page_html/make_index_html.py from page/json/locations.json, page/json/translate.json and tools/data/players.tsv; edit the generator, not this file. -->
<html lang="en">
<head>
    <meta charset="UTF-8">
    <title>Solmerand Zezuzi - history</title>
{links}
{scripts}
</head>
<body>
    <div class="crew_img"><div class="crew_img_left"></div><div class="crew_img_center"></div><div class="crew_img_right"></div></div>
    <div class="content_list crew_list crew_list_top_border"></div>
    <div class="content_list crew_list registration_block">
        <div class="crew_list_border_left"></div>
        <div class="players_list" role="main">
            <div id="day_buttons">
{day_buttons}
            </div>
            <table class="register_table">
                <tr>
                    <td>In location:</td>
                    <td>{select("location", places, 20, "In location")}</td>
                </tr>
                <tr>
                    <td>From player:</td>
                    <td class="count_cell">{select("player", players, 20, "From player")}<span id="line_count" class="page_count" aria-live="polite"></span></td>
                </tr>
                <tr>
                    <td><label for="search">Search:</label></td>
                    <td class="count_cell"><input id="search" type="text" autocomplete="off" spellcheck="false" aria-describedby="search_total"><span id="search_total" class="page_count" aria-live="polite"></span></td>
                </tr>
            </table>
            <hr>
            <div id="history_chat">Loading...</div>
        </div>
        <div class="crew_list_border_right"></div>
    </div>
    <div class="content_list crew_list crew_list_bottom_border"></div>
    <div id="error" role="alert"><div id="error_text"></div></div>
    <div id="error_close"></div>
</body>
</html>
"""


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=ROOT, help="repository root (default: this checkout)")
    parser.add_argument("--out", help="output file (default: ROOT/page/index.html)")
    args = parser.parse_args(argv)
    root = args.root
    out = args.out or os.path.join(root, "page", "index.html")
    try:
        places = place_options(os.path.join(root, "page", "json", "locations.json"),
                               os.path.join(root, "page", "json", "translate.json"))
        players = player_options(os.path.join(root, "tools", "data", "players.tsv"))
    except (OSError, ValueError, InputError) as error:
        print(f"make_index_html: {error}", file=sys.stderr)
        return 1
    text = document(places, players)
    folder, name = os.path.split(os.path.abspath(out))
    tmp = os.path.join(folder, "." + name + ".tmp")  # a dotfile: the bundler skips it
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
