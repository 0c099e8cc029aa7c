"""The location table: places with their map data, cabins and lifeboats."""
import json

import places

DECK_OF_KIND = {"ward": ["d_deck", "e_deck", "c_deck"], "mess": ["d_deck", "c_deck", "b_deck"],
                "bridge": ["boat_deck", "a_deck"], "engine": ["lo_deck", "g_deck", "f_deck"],
                "deck": ["boat_deck", "a_deck", "b_deck"], "public": ["a_deck", "b_deck", "c_deck",
                                                                      "d_deck", "e_deck", "f_deck", "g_deck"]}
SOUNDS = ["engine_hum", "boiler_roar", "sea_wind", "harbour_gulls", "crowd_murmur", "church_bells",
          "rain_deck", "ward_quiet"]


def slug(text):
    out = "".join(c.lower() if c.isalnum() and c.isascii() else "_" for c in text)
    while "__" in out:
        out = out.replace("__", "_")
    return out.strip("_")


def outline(rng, npts, w, h):
    """A closed outline walked clockwise round the place's box."""
    import math
    pts = []
    for k in range(npts):
        a = 2 * math.pi * k / npts
        r = 0.8 + 0.2 * rng.random()
        x = int(w / 2 + r * w / 2 * math.cos(a))
        y = int(h / 2 + r * h / 2 * math.sin(a))
        pts.append("%dpx %dpx" % (max(0, min(w, x)), max(0, min(h, y))))
    return ", ".join(pts)


def place_record(pid, rng, npts):
    name = places.PLACE_NAMES[pid]
    kind = places.place_kind(pid)
    area = places.place_area(pid)
    s = slug(name) + "_" + str(pid)
    w, h = rng.randint(60, 400), rng.randint(40, 300)
    if area in ("southampton", "naples", "heroic") or pid == 3001:
        deck = ""
    elif pid == 12 or pid == 40:
        deck = "navigating_deck"
    else:
        deck = rng.choice(DECK_OF_KIND.get(kind, DECK_OF_KIND["public"]))
    sink = rng.choice(["-1", "-1", str(rng.randint(60, 1800))]) if area == "solmerand" and pid != 3001 else "-1"
    return {
        "id": str(pid), "name": "LOCATION_%d" % pid,
        "image_day": s + "_day.jpg", "image_summer": s + "_summer.jpg",
        "image_night": s + "_night.png", "image_morning": s + "_morning.png",
        "parent_location": area,
        "path": outline(rng, npts, w, h),
        "path_top": "%dpx" % rng.randint(0, 1400), "path_left": "%dpx" % rng.randint(0, 900),
        "path_width": "%dpx" % w, "path_height": "%dpx" % h,
        "start_sinking": sink, "end_sinking": "-1" if sink == "-1" else str(int(sink) + rng.randint(300, 2400)),
        "information": "",
        "hungry": "1" if kind == "mess" else "0", "thirst": "1" if kind in ("mess", "port") else "0",
        "intoxication": "1" if pid in (22, 58, 86, 52, 4) else "0",
        "purity": "1" if pid in (64, 136) else "0", "defecate": "1" if pid == 64 else "0",
        "energy": "1" if kind in ("ward",) or pid == 43 else "0",
        "interior": "0" if kind in ("deck", "port") else "1",
        "deck": deck, "survivor": "0",
        "unique_sound": rng.choice(SOUNDS) if rng.random() < 0.3 else "",
        "parent_location_move": str(rng.randint(1, 9)) if rng.random() < 0.2 else "",
        "coal": "1" if kind == "engine" else "0",
    }


def cabin_record(cid, rng, npts):
    n = cid - 1000
    kind = places.cabin_kind(n)
    total = {"officer": 1, "nurse": 4, "medical": 2, "crew": 12}[kind]
    w, h = rng.randint(30, 90), rng.randint(20, 60)
    sink = rng.choice([-1, rng.randint(60, 1800)])
    return {
        "id": cid, "name": "CABIN_%d" % n, "occupied_seat": str(rng.randint(0, total)),
        "total_seat": str(total), "image": "cabin_%s.jpg" % kind,
        "class": str(1 if kind == "officer" else 2 if kind in ("medical", "nurse") else 3),
        "public": "1" if kind == "crew" else "0", "users": "[]", "owners": "[]",
        "isClosed": "1" if rng.random() < 0.1 else "0",
        "prev_cabin": str(cid - 1) if n > 1 else "-1", "next_cabin": str(cid + 1) if n < 113 else "-1",
        "path": outline(rng, npts, w, h),
        "deck": rng.choice(["b_deck", "c_deck", "d_deck", "e_deck"]) if kind != "crew" else "f_deck",
        "path_left": "%dpx" % rng.randint(0, 900), "path_top": "%dpx" % rng.randint(0, 1400),
        "path_width": "%dpx" % w, "path_height": "%dpx" % h,
        "parent_location": "solmerand",
        "start_sinking": sink, "end_sinking": -1 if sink == -1 else sink + rng.randint(300, 2400),
    }


def boat_record(bid, label, rng):
    killed = rng.random() < 0.1
    return {
        "id": bid, "name": label, "board": str(rng.randint(0, 40)),
        "location": str(rng.choice([36, 37, 38, 39, 41])), "free_seat": str(rng.randint(0, 20)),
        "kill": str(rng.randint(400, 2000)) if killed else "-1",
        "killed_players": str(rng.randint(1, 12)) if killed else "0",
        "parent_location": "lifeboat", "deck": "boat_deck",
    }


TARGET = 151411


def build(rng, target=TARGET):
    state = rng.getstate()

    def make(npts, extra):
        rng.setstate(state)
        recs = [place_record(p, rng, npts + (1 if k < extra else 0))
                for k, p in enumerate(places.PLACE_IDS)]
        recs += [cabin_record(c, rng, max(4, npts // 2)) for c in places.CABIN_IDS]
        recs += [boat_record(b, l, rng) for b, l in zip(places.LIFEBOAT_IDS, places.LIFEBOAT_LABELS)]
        return json.dumps(recs, ensure_ascii=True, separators=(",", ":")).encode("ascii")

    npts = 4
    while len(make(npts + 1, 0)) < target:
        npts += 1
    for extra in range(len(places.PLACE_IDS) + 1):
        data = make(npts, extra)
        if len(data) >= target:
            return data
    return make(npts + 1, 0)
