"""The tests' own reading of the data tables: what the viewer must show,
worked out from page/json as a reader reads the lines. It shares no code
with the page; its twin for the browser tests is expected_chat.js.

    chat = Chat(root)                  # the tables of root/page/json
    chat.expected(15, location="12")   # the texts day 15 shows under a filter
    chat.day_lines(12)                 # its count, first and last line
    chat.matches_by_day(["captain"])   # what the search counts
"""
import datetime
import html
import json
import os
import re
import unicodedata

BASE = datetime.datetime(1970, 1, 12, 10, tzinfo=datetime.timezone.utc)  # time 0


def id_key(value):
    return str(value) if isinstance(value, (str, int)) and not isinstance(value, bool) else None


def cleanup(text):
    """The stored text's cleanup: line feeds out, typed backslashes doubled.
    Every stored text but the one with a raw tab is JSON after it."""
    return text.replace("\n", "").replace("\\", "\\\\")


def clean(text):
    """The stored text as the viewer reads it: the cleanup, and other
    control characters escaped (so that the text with a raw tab reads too)."""
    return re.sub(r"[\x00-\x1f]", lambda m: "\\u%04x" % ord(m.group(0)), cleanup(text))


def parse_entry(text):
    """The chat entry of a stored text, or None when it is rejected."""
    try:
        entry = json.loads(clean(text))
    except ValueError:
        return None
    return entry if isinstance(entry, dict) else None


def instant_of(time):
    return BASE + datetime.timedelta(seconds=int(time))


def day_of(time):
    return instant_of(time).day


def clock_of(time):
    return instant_of(time).strftime("%H:%M:%S")


def shown_message(message):
    """What an action shows: everything after its first "/me "."""
    action = message.find("/me ")
    return message[action + 4:] if action >= 0 else message


def said(message):
    """What follows the speaker's name: " text" for an action, ": text" for speech."""
    return " " + shown_message(message) if "/me " in message else ": " + message


def visible(markup):
    """The text a stored fragment shows: "<br>" as a line feed, the
    entities as their characters, other tags gone."""
    return html.unescape(re.sub(r"<[^>]*>", "", markup.replace("<br>", "\n")))


def fold(text):
    """The search's folding: composed, lower case, runs of blanks as one (a
    line feed stays, so that no match crosses a line break)."""
    return re.sub(r"[ \t\r]+", " ", unicodedata.normalize("NFC", text).lower())


def occurrences(texts, word):
    """How often a find that ignores case (the window's find bar) meets
    `word` in the lines' texts."""
    word = word.lower()
    return sum(text.lower().count(word) for text in texts)


def location_labels(locations, translation):
    """The label of every location id: the translation of a place's or
    cabin's name, "Lifeboat <name>" for a lifeboat."""
    labels = {}
    for record in locations:
        key = id_key(record.get("id"))
        if key is None:
            continue
        if record.get("parent_location") == "lifeboat":
            labels[key] = "Lifeboat " + record["name"]
        else:
            labels[key] = translation.get(record["name"], "")
    return labels


def load_table(root, name):
    with open(os.path.join(root, "page", "json", name + ".json"), encoding="utf-8") as f:
        return json.load(f)


class Line:
    __slots__ = ("record", "day", "clock", "location", "player", "name", "message", "text", "body", "searched")


class Chat:
    def __init__(self, root):
        history = load_table(root, "history")
        labels = location_labels(load_table(root, "locations"), load_table(root, "translate"))
        self.rejected = []   # the stored texts of rejected entries
        self.lines = []      # every shown entry, in file order (Line)
        for record in history:
            entry = parse_entry(record["message"])
            if entry is None:
                self.rejected.append(record["message"])
                continue
            line = Line()
            line.record = record
            line.day = day_of(record["time"])
            line.clock = clock_of(record["time"])
            line.location = id_key(entry["locationId"])
            line.player = id_key(entry["id"])
            line.name = str(entry["name"])
            line.message = str(entry["message"])
            label = labels.get(line.location, "")
            # The line as it reads, "(label, clock) name: message"; a line
            # break adds no text.
            line.text = visible("(%s, %s) %s%s" % (label, line.clock, line.name, said(line.message))).replace("\n", "")
            # What follows the "(label, clock) " head: the name and its text.
            line.body = visible(line.name + said(line.message)).replace("\n", "")
            line.searched = (fold(visible(line.name)), fold(visible(shown_message(line.message))))
            self.lines.append(line)

    def shown(self, day, location="0", player="0"):
        """The lines shown for `day` with the filters' values ("0" for none)."""
        location_on = _number(location) > 0
        player_on = _number(player) > 0
        return [line for line in self.lines
                if line.day == int(day) and (not location_on or line.location == str(location))
                and (not player_on or line.player == str(player))]

    def expected(self, day, location="0", player="0", length=None):
        """The texts of the lines shown for `day` with the filters' values,
        each cut to `length` characters when given (as the probe reports them)."""
        return [line.text[:length] for line in self.shown(day, location, player)]

    def day_lines(self, day):
        """How many lines a day shows with no filter, and the "clock)
        speaker" text of its first and last line."""
        shown = ["%s) %s" % (line.clock, visible(line.name)) for line in self.shown(day)]
        return {"count": len(shown), "first": shown[0], "last": shown[-1]}

    def hits(self, query):
        """The lines of all days, in order, whose visible name or shown
        message holds each plain word of `query`."""
        words = [fold(word) for word in query.split()]
        return [line for line in self.lines
                if words and all(w in line.searched[0] or w in line.searched[1] for w in words)]

    def matches_by_day(self, queries):
        """Per query of plain words, the lines per day whose visible name or
        shown message holds each of its words (in any order; the operators
        and quotes of the query language are read by expected_chat.js)."""
        result = {}
        for query in queries:
            words = [fold(word) for word in query.split()]
            by_day = {}
            for line in self.lines:
                if words and all(w in line.searched[0] or w in line.searched[1] for w in words):
                    by_day[line.day] = by_day.get(line.day, 0) + 1
            result[query] = by_day
        return result

    # ---- The archive's figures (the overview, a speaker's, a place's page) --
    # Only the ten days with a day button (12 to 21) count; each shown line once.

    def event_lines(self):
        return [line for line in self.lines if 12 <= line.day <= 21]

    def overview(self):
        """{ "cells": {(day, hour): lines}, "per_day": {day: lines},
        "speakers" and "places": [(id, lines)], most lines first, equal
        counts by id }."""
        cells, per_day, speakers, places = {}, {}, {}, {}
        for line in self.event_lines():
            hour = int(line.clock[:2])
            cells[(line.day, hour)] = cells.get((line.day, hour), 0) + 1
            per_day[line.day] = per_day.get(line.day, 0) + 1
            speakers[line.player] = speakers.get(line.player, 0) + 1
            places[line.location] = places.get(line.location, 0) + 1
        return {"cells": cells, "per_day": per_day, "speakers": ranked(speakers), "places": ranked(places)}

    def first_of_hour(self, day, hour):
        """The first line of `day` whose clock is in `hour`."""
        return next(line for line in self.event_lines() if line.day == day and int(line.clock[:2]) == hour)

    def speaker_name(self, player):
        """A speaker's display name: the visible name most of their lines
        carry (of equals, the one met first)."""
        counts = {}
        for line in self.event_lines():
            if line.player == str(player):
                name = visible(line.name)
                counts[name] = counts.get(name, 0) + 1
        return max(counts.items(), key=lambda item: item[1])[0]

    def place_per_day(self, location):
        """A place's lines on each of the ten days, 12 to 21."""
        here = [line.day for line in self.event_lines() if line.location == str(location)]
        return [here.count(day) for day in range(12, 22)]


def _id_order(key):
    return (0, int(key), "") if key.isdigit() else (1, 0, key)


def ranked(counts):
    """[(id, count)] of a dict: most first, equal counts by id (numeric ids by value)."""
    return sorted(counts.items(), key=lambda item: (-item[1], _id_order(item[0])))


def _number(text):
    try:
        return float(text)
    except ValueError:
        return 0.0
