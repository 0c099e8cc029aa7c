#!/usr/bin/env python3
"""Writes the page's data tables and the player list.

    python3 tools/data/generate.py [OUTPUT_ROOT]

OUTPUT_ROOT defaults to the repository root; the files go to
OUTPUT_ROOT/page/json/{history,locations,translate}.json and
OUTPUT_ROOT/tools/data/players.tsv. The output depends on nothing but this
code: the same bytes come out on every run.
"""
import colorsys
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import chat  # noqa: E402
import compose  # noqa: E402
import history  # noqa: E402
import locations  # noqa: E402
import names  # noqa: E402
import places  # noqa: E402
import translate_texts  # noqa: E402

SEED = 19161121
HISTORY_BYTES = 23520338
SPEAKING_PLAYERS = 192
MULTI_NAME = 16
MULTI_COLOR = 99
MEDIUM_MU = math.log(250)
MEDIUM_SIGMA = 0.85


def make_colors(rng, n):
    out, seen = [], set()
    while len(out) < n:
        h = rng.random()
        s = 0.45 + 0.5 * rng.random()
        v = 0.3 + 0.4 * rng.random()
        r, g, b = colorsys.hsv_to_rgb(h, s, v)
        c = "#%02x%02x%02x" % (int(r * 255), int(g * 255), int(b * 255))
        if c not in seen:
            seen.add(c)
            out.append(c)
    return out


def name_variant(p, rng, k):
    first, last = p.first, p.last
    forms = [p.name + " ", first + "  " + last, " " + p.name, first.split()[0][0] + ". " + last,
             first.split()[0] + " " + last + "  ", last + " " + first.split()[0]]
    return forms[k % len(forms)]


def plan(rng):
    players = names.make_players(rng)
    speaking = rng.sample(players, SPEAKING_PLAYERS)
    for p in speaking:
        p.speaks = True
        p.weight = min(25.0, rng.paretovariate(1.3))
    records, counts = history.build_records(rng, players)

    # the game masters' narration
    gms = {}
    for pid, (nm, color) in names.GAME_MASTERS.items():
        gm = names.Player(pid, nm.split()[0], nm.split()[1], "gm", False)
        gm.name = nm
        gm.color = color
        gm.speaks = True
        gms[pid] = gm
    cands = list(records)
    rng.shuffle(cands)
    i = 0
    for rec in cands:
        if i == compose.N["game_master"]:
            break
        if counts[rec.speaker.pid] >= 4:
            counts[rec.speaker.pid] -= 1
            rec.speaker = gms[3] if i < 118 else gms[50]
            rec.special = "gm"
            i += 1
    # the entry with the stray tab, on the 15th, somewhere on the ship
    cands = [r for r in records if r.day == 15 and r.scene.cls == "place" and r.special is None
             and counts[r.speaker.pid] >= 3]
    tab = rng.choice(cands)
    tab.special = "tab"
    tab.length = "tab"
    normal = [r for r in records if r.special is None]
    pool = list(normal)
    rng.shuffle(pool)

    def take(n, pred=lambda r: True):
        nonlocal pool
        got, rest = [], []
        for r in pool:
            if len(got) < n and pred(r):
                got.append(r)
            else:
                rest.append(r)
        assert len(got) == n
        pool = rest
        return got

    later = take(compose.N["action_later"])
    for i, r in enumerate(later):
        r.kind = "action_later"
        r.special = "blank" if i < 9 else "multi" if i < 16 else None
    for r in take(compose.N["me_noblank"]):
        r.kind = "me_noblank"
    for r in take(compose.N["me_capital"]):
        r.kind = "me_capital"
    for r in take(compose.N["action_start"]):
        r.kind = "action_start"
    # lengths
    everyone = [r for r in records if r.special != "tab"]
    order = list(everyone)
    rng.shuffle(order)
    big = [r for r in order if r.kind == "speech" and r.special is None and not r.speaker.russian]
    for r in big[:compose.N["huge"]]:
        r.length = "huge"
    for r in big[compose.N["huge"]:compose.N["huge"] + compose.N["long"]]:
        r.length = "long"
        r.br = True
    left = [r for r in order if r.length == "medium"]
    ex = [r for r in left if r.kind in ("speech", "action_start") and r.special in (None, "gm")]
    for r in ex[:compose.N["exact65"]]:
        r.length = "exact65"
    left = [r for r in left if r.length == "medium"]
    for r in left[:compose.N["short"]]:
        r.length = "short"
    mediums = [r for r in left[compose.N["short"]:] if r.kind in ("speech", "action_start")
               and r.special is None]
    brs = mediums[:compose.N["br"] - compose.N["huge"] - compose.N["long"]]
    for r in brs:
        r.br = True
    for r in records:
        if r.length == "huge":
            r.br = True
    bs_mid = brs[:compose.N["bs_mid_br"]] + mediums[len(brs):len(brs) + compose.N["bs_mid"]]
    for r, c in zip(bs_mid, compose.BS_MID_COUNTS):
        r.backslash = c
    ends = [r for r in left if r.kind in ("speech", "action_start") and r.special is None
            and not r.br and r.backslash is None]
    for r in ends[-compose.N["bs_end"]:]:
        r.backslash = "end"
    # one entry written by a client that sent the place as a number
    cands = [r for r in records if r.special is None and r.scene.cls == "place" and r.day == 13
             and r.length == "short"]
    rng.choice(cands).numeric_loc = True
    return players, gms, records


def assign_names_colors(rng, players, gms, records):
    speakers = [p for p in players if p.speaks] + [gms[3], gms[50]]
    palette = make_colors(rng, len(speakers) + 40)
    used = {g.color for g in gms.values()}
    palette = [c for c in palette if c not in used]
    for p in speakers:
        if p.color is None:
            p.color = palette.pop(0)
    by_speaker = {}
    for r in records:
        by_speaker.setdefault(r.speaker.pid, []).append(r)
    many = sorted(pid for pid, rs in by_speaker.items() if len(rs) >= 4)
    for r in records:
        r.name = r.speaker.name
        r.color = r.speaker.color
    colors = sorted({p.color for p in speakers})
    for pid in rng.sample(many, MULTI_COLOR):
        rs = by_speaker[pid]
        other = rng.choice([c for c in colors if c != rs[0].speaker.color])
        cut = rng.randint(1, len(rs) - 1)
        for r in rs[cut:]:
            r.color = other
    for k, pid in enumerate(rng.sample([p for p in many if p not in names.GAME_MASTERS], MULTI_NAME)):
        rs = by_speaker[pid]
        variant = name_variant(rs[0].speaker, rng, k)
        cut = rng.randint(len(rs) // 2, len(rs) - 1)
        for r in rs[cut:]:
            r.name = variant


def make_ctx(rec, players_by_role, place_names, rng):
    sc = rec.scene
    if sc.cls == "cabin":
        kind = "cabin"
    elif sc.cls == "boat":
        kind = "lifeboat"
    else:
        kind = places.place_kind(sc.loc)
    clock = history.clock_of(rec.time)
    sinking = rec.day == 21 and clock >= history.MINE_CLOCK and sc.loc not in (3000, 3001)
    others = [p for p in sc.people if p is not rec.speaker]
    ctx = chat.Ctx(rng, rec.speaker, others, kind, None, rec.day, clock // 3600, sinking,
                   players_by_role)
    ctx.placename_pick = lambda: rng.choice(place_names)
    return ctx


def record_text(rec, pools, place_names, huge_len=None):
    rng = random.Random(SEED * 100003 + rec.rid)
    ctx = make_ctx(rec, pools, place_names, rng)
    if rec.length == "tab":
        item = rng.choice(["Morphia", "Gauze rolls", "Splints", "Iodine", "Bed linen"])
        return "%s\t%d, checked by %s" % (item, rng.randint(4, 60), rec.speaker.first.split()[0])
    if rec.length == "short":
        lines = compose.fit_short(rec, ctx, lambda n: n < 65)
    elif rec.length == "exact65":
        lines = compose.fit_short(rec, ctx, lambda n: n == 65, exact=65)
    elif rec.length == "medium":
        target = int(math.exp(rng.gauss(MEDIUM_MU, MEDIUM_SIGMA)))
        target = max(70, min(1900, target))
        lines = compose.medium_lines(rec, ctx, target)
    elif rec.length == "long":
        target = rng.randint(2100, 9800) if rng.random() < 0.8 else rng.randint(2100, 3500)
        for _ in range(20):
            lines = compose.long_body(rec, ctx, target, pools["plast_all"])
            n = compose.shown_len(lines)
            if 2000 < n <= 10000:
                break
            target = 2100 if n <= 2000 else target - 1500
        else:
            raise RuntimeError("long text %d" % rec.rid)
    else:
        lines = compose.huge_body(rec, ctx, huge_len, pools["plast_all"])
    if isinstance(rec.backslash, int):
        lines = compose.insert_backslashes(lines, rec.backslash, ctx)
    return compose.join(lines)


def inner_json(rec, text):
    loc = str(rec.scene.loc)
    loc = loc if rec.numeric_loc else '"' + loc + '"'
    return '{"id":"%d","name":"%s","locationId":%s,"message":"%s","color":"%s"}' % (
        rec.speaker.pid, rec.name, loc, text, rec.color)


def outer_json(rec, inner):
    return '{"id":"%d","time":"%d","message":%s}' % (
        rec.rid, rec.time, json.dumps(inner, ensure_ascii=True).replace("/", "\\/"))


def build_history(rng, players, gms, records):
    pools = {"any": [p.name for p in players]}
    for key, role in (("dlast", "doctor"), ("plast", "patient"), ("olast", "officer"),
                      ("nlast", "nurse")):
        pools[key] = [p.last for p in players if p.role == role]
    pools["plast_all"] = sorted({p.last for p in players if p.role in ("patient", "orderly", "stoker",
                                                                        "sailor")} | set(names.SURNAMES))
    place_names = sorted({places.PLACE_NAMES[i] for i in places.PLACE_IDS
                          if places.place_area(i) == "solmerand" and i != 3001})
    out = {}
    huge = [r for r in records if r.length == "huge"]
    for r in records:
        if r.length != "huge":
            out[r.rid] = outer_json(r, inner_json(r, record_text(r, pools, place_names)))
    fixed = sum(len(v) for v in out.values()) + 2 + 2 + len(records) - 1
    # the longest text has its known length; the other seven share what is left
    longest = huge[0]
    out[longest.rid] = outer_json(longest, inner_json(longest, record_text(
        longest, pools, place_names, compose.HUGE_LONGEST)))
    fixed += len(out[longest.rid])
    rest = huge[1:]
    budget = HISTORY_BYTES - fixed
    ratio = 1.08
    for _ in range(4):
        share = budget / len(rest) / ratio
        lens = [int(share * (0.5 + k / (len(rest) - 1))) for k in range(len(rest))]
        lens = [max(10001, min(compose.HUGE_LONGEST - 1, n)) for n in lens]
        got = 0
        for r, n in zip(rest, lens):
            out[r.rid] = outer_json(r, inner_json(r, record_text(r, pools, place_names, n)))
            got += len(out[r.rid])

        ratio = ratio * got / budget
        if abs(got - budget) < 2000:
            break
    body = ",".join(out[r.rid] for r in records)
    return b"\r\n[" + body.encode("ascii") + b"]"


def write(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.dirname(os.path.abspath(__file__))))
    rng = random.Random(SEED)
    players, gms, records = plan(rng)
    assign_names_colors(rng, players, gms, records)
    write(root, "page/json/history.json", build_history(rng, players, gms, records))
    write(root, "page/json/locations.json", locations.build(random.Random(SEED + 1)))
    write(root, "page/json/translate.json", translate_texts.build(random.Random(SEED + 2)))
    tsv = "".join("%d\t%s\n" % (p.pid, p.name) for p in players)
    write(root, "tools/data/players.tsv", tsv.encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv)
