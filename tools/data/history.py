"""The chat history: when people spoke, where, who, and what they said."""
import random

import chat
import longtext
import places
from names import GAME_MASTERS

# Records per in-game day of November (day 15 holds the entry with the stray tab).
DAY_COUNTS = {12: 8402, 13: 6853, 14: 5403, 15: 4863, 16: 6608,
              17: 6940, 18: 3640, 19: 4150, 20: 3048, 21: 8213}
TOTAL = sum(DAY_COUNTS.values())
FIRST_TIME = 34
LAST_TIME = 795601
# Seconds shared by several records: size -> how many such seconds.
SHARED_SECONDS = {9: 1, 8: 1, 7: 2, 6: 3, 5: 6, 4: 20, 3: 150, 2: 3922}
CABIN_LINES = 6451
LIFEBOAT_LINES = 2038
MINE_CLOCK = 8 * 3600 + 12 * 60   # 08:12 on the 21st
SUNK_CLOCK = 9 * 3600 + 10 * 60


def day_window(day):
    start = 0 if day == 12 else 50400 + (day - 13) * 86400
    end = 50399 if day == 12 else start + 86399
    if day == 12:
        start = FIRST_TIME
    if day == 21:
        end = LAST_TIME
    return start, end


def clock_of(t):
    return (t + 36000) % 86400


def hour_weight(day, hour):
    if day == 21:
        return [0.3, 0.2, 0.15, 0.15, 0.15, 0.2, 0.4, 0.8, 1.6, 3.0, 2.6, 2.2, 1.8, 1.5, 1.3, 1.0][hour] \
            if hour < 16 else 0.0
    return [0.9, 0.6, 0.35, 0.2, 0.15, 0.15, 0.25, 0.5, 0.8, 1.0, 1.1, 1.1, 1.0, 1.0, 1.1,
            1.2, 1.3, 1.4, 1.6, 1.8, 1.9, 1.8, 1.5, 1.2][hour]


def make_times(rng):
    """Times of all records, ascending."""
    groups = []
    for size in sorted(SHARED_SECONDS):
        groups += [size] * SHARED_SECONDS[size]
    rng.shuffle(groups)
    days = sorted(DAY_COUNTS)
    room = dict(DAY_COUNTS)
    room[21] -= 1  # the last second holds a single record
    room[12] -= 1  # so does the first
    per_day = {d: [] for d in days}
    for size in groups:
        cands = [d for d in days if room[d] - size >= DAY_COUNTS[d] * 0.8]
        d = rng.choices(cands, weights=[DAY_COUNTS[c] for c in cands])[0]
        per_day[d].append(size)
        room[d] -= size
    times = []
    for d in days:
        units = per_day[d] + [1] * room[d]
        rng.shuffle(units)
        lo, hi = day_window(d)
        fixed = []
        if d == 12:
            fixed.append(lo)
            lo += 1
        if d == 21:
            fixed.append(hi)
            hi -= 1
        need = len(units)
        # split the seconds of the day by the clock hour, weighted
        spans = []
        t = lo
        while t <= hi:
            h = clock_of(t) // 3600
            end = min(hi, t + (3600 - clock_of(t) % 3600) - 1)
            spans.append((t, end, hour_weight(d, h) * (end - t + 1)))
            t = end + 1
        total_w = sum(w for _, _, w in spans)
        alloc = [need * w / total_w for _, _, w in spans]
        counts = [int(a) for a in alloc]
        rest = need - sum(counts)
        order = sorted(range(len(spans)), key=lambda i: (counts[i] - alloc[i], i))
        for i in order[:rest]:
            counts[i] += 1
        secs = []
        for (a, b, _), c in zip(spans, counts):
            secs += rng.sample(range(a, b + 1), c)
        secs.sort()
        if d == 12:
            units = [1] + units
            secs = fixed + secs
        elif d == 21:
            units = units + [1]
            secs = secs + fixed
        for s, u in zip(secs, units):
            times += [s] * u
    assert len(times) == TOTAL
    return times


ROLE_AFFINITY = {
    "ward": {"doctor": 3, "nurse": 4, "vad": 3, "orderly": 3, "patient": 4, "russian": 3, "chaplain": 1},
    "mess": {"steward": 3, "cook": 3},
    "bridge": {"officer": 6, "quartermaster": 4, "radio": 2, "sailor": 1.5},
    "engine": {"stoker": 6, "engineer": 4},
    "deck": {"sailor": 2, "patient": 1.5},
    "nurse": {"nurse": 6, "vad": 6},
    "medical": {"doctor": 5, "orderly": 5},
    "officer": {"officer": 6, "radio": 4, "quartermaster": 2},
    "crew": {"stoker": 3, "sailor": 3, "steward": 3, "cook": 3, "engineer": 3},
}


def affinity(kind, role, area):
    if role == "italian":
        return 5.0 if area == "naples" else 0.0
    table = ROLE_AFFINITY.get(kind)
    if table is None:
        return 1.0
    if kind in ("nurse", "medical", "officer", "crew"):
        return table.get(role, 0.05)
    return table.get(role, 0.4)


class Scene:
    __slots__ = ("seq", "cls", "loc", "kind", "area", "people", "left", "last")


class Record:
    __slots__ = ("rid", "time", "day", "scene", "speaker", "kind", "length", "br",
                 "backslash", "name", "color", "text", "numeric_loc", "special")

    def __init__(self, rid, time):
        self.rid = rid
        self.time = time
        self.day = 12 + (time + 36000) // 86400
        self.scene = None
        self.speaker = None
        self.kind = "speech"
        self.length = "medium"
        self.br = False
        self.backslash = None
        self.special = None
        self.numeric_loc = False


def build_records(rng, players):
    times = make_times(rng)
    records = [Record(i + 1, t) for i, t in enumerate(times)]
    speakers = [p for p in players if p.speaks]
    used_places = [p for p in places.PLACE_IDS if p not in places.UNUSED_PLACES]
    used_cabins = places.used_cabins(rng)
    used_boats = [b for b in places.LIFEBOAT_IDS if b not in places.UNUSED_LIFEBOATS]
    seen = set()

    def pick(ids, weights=None):
        fresh = [i for i in ids if i not in seen]
        if fresh and rng.random() < 0.35:
            choice = rng.choice(fresh)
        else:
            choice = rng.choices(ids, weights=weights)[0]
        seen.add(choice)
        return choice

    ship = [p for p in used_places if places.place_area(p) == "solmerand" and p != 3001]
    ship_w = [places.place_weight(p) for p in ship]
    deckish = [p for p in ship if places.place_kind(p) == "deck"]
    south = [p for p in used_places if p in places.SOUTHAMPTON]
    naples = [p for p in used_places if p in places.NAPLES]

    days = sorted(DAY_COUNTS)
    quota_cabin = {}
    base = [DAY_COUNTS[d] for d in days if d != 21]
    acc = 0
    for i, d in enumerate(days[:-1]):
        q = CABIN_LINES * base[i] // sum(base)
        quota_cabin[d] = q
        acc += q
    quota_cabin[12] += CABIN_LINES - acc
    quota_cabin[21] = 0

    def choose_place(day, clock):
        if day == 12 and clock < 14 * 3600 + 30 * 60 and rng.random() < 0.6:
            return pick(south)
        if ((day == 17 and clock >= 9 * 3600) or day == 18 or (day == 19 and clock < 14 * 3600)) \
                and rng.random() < 0.4:
            return pick(naples)
        if day == 21 and clock >= SUNK_CLOCK:
            if clock >= 9 * 3600 + 40 * 60 and rng.random() < 0.7:
                return 3000
            return 3001
        if day == 21 and clock >= MINE_CLOCK and rng.random() < 0.6:
            return pick(deckish)
        return pick(ship, ship_w)

    def choose_people(kind, area):
        w = [affinity(kind, p.role, area) * p.weight for p in speakers]
        n = rng.choice([2, 2, 3, 3, 3, 4, 4, 5, 6])
        people = []
        for _ in range(n):
            p = rng.choices(speakers, weights=w)[0]
            if p not in people:
                people.append(p)
        return people

    seen_scenes = []
    idx = 0
    for d in days:
        n_day = DAY_COUNTS[d]
        q = {"cabin": quota_cabin[d], "boat": LIFEBOAT_LINES if d == 21 else 0}
        q["place"] = n_day - q["cabin"] - q["boat"]
        active = []
        day_recs = records[idx: idx + n_day]
        idx += n_day
        for rec in day_recs:
            clock = clock_of(rec.time)
            want = rng.choice([3, 4, 5, 5, 6, 7, 8])
            while len(active) < want and sum(q.values()) > 0:
                allowed = ["place", "cabin"]
                if d == 21 and clock >= MINE_CLOCK + 15 * 60:
                    allowed = ["place", "boat"]
                weights = [q[c] for c in allowed]
                if sum(weights) == 0:
                    allowed = [c for c in q if q[c] > 0]
                    weights = [q[c] for c in allowed]
                cls = rng.choices(allowed, weights=weights)[0]
                sc = Scene()
                sc.seq = len(seen_scenes)
                seen_scenes.append(sc)
                sc.cls = cls
                size = min(q[cls], rng.choice([3, 5, 8, 12, 15, 20, 25, 30, 40, 60]))
                q[cls] -= size
                sc.left = size
                sc.last = None
                if cls == "place":
                    sc.loc = choose_place(d, clock)
                    sc.kind = places.place_kind(sc.loc)
                    sc.area = places.place_area(sc.loc)
                elif cls == "cabin":
                    sc.loc = pick(used_cabins)
                    sc.kind = places.cabin_kind(sc.loc - 1000)
                    sc.area = "solmerand"
                else:
                    sc.loc = pick(used_boats)
                    sc.kind = "lifeboat"
                    sc.area = "lifeboat"
                sc.people = choose_people(sc.kind, sc.area)
                active.append(sc)
            sc = rng.choice(active)
            rec.scene = sc
            unheard = [p for p in sc.people if p is not sc.last]
            if sc.last is None:
                rec.speaker = sc.people[0]
            else:
                rec.speaker = rng.choice(unheard or sc.people)
            sc.last = rec.speaker
            sc.left -= 1
            if sc.left == 0:
                active.remove(sc)
        assert not active

    # every place, cabin and boat of the plan is spoken in at least once
    by_loc = {}
    for rec in records:
        lst = by_loc.setdefault(rec.scene.loc, [])
        if rec.scene not in lst:
            lst.append(rec.scene)
    for loc in used_places + used_cabins + used_boats:
        if loc in by_loc:
            continue
        cls = "boat" if loc > 2000 and loc < 3000 else "cabin" if 1000 < loc < 2000 else "place"
        area = places.place_area(loc) if cls == "place" else None
        donors = [s for l, ss in sorted(by_loc.items()) if len(ss) > 2 for s in ss
                  if s.cls == cls and (area is None or s.area == area) and s.loc not in (3000, 3001)]
        donors.sort(key=lambda s: s.seq)
        assert donors, loc
        s = rng.choice(donors)
        by_loc[s.loc].remove(s)
        s.loc = loc
        by_loc[loc] = [s]
    # every speaking player speaks at least once
    counts = {}
    for rec in records:
        counts[rec.speaker.pid] = counts.get(rec.speaker.pid, 0) + 1
    for p in speakers:
        if p.pid in counts:
            continue
        while True:
            rec = rng.choice(records)
            if counts[rec.speaker.pid] > 5:
                break
        counts[rec.speaker.pid] -= 1
        rec.speaker = p
        counts[p.pid] = 1
    return records, counts
