#!/usr/bin/env python3
"""Audit of the page's data tables and the player list.

Reads page/json/{history,locations,translate}.json and tools/data/players.tsv
the way the history page does (cleanup, JSON parse, in-game clock), works out
every figure the viewer depends on and prints them against the expected
values in one table. Exits 1 if any figure misses.

    python3 tests/data/audit.py [REPO_ROOT]
"""
import json
import os
import re
import statistics
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
    os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
from expected_chat import cleanup, instant_of  # noqa: E402

PLACE_NAMES = {
    1: "Loading area", 2: "Railway station", 3: "Royal Pier", 4: "Rosamund Restaurant",
    5: "St. Michael's Square", 6: "West Park", 7: "Berth №45", 8: "Berth №46", 9: "Berth №47",
    10: "Berth №44", 11: "D Deck Reception Room", 12: "Bridge", 13: "Open promenade",
    14: "Open promenade", 15: "Open promenade", 16: "Corridor", 17: "Promenade", 18: "Promenade",
    19: "Prow", 20: "Promenade", 21: "Grand Staircase", 22: "Smoking Room", 23: "Forepeak",
    24: "Cargo hold #1", 25: "Corridor for stokers", 26: "Boiler #6", 27: "Boiler #5",
    28: "Boiler #4", 29: "Boiler #3", 30: "Boiler #2", 31: "Boiler #1", 32: "Engine room",
    33: "Corridor", 34: "Promenade", 35: "Promenade", 36: "Starboard aft boat deck",
    37: "Aft Boat Deck Port", 38: "Central Boat Deck Starboard", 39: "Central Boat Deck Port",
    40: "Compass Site", 41: "Boat Deck Aft Promenade", 42: "Children's room", 43: "Gymnasium",
    44: "Tervolin Spring", 45: "Elevator motors", 46: "Right wing of the officers' promenade",
    47: "Left wing of the officers' promenade", 48: "Port of Naples", 49: "Neapolitan market",
    50: "City embankment", 51: "Saint Januarius Cathedral", 52: "Cafe La Tazza di Oro",
    53: "The main restaurant of the hotel Impero Romano", 54: "Monastery of Santa Chiara",
    55: "First Class Lounge - Operations Lobby", 56: "First Class Grand Staircase, B Deck",
    57: "Second Class Dining Lounge - General Dining Room", 58: "Second Class Smoking Room",
    59: "First class aft ladder", 60: "First class dining room, operating rooms and wards",
    61: "Open Promenade", 62: "A la Carte Restaurant, Chamber", 63: "A la Carte Restaurant, Lounge",
    64: "Washroom", 65: "Promenade 1st Class (Left Side)", 66: "Promenade 1st Class (Left Side)",
    67: "Promenade 1st Class (Left Side)", 68: "Promenade 1st Class (Right Side)",
    69: "Promenade 1st Class (Right Side)", 70: "Promenade 1st Class (Right Side)",
    71: "Palm Courtyard Port", 72: "Palm Courtyard Starboard", 73: "Aft ladder",
    74: "Front staircase", 75: "Reading room", 76: "Elevators", 77: "Stern Promenade",
    78: "Covered Promenade", 79: "Covered Promenade", 80: "Tupolev Tu-154", 81: "Corridor, Deck A",
    82: "Corridor, Deck A", 83: "Private Promenade, Deck B", 84: "Mail room", 85: "Corridor, Deck B",
    86: "Third Class Smoking Room", 87: "Second Class Grand Staircase", 88: "Officer's corridor",
    89: "Corridor", 90: "Corridor", 91: "Second Aft Staircase", 92: "Aft Staircase",
    93: "Starboard Promenade", 94: "Enclosed Promenade", 95: "Forward Corridor", 96: "Crew Corridor",
    97: "Grand Staircase", 98: "Enquiry Office", 99: "Ward", 100: "Port Isolation Ward",
    101: "Starboard Isolation Ward", 102: "Midship Corridor", 103: "RAMC Dining Saloon",
    104: "RAMC Recreation Room", 105: "Second Class Aft Staircase", 106: "Windlass Engines",
    107: "Aft Second Class Staircase", 108: "First Class Corridor", 109: "Second Class Pantry",
    110: "Third Class Aft Staircase", 111: "Third Class Aft Corridor",
    112: "Starboard Third Class Forward Corridor", 113: "Third Class Open Space",
    114: "First Class Forward Corridor", 115: "Forward Grand Staircase",
    116: "First Class Elevators Foyer", 117: "Midship Ward", 118: "Aft Ward", 119: "Pantry Corridor",
    120: "Forward Scotland Road", 121: "Middle Scotland Road", 122: "Aft Scotland Road",
    123: "Third Class Entrance", 124: "Third Class Aft Staircase", 125: "Second Class Pantry Staircase",
    126: "Second Class Entrance", 127: "Forward Third Class Entrance", 128: "Barrack Room",
    129: "Ward", 130: "Post Office Room", 131: "Ward", 132: "Cargo Hold",
    133: "Squash Court Gallery", 134: "Squash Court Entrance", 135: "Squash Court",
    136: "Swimming Pool", 137: "Cooling Room", 138: "Turbine Engine Room",
    139: "Electric Engine Rooms", 140: "Boiler Room", 141: "Boiler Room", 142: "Boiler Room",
    143: "Boiler Room", 144: "Boiler Room", 145: "Boiler Room", 146: "Reciprocating Engine Casing",
    147: "Turbine Engine Casing", 148: "Boiler Casing", 149: "Boiler Casing", 150: "Boiler Casing",
    151: "Boiler Casing", 152: "Boiler Casing", 153: "Boiler Casing",
    154: "Reciprocating Engine Casing", 155: "Turbine Engine Casing", 156: "Padded Room",
    3000: "HMS Heroic", 3001: "Heaven",
}
CABIN_SINGLE = ["Senior officer", "Captain", "First Officer", "Second Officer", "Third Officer",
                "Fourth Officer", "Fifth Officer", "Sixth Officer", "Radio operators",
                "Principal Medical Officer", "Senior Medical Officer", "Stokers", "Sailors",
                "Stewards", "Waiters", "Cooks", "Engineers", "Quatermasters"]
CABIN_NUMBERED = {"Healthcare workers": 24, "General Duties Medical Officers": 22,
                  "Orderly Medical Officers": 20, "Medical Officers": 18, "Nurses": 5,
                  "Voluntary Aid Detachment": 5}
DAYS = {12: 8402, 13: 6853, 14: 5403, 15: 4862, 16: 6608, 17: 6940, 18: 3640, 19: 4150,
        20: 3048, 21: 8213}
SINGLE_KEY_WORDS = {"REGISTRATION": 48, "ADMIN": 11, "HISTORY": 8, "RULES": 7, "NEEDS": 7,
                    "OPEN": 6, "POKER": 5, "LIFEBOAT": 5, "EDIT": 4, "DELETE": 4, "LOGIN": 4,
                    "REQUEST": 3, "LOCATION": 3, "DOWNLOAD": 3}
for _w in ("GAME SEND GENDER PLAYER EDITING CRITICAL EVENT MAIL CHAT MUSIC SERVER AFTERMATH "
           "ARCHIVES").split():
    SINGLE_KEY_WORDS[_w] = 2
for _w in ("MAIN TIME LOADING BIRTH YEAR BIOGRAPHY BAD LIST USER COOKIE INCORRECT START CREATE "
           "ENTER GO WIN KNOTS PEOPLE NOVEMBER EAT WATER ALCOHOL IMAGES SOUND HAS BACK MINUTES "
           "RANDOM").split():
    SINGLE_KEY_WORDS[_w] = 1
PLACE_KEYS = ["id", "name", "image_day", "image_summer", "image_night", "image_morning",
              "parent_location", "path", "path_top", "path_left", "path_width", "path_height",
              "start_sinking", "end_sinking", "information", "hungry", "thirst", "intoxication",
              "purity", "defecate", "energy", "interior", "deck", "survivor", "unique_sound",
              "parent_location_move", "coal"]
CABIN_KEYS = ["id", "name", "occupied_seat", "total_seat", "image", "class", "public", "users",
              "owners", "isClosed", "prev_cabin", "next_cabin", "path", "deck", "path_left",
              "path_top", "path_width", "path_height", "parent_location", "start_sinking",
              "end_sinking"]
BOAT_KEYS = ["id", "name", "board", "location", "free_seat", "kill", "killed_players",
             "parent_location", "deck"]
ENTRY_KEYS = ["id", "name", "locationId", "message", "color"]
CYRILLIC = re.compile("[\u0400-\u04ff]")
DIGITS = re.compile(r"(0|[1-9][0-9]*)\Z")
PX = re.compile(r"-?[0-9]+px\Z")

rows = []


def check(name, expected, actual):
    rows.append((name, expected, actual, expected == actual))


def within(name, expected, actual, share=0.02):
    ok = abs(actual - expected) <= expected * share
    rows.append((name, "%d +-%g%%" % (expected, share * 100), actual, ok))


def pairs(items):
    return items  # keep members as an ordered list of pairs


def load(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def js_len(s):
    """Length of a string as the page's script sees it (UTF-16 code units)."""
    return len(s.encode("utf-16-le")) // 2


def parses(text):
    try:
        json.loads(text, object_pairs_hook=pairs)
        return True
    except ValueError:
        return False


def num_eq(a, b):
    """Ids compared by value, as the page compares them."""
    return str(a) == str(b)


# ---------------------------------------------------------------- history table
raw = load("page/json/history.json")
within("history.json bytes", 23520338, len(raw))
check("history.json starts with CR LF then [", True, raw[:3] == b"\r\n[")
check("history.json ends with ] (no final line break)", True, raw.endswith(b"]"))
check("history.json pure ASCII", True, all(b < 0x80 for b in raw))
body = raw[2:].decode("ascii")
check("history.json: \\u escapes lower-case only", 0, len(re.findall(r"\\u[0-9a-f]{0,3}[A-F]", body)))
check("history.json: every / written as \\/", body.count("/"), body.count("\\/"))
history = json.loads(raw.decode("ascii"), object_pairs_hook=pairs)
compact = json.dumps([dict(r) for r in history], ensure_ascii=True, separators=(",", ":")).replace("/", "\\/")
check("history.json: one line, no whitespace between tokens", True, compact == body)
check("history records", 58120, len(history))
check("records with members id, time, message (strings)", 58120,
      sum(1 for r in history if [k for k, _ in r] == ["id", "time", "message"]
          and all(isinstance(v, str) for _, v in r)))
records = [dict(r) for r in history]
check("ids 1..58120 in file order", True, [r["id"] for r in records] == [str(i) for i in range(1, 58121)])
check("times are digits without leading zero", 58120, sum(1 for r in records if DIGITS.match(r["time"])))
times = [int(r["time"]) for r in records]
check("times non-decreasing", True, all(a <= b for a, b in zip(times, times[1:])))
check("first time", 34, times[0])
check("last time", 795601, times[-1])
per_second = {}
for t in times:
    per_second[t] = per_second.get(t, 0) + 1
check("records sharing their second", 8453, sum(n for n in per_second.values() if n > 1))
check("most records in one second", 9, max(per_second.values()))

stored = [r["message"] for r in records]
check("texts invalid as stored", 2545, sum(1 for s in stored if not parses(s)))
check("records with <br> + line feed", 2521, sum(1 for s in stored if "<br>\n" in s))
check("line feeds not after <br>", 0, sum(len(re.findall(r"(?<!<br>)\n", s)) for s in stored))
check("<br> not followed by a line feed", 0, sum(len(re.findall(r"<br>(?!\n)", s)) for s in stored))
check("raw backslashes", 34, sum(s.count("\\") for s in stored))
check("records with raw backslashes", 28, sum(1 for s in stored if "\\" in s))
check("backslashes before the closing quote of message", 20,
      sum(len(re.findall(r'(?<!\\)\\","color":', s)) for s in stored))
tabbed = [i for i, s in enumerate(stored) if "\t" in s]
check("records with a raw tab", 1, len(tabbed))
check("valid-as-stored texts with line feed or backslash", 0,
      sum(1 for s in stored if parses(s) and ("\n" in s or "\\" in s)))

# the page's reading of each record
entries = []
rejected = []
day_counts = {}
clock_first = clock_last = None
for i, (r, s) in enumerate(zip(records, stored)):
    try:
        e = json.loads(cleanup(s), object_pairs_hook=pairs)
    except ValueError:
        rejected.append(i)
        continue
    when = instant_of(r["time"])
    entries.append((when, e))
    day_counts[when.day] = day_counts.get(when.day, 0) + 1
check("texts invalid after cleanup", 1, len(rejected))
check("the rejected text is the one with the tab", tabbed, rejected)
check("day of the rejected text", 15,
      instant_of(records[rejected[0]]["time"]).day if rejected else None)
for d, n in DAYS.items():
    check("entries on day %d" % d, n, day_counts.get(d, 0))
check("entries outside days 12..21", 0, sum(n for d, n in day_counts.items() if d not in DAYS))
check("entries shown in all", 58119, len(entries))
check("first entry clock", "12 10:00:34", entries[0][0].strftime("%d %H:%M:%S"))
check("last entry clock", "21 15:00:01", entries[-1][0].strftime("%d %H:%M:%S"))

E = [dict(e) for _, e in entries]
check("entries with members id, name, locationId, message, color", len(E),
      sum(1 for _, e in entries if [k for k, _ in e] == ENTRY_KEYS))
check("entries with a numeric locationId", 1, sum(1 for e in E if isinstance(e["locationId"], int)))
check("entries with other non-string members", 0,
      sum(1 for e in E for k in ("id", "name", "message", "color") if not isinstance(e[k], str)))
check("speaker ids: digits, no leading zero", len(E), sum(1 for e in E if DIGITS.match(e["id"]) and e["id"] != "0"))
check("locationIds: digits, no leading zero", len(E), sum(1 for e in E if DIGITS.match(str(e["locationId"]))))
check("colours of form #rrggbb lower-case", len(E), sum(1 for e in E if re.match(r"#[0-9a-f]{6}\Z", e["color"])))
check("names with markup or entities", 0, sum(1 for e in E if re.search(r"[<>&\"\\]", e["name"])))
bad_markup = 0
for e in E:
    m = e["message"].replace("<br>", "")
    if re.search(r"[<>\"']", m) or re.search(r"&(?!(quot|#039|amp|lt|gt);)", m):
        bad_markup += 1
check("texts with markup other than <br> or bare & \" ' < >", 0, bad_markup)
check("texts with each entity: &quot; &#039; &amp; &lt; &gt;", True,
      all(any(x in e["message"] for e in E) for x in ("&quot;", "&#039;", "&amp;", "&lt;", "&gt;")))
check("texts with Cyrillic", True, sum(1 for e in E if CYRILLIC.search(e["message"])) > 100)

speakers = {}
for e in E:
    speakers.setdefault(int(e["id"]), []).append(e)
check("distinct speakers", 194, len(speakers))
check("speaker ids within 1..344", True, min(speakers) >= 1 and max(speakers) <= 344)
check("ids with more than one name", 16, sum(1 for v in speakers.values() if len({e["name"] for e in v}) > 1))
check("ids with more than one colour", 99, sum(1 for v in speakers.values() if len({e["color"] for e in v}) > 1))
check("distinct colours", 194, len({e["color"] for e in E}))

lengths = [js_len(e["message"]) for e in E]
check("empty texts", 0, sum(1 for n in lengths if n == 0))
check("median text length", 65, statistics.median(lengths))
check("texts over 2,000 characters", 59, sum(1 for n in lengths if n > 2000))
check("texts over 10,000 characters", 8, sum(1 for n in lengths if n > 10000))
check("longest text", 368219, max(lengths))
msgs = [e["message"] for e in E]
has = [m for m in msgs if "/me " in m]
later = [m for m in has if not m.startswith("/me ")]
check('texts containing "/me "', 19709, len(has))
check('texts beginning with "/me "', 19565, sum(1 for m in has if m.startswith("/me ")))
check('texts with "/me " later', 144, len(later))
check('  of these, "/me " more than once', 7, sum(1 for m in later if m.count("/me ") > 1))
check('  of these, with text before it', 135, sum(1 for m in later if m[:m.index("/me ")].strip()))
check('texts with "/me" and no blank after it (no action)', 48,
      sum(1 for m in msgs if re.search(r"/me(?! )", m) and "/me " not in m))
check('texts with "/me" without blank inside an action', 0,
      sum(1 for m in msgs if re.search(r"/me(?! )", m) and "/me " in m))
check('texts with a capitalised "/me" (no action)', 7,
      sum(1 for m in msgs if re.search(r"/(Me|ME|mE)", m) and "/me " not in m))

# ---------------------------------------------------------------- location table
raw_loc = load("page/json/locations.json")
within("locations.json bytes", 151411, len(raw_loc))
check("locations.json pure ASCII, no line break", True,
      all(b < 0x80 for b in raw_loc) and b"\n" not in raw_loc and b"\r" not in raw_loc)
locs_p = json.loads(raw_loc.decode("ascii"), object_pairs_hook=pairs)
locs = [dict(r) for r in locs_p]
check("locations.json: no whitespace between tokens", raw_loc.decode("ascii"),
      json.dumps(locs, ensure_ascii=True, separators=(",", ":")))
check("location records", 301, len(locs))
shapes = [[k for k, _ in r] for r in locs_p]
check("place records (27 members, in order)", 157, sum(1 for s in shapes[:157] if s == PLACE_KEYS))
check("cabin records (21 members, in order)", 113, sum(1 for s in shapes[157:270] if s == CABIN_KEYS))
check("lifeboat records (9 members, in order)", 31, sum(1 for s in shapes[270:] if s == BOAT_KEYS))
place_recs, cabin_recs, boat_recs = locs[:157], locs[157:270], locs[270:]
expect_place_ids = [str(i) for i in range(1, 157) if i != 45] + ["3000", "3001"]
check("place ids", expect_place_ids, [r["id"] for r in place_recs])
check("place members all strings", True, all(isinstance(v, str) for r in place_recs for v in r.values()))
check("place names", ["LOCATION_" + i for i in expect_place_ids], [r["name"] for r in place_recs])
check("cabin ids", list(range(1001, 1114)), [r["id"] for r in cabin_recs])
check("cabin names", ["CABIN_%d" % n for n in range(1, 114)], [r["name"] for r in cabin_recs])
check("cabin numbers and strings", True, all(
    isinstance(r["start_sinking"], int) and isinstance(r["end_sinking"], int)
    and all(isinstance(v, str) for k, v in r.items() if k not in ("id", "start_sinking", "end_sinking"))
    for r in cabin_recs))
check("cabin users/owners \"[]\", class 1-3, parent solmerand", True, all(
    r["users"] == "[]" and r["owners"] == "[]" and r["class"] in ("1", "2", "3")
    and r["public"] in ("0", "1") and r["isClosed"] in ("0", "1") and r["parent_location"] == "solmerand"
    for r in cabin_recs))
check("lifeboat ids", list(range(2001, 2032)), [r["id"] for r in boat_recs])
check("lifeboat members strings, parent lifeboat, boat_deck", True, all(
    all(isinstance(v, str) for k, v in r.items() if k != "id") and r["parent_location"] == "lifeboat"
    and r["deck"] == "boat_deck" and r["location"] in expect_place_ids for r in boat_recs))
check("lifeboat labels ending in a Cyrillic letter", 1, sum(1 for r in boat_recs if CYRILLIC.match(r["name"][-1])))
areas = {}
for r in place_recs:
    areas[r["parent_location"]] = areas.get(r["parent_location"], 0) + 1
check("place areas", {"solmerand": 139, "southampton": 10, "naples": 7, "heroic": 1}, areas)
check("distinct deck values of places", 11, len({r["deck"] for r in place_recs}))
check("places: information empty, survivor 0, flags 0/1", True, all(
    r["information"] == "" and r["survivor"] == "0"
    and all(r[k] in ("0", "1") for k in ("hungry", "thirst", "intoxication", "purity", "defecate",
                                         "energy", "interior", "coal"))
    and all(PX.match(r[k]) for k in ("path_top", "path_left", "path_width", "path_height"))
    for r in place_recs))

# ---------------------------------------------------------------- translation table
raw_tr = load("page/json/translate.json")
within("translate.json bytes", 66542, len(raw_tr))
text_tr = raw_tr.decode("utf-8")
lines = text_tr.split("\n")
check("translate.json: leading LF, { and } alone, no final LF", True,
      lines[0] == "" and lines[1] == "{" and lines[-1] == "}" and "\r" not in text_tr)
member_line = re.compile(r'    "[A-Z0-9_]+": "(?:[^"\\]|\\")*",?\Z')
check("translate.json: member lines of form", len(lines) - 3, sum(1 for l in lines[2:-1] if member_line.match(l)))
check("translate.json: comma after every member but the last", True,
      all(l.endswith(",") for l in lines[2:-2]) and not lines[-2].endswith(","))
check("translate.json: \\\" escapes", 34, text_tr.count('\\"'))
check("translate.json: other escapes", 0, len(re.findall(r'\\[^"]', text_tr)))
tr_pairs = json.loads(text_tr, object_pairs_hook=pairs)
tr = dict(tr_pairs)
check("translation members", 745, len(tr_pairs))
check("translation keys unique", 745, len(tr))
check("keys in upper snake case", 745, sum(1 for k in tr if re.match(r"[A-Z][A-Z0-9]*(_[A-Z0-9]+)*\Z", k)))
check("REQUEST_ERROR", "Request error.", tr.get("REQUEST_ERROR"))
families = {
    "EVENT": (re.compile(r"EVENT_([0-9]+)\Z"), set(range(1, 178))),
    "WEATHER": (re.compile(r"WEATHER_([0-9]+)\Z"), set(range(1, 87))),
    "VUVEZO_LOCATION": (re.compile(r"VUVEZO_LOCATION_([0-9]+)\Z"), set(range(1, 14))),
    "RULES": (re.compile(r"RULES_([0-9]+)\Z"), set(range(1, 5))),
    "CABIN_TYPE": (re.compile(r"CABIN_TYPE_([0-9]+)\Z"), set(range(1, 4))),
    "STATUS": (re.compile(r"STATUS_([0-9]+)\Z"), {0, 1}),
    "LOCATION": (re.compile(r"LOCATION_([0-9]+)\Z"), set(PLACE_NAMES)),
    "CABIN": (re.compile(r"CABIN_([0-9]+)\Z"), set(range(1, 114))),
}
family_keys = set()
for fam, (rx, want) in families.items():
    got = {int(rx.match(k).group(1)) for k in tr if rx.match(k)}
    family_keys |= {k for k in tr if rx.match(k)}
    check("family %s_<n>" % fam, sorted(want), sorted(got))
food = sorted(int(k[5:]) for k in tr if re.match(r"FOOD_[0-9]+\Z", k))
family_keys |= {k for k in tr if re.match(r"FOOD_[0-9]+\Z", k)}
check("FOOD_<n>: 17 keys within 1..20", (17, True), (len(food), all(1 <= n <= 20 for n in food)))
singles = {}
for k in tr:
    if k not in family_keys:
        w = k.split("_")[0]
        singles[w] = singles.get(w, 0) + 1
check("single keys by first word", SINGLE_KEY_WORDS, singles)
check("place name texts", {"LOCATION_%d" % i: t for i, t in PLACE_NAMES.items()},
      {k: v for k, v in tr.items() if re.match(r"LOCATION_[0-9]+\Z", k)})
cabin_texts = list(CABIN_SINGLE)
cabin_texts.insert(16, "Stewards")
for g, n in CABIN_NUMBERED.items():
    cabin_texts += ["%s-%d" % (g, i) for i in range(1, n + 1)]
check("cabin group and rank texts", sorted(cabin_texts), sorted(tr["CABIN_%d" % n] for n in range(1, 114)))
check("texts with Cyrillic", 61, sum(1 for v in tr.values() if CYRILLIC.search(v)))
check('texts with "№": the four berth names alone', ["LOCATION_10", "LOCATION_7", "LOCATION_8", "LOCATION_9"],
      sorted(k for k, v in tr.items() if "№" in v))
check("texts with markup", 16, sum(1 for v in tr.values() if re.search(r"<[a-z]", v)))
check("lifeboat names that are translation keys", 0, sum(1 for r in boat_recs if r["name"] in tr))
check("LOCATION_45 has a text and no record", (True, False),
      ("LOCATION_45" in tr, any(r["id"] == "45" for r in place_recs)))

# ---------------------------------------------------------------- places of the entries
def find_loc(loc_id):
    found = None
    for r in locs:
        if num_eq(r["id"], loc_id):
            found = r
    return found


by_id = {str(r["id"]): r for r in locs}
used = {}
for e in E:
    used.setdefault(str(e["locationId"]), 0)
    used[str(e["locationId"])] += 1
check("distinct locationIds", 242, len(used))
check("locationIds without a record", 0, sum(1 for k in used if k not in by_id))
check("the numeric locationId finds its record", True,
      all(find_loc(e["locationId"]) is not None for e in E if isinstance(e["locationId"], int)))
kinds = {"place": [0, 0], "cabin": [0, 0], "lifeboat": [0, 0]}
for k, n in used.items():
    r = by_id.get(k)
    if r is None:
        continue
    kind = "place" if isinstance(r["id"], str) else "cabin" if r["id"] < 2000 else "lifeboat"
    kinds[kind][0] += 1
    kinds[kind][1] += n
check("place ids spoken in / entries", [145, 49630], kinds["place"])
check("cabin ids spoken in / entries", [70, 6451], kinds["cabin"])
check("lifeboat ids spoken in / entries", [27, 2038], kinds["lifeboat"])
check("entries whose place has a label", 58119 - 2038,
      sum(1 for e in E if by_id.get(str(e["locationId"]), {}).get("name") in tr))

# ---------------------------------------------------------------- player list
raw_pl = load("tools/data/players.tsv")
pl_text = raw_pl.decode("utf-8")
pl_lines = pl_text.split("\n")
check("players.tsv ends with LF, no CR", True, pl_text.endswith("\n") and "\r" not in pl_text)
pl_lines = pl_lines[:-1]
check("players", 284, len(pl_lines))
check("player lines: id TAB name", 284, sum(1 for l in pl_lines if re.match(r"[1-9][0-9]*\t[^\t]+\Z", l)))
players = [(int(l.split("\t")[0]), l.split("\t")[1]) for l in pl_lines]
pids = [p for p, _ in players]
check("player ids ascending, unique, within 1..344", True,
      pids == sorted(set(pids)) and pids[0] >= 1 and pids[-1] <= 344)
check("speakers with a player option", 192, sum(1 for s in speakers if s in set(pids)))
check("speakers without an option", [3, 50], sorted(s for s in speakers if s not in set(pids)))
check("entries of speakers without an option", 192, sum(len(speakers[s]) for s in (3, 50) if s in speakers))
check("players who never speak", 92, sum(1 for p in pids if p not in speakers))
check("speaking players whose listed name is one of their entries' names", 192,
      sum(1 for p, n in players if p in speakers and n in {e["name"] for e in speakers[p]}))
check("player names with markup or odd spaces", 0,
      sum(1 for _, n in players if re.search(r"[<>&\"]", n) or n != n.strip() or "  " in n))

# ---------------------------------------------------------------- report
width = max(len(r[0]) for r in rows)
failed = 0
for name, expected, actual, ok in rows:
    e, a = repr(expected), repr(actual)
    if len(e) > 60:
        e = e[:57] + "..."
    if len(a) > 60:
        a = a[:57] + "..."
    print("%-4s  %-*s  expected %-30s  got %s" % ("ok" if ok else "FAIL", width, name, e, a))
    failed += not ok
print("%d figures, %d failed" % (len(rows), failed))
sys.exit(1 if failed else 0)
