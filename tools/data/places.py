"""Places, cabins and lifeboats of the Solmerand and the ports she calls at."""

PLACE_NAMES = {
    1: "Loading area", 2: "Railway station", 3: "Royal Pier", 4: "Rosamund Restaurant",
    5: "St. Michael's Square", 6: "West Park", 7: "Berth №45", 8: "Berth №46",
    9: "Berth №47", 10: "Berth №44", 11: "D Deck Reception Room", 12: "Bridge",
    13: "Open promenade", 14: "Open promenade", 15: "Open promenade", 16: "Corridor",
    17: "Promenade", 18: "Promenade", 19: "Prow", 20: "Promenade", 21: "Grand Staircase",
    22: "Smoking Room", 23: "Forepeak", 24: "Cargo hold #1", 25: "Corridor for stokers",
    26: "Boiler #6", 27: "Boiler #5", 28: "Boiler #4", 29: "Boiler #3", 30: "Boiler #2",
    31: "Boiler #1", 32: "Engine room", 33: "Corridor", 34: "Promenade", 35: "Promenade",
    36: "Starboard aft boat deck", 37: "Aft Boat Deck Port", 38: "Central Boat Deck Starboard",
    39: "Central Boat Deck Port", 40: "Compass Site", 41: "Boat Deck Aft Promenade",
    42: "Children's room", 43: "Gymnasium", 44: "Tervolin Spring", 45: "Elevator motors",
    46: "Right wing of the officers' promenade", 47: "Left wing of the officers' promenade",
    48: "Port of Naples", 49: "Neapolitan market", 50: "City embankment",
    51: "Saint Januarius Cathedral", 52: "Cafe La Tazza di Oro",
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
    78: "Covered Promenade", 79: "Covered Promenade", 80: "Tupolev Tu-154",
    81: "Corridor, Deck A", 82: "Corridor, Deck A", 83: "Private Promenade, Deck B",
    84: "Mail room", 85: "Corridor, Deck B", 86: "Third Class Smoking Room",
    87: "Second Class Grand Staircase", 88: "Officer's corridor", 89: "Corridor",
    90: "Corridor", 91: "Second Aft Staircase", 92: "Aft Staircase", 93: "Starboard Promenade",
    94: "Enclosed Promenade", 95: "Forward Corridor", 96: "Crew Corridor",
    97: "Grand Staircase", 98: "Enquiry Office", 99: "Ward", 100: "Port Isolation Ward",
    101: "Starboard Isolation Ward", 102: "Midship Corridor", 103: "RAMC Dining Saloon",
    104: "RAMC Recreation Room", 105: "Second Class Aft Staircase", 106: "Windlass Engines",
    107: "Aft Second Class Staircase", 108: "First Class Corridor", 109: "Second Class Pantry",
    110: "Third Class Aft Staircase", 111: "Third Class Aft Corridor",
    112: "Starboard Third Class Forward Corridor", 113: "Third Class Open Space",
    114: "First Class Forward Corridor", 115: "Forward Grand Staircase",
    116: "First Class Elevators Foyer", 117: "Midship Ward", 118: "Aft Ward",
    119: "Pantry Corridor", 120: "Forward Scotland Road", 121: "Middle Scotland Road",
    122: "Aft Scotland Road", 123: "Third Class Entrance", 124: "Third Class Aft Staircase",
    125: "Second Class Pantry Staircase", 126: "Second Class Entrance",
    127: "Forward Third Class Entrance", 128: "Barrack Room", 129: "Ward",
    130: "Post Office Room", 131: "Ward", 132: "Cargo Hold", 133: "Squash Court Gallery",
    134: "Squash Court Entrance", 135: "Squash Court", 136: "Swimming Pool",
    137: "Cooling Room", 138: "Turbine Engine Room", 139: "Electric Engine Rooms",
    140: "Boiler Room", 141: "Boiler Room", 142: "Boiler Room", 143: "Boiler Room",
    144: "Boiler Room", 145: "Boiler Room", 146: "Reciprocating Engine Casing",
    147: "Turbine Engine Casing", 148: "Boiler Casing", 149: "Boiler Casing",
    150: "Boiler Casing", 151: "Boiler Casing", 152: "Boiler Casing", 153: "Boiler Casing",
    154: "Reciprocating Engine Casing", 155: "Turbine Engine Casing", 156: "Padded Room",
    3000: "HMS Heroic", 3001: "Heaven",
}

# Place records: every named place but the elevator motors, which never got a map tile.
PLACE_IDS = [i for i in sorted(PLACE_NAMES) if i != 45]

SOUTHAMPTON = list(range(1, 11))
NAPLES = list(range(48, 55))
HEROIC = [3000]
HEAVEN = [3001]

# Places nobody ever spoke in during the event.
UNUSED_PLACES = {44, 80, 106, 133, 137, 146, 149, 150, 151, 152, 154, 155}

# What kind of place each ship location is; decides who is found there.
KIND_BY_PLACE = {}
for _i in (99, 100, 101, 117, 118, 129, 131, 60, 156, 42):
    KIND_BY_PLACE[_i] = "ward"
for _i in (55, 57, 62, 63, 103, 109, 119, 125, 4, 52, 53):
    KIND_BY_PLACE[_i] = "mess"
for _i in (12, 40, 46, 47, 88, 19, 23):
    KIND_BY_PLACE[_i] = "bridge"
for _i in (24, 25, 26, 27, 28, 29, 30, 31, 32, 132, 137, 138, 139, 140, 141, 142, 143,
           144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 106, 120, 121, 122, 96):
    KIND_BY_PLACE[_i] = "engine"
for _i in (13, 14, 15, 17, 18, 20, 34, 35, 36, 37, 38, 39, 41, 61, 65, 66, 67, 68, 69, 70,
           77, 78, 79, 83, 93, 94, 71, 72):
    KIND_BY_PLACE[_i] = "deck"
for _i in SOUTHAMPTON + NAPLES:
    KIND_BY_PLACE[_i] = "port"
KIND_BY_PLACE[3000] = "heroic"
KIND_BY_PLACE[3001] = "heaven"


def place_kind(pid):
    return KIND_BY_PLACE.get(pid, "public")


def place_weight(pid):
    kind = place_kind(pid)
    return {"ward": 6.0, "mess": 3.0, "bridge": 2.0, "engine": 1.6, "deck": 1.8,
            "port": 4.0, "public": 1.2, "heroic": 5.0, "heaven": 3.0}[kind]


def place_area(pid):
    if pid in SOUTHAMPTON:
        return "southampton"
    if pid in NAPLES:
        return "naples"
    if pid == 3000:
        return "heroic"
    return "solmerand"


DECKS = ["a_deck", "b_deck", "c_deck", "d_deck", "e_deck", "f_deck", "g_deck",
         "boat_deck", "lo_deck", "orlop_deck"]

# Crew quarters and medical quarters, in cabin order.
CABIN_GROUPS = [
    ("Senior officer", 1), ("Captain", 1), ("First Officer", 1), ("Second Officer", 1),
    ("Third Officer", 1), ("Fourth Officer", 1), ("Fifth Officer", 1), ("Sixth Officer", 1),
    ("Radio operators", 1), ("Principal Medical Officer", 1), ("Senior Medical Officer", 1),
    ("Stokers", 1), ("Sailors", 1), ("Stewards", 1), ("Waiters", 1), ("Cooks", 1),
    ("Stewards", 1), ("Engineers", 1), ("Quatermasters", 1),
    ("Healthcare workers", 24), ("General Duties Medical Officers", 22),
    ("Orderly Medical Officers", 20), ("Medical Officers", 18), ("Nurses", 5),
    ("Voluntary Aid Detachment", 5),
]


def cabin_texts():
    texts = []
    for group, count in CABIN_GROUPS:
        if count == 1:
            texts.append(group)
        else:
            texts.extend("%s-%d" % (group, k) for k in range(1, count + 1))
    assert len(texts) == 113
    return texts


def cabin_kind(n):
    """Who lives in cabin n (1-based)."""
    text = cabin_texts()[n - 1]
    if text.startswith(("Nurses", "Voluntary")):
        return "nurse"
    if "Medical" in text or text.startswith("Healthcare"):
        return "medical"
    if "Officer" in text or text in ("Captain", "Senior officer", "Radio operators"):
        return "officer"
    return "crew"


CABIN_IDS = list(range(1001, 1114))
# Cabins used in the chat: 70 of the 113.
def used_cabins(rng):
    ids = list(CABIN_IDS)
    keep = set(ids[:19])  # crew and officers' quarters are all lived in
    rest = [i for i in ids if i not in keep]
    keep.update(rng.sample(rest, 70 - len(keep)))
    return sorted(keep)


# Lifeboat labels as painted on the boats; one was entered from a Russian keyboard.
LIFEBOAT_LABELS = [str(i) for i in range(1, 25)] + ["1A", "2A", "3A", "4A", "14C", "15C", "11\u0410"]
LIFEBOAT_IDS = list(range(2001, 2032))
UNUSED_LIFEBOATS = {2029, 2030, 2024, 2031}
