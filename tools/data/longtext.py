"""Longer texts: role-play paragraphs, letters home, ward reports and logbook pages."""
from chat import expand, G

P = {
    "opener": ["", "", "", "For a moment ", "After a while ", "Just then ", "Later, ",
               "By the door, ", "Now and then ", "In the half-light, ", "Meanwhile ", "At last "],
    "clause": [
        "the lamp swings on its chain and throws long shadows over the {surface}",
        "the smell of {smell} hangs in the air",
        "a gust of wind rattles the {fixture}",
        "somebody laughs at the far end of the {room}",
        "the deck trembles with the beat of the engines",
        "{someone} hurries past with {object}",
        "the ship rolls and everything loose slides to {side}",
        "the sound of the sea comes through the open {fixture}",
        "{someone} is humming an old music-hall song",
        "rain streams down the {fixture} in grey ribbons",
        "the {room} is warm and close and smells of {smell}",
        "{someone} stops to listen, then shakes off the thought",
        "a bell rings twice somewhere forward",
        "the {room} falls quiet for a moment",
        "the light grows {light} as the {daytime} wears on",
        "a kettle begins to sing on the spirit stove",
        "{someone} looks up from {object} and waits",
        "the floor is still wet from the morning scrubbing",
        "the hum of voices drops to a murmur",
        "a thin draught creeps along the {room} floor",
    ],
    "clause_out": [
        "the wind snatches at coats and caps",
        "it is hard to tell where the grey sea ends and the grey sky begins",
        "spray flies up over the rail",
        "gulls wheel and cry overhead",
        "{someone} hurries past with {object}",
        "the light grows {light} as the {daytime} wears on",
        "a long swell lifts and drops everything in sight",
        "voices carry strangely over the water",
        "the cold gets into every bone",
        "smoke drifts low over the water",
        "somebody starts to sing and others join in",
        "{someone} stops to listen, then shakes off the thought",
    ],
    "surface": ["white-painted walls", "rows of cots", "polished brass", "linoleum",
                "stacked crates", "iron stanchions"],
    "smell": ["carbolic", "coal smoke", "boiled cabbage", "wet wool", "ether", "salt",
              "tobacco", "lavender water", "hot oil", "fresh bread"],
    "fixture": ["porthole", "door", "skylight", "ventilator", "hatch", "window"],
    "room": ["ward", "corridor", "saloon", "cabin", "mess", "room"],
    "side": ["port", "starboard", "the far wall"],
    "someone": ["an orderly", "a steward", "one of the nurses", "a young officer",
                "a stoker still black with coal dust", "the padre", "a patient in pyjamas",
                "a VAD with an armful of linen", "the night sister", "a cabin boy"],
    "light": ["dimmer", "paler", "warmer", "colder", "brighter"],
    "daytime": ["afternoon", "evening", "morning", "night"],
    # letters
    "l_open": ["My dearest {rel},", "Dear {rel},", "Dear Mother and Father,", "My darling,",
               "Dear old {rel},", "Dearest {rel},"],
    "rel": ["Mother", "Father", "Nell", "Kitty", "Tom", "Aunt Lou", "Grace", "Bertie", "Sis"],
    "l_line": [
        "I am writing this in {writeplace}, so forgive the pencil.",
        "We left {port} on the {date} and the crossing has been {weather}.",
        "The work is hard but I would not be anywhere else.",
        "You would not know me now, I am as brown as a berry.",
        "The food is plain but there is plenty of it, so do not worry about me.",
        "Tell {rel} that I have kept the scarf and wear it on every watch.",
        "We have had a great many cases of {ailment} this trip.",
        "One of my boys, a lad from {town}, asked me to write to his mother too.",
        "I think of home every evening when the lamps are lit.",
        "Please send more socks if you can, and a tin of that toffee.",
        "The sea is the colour of slate and goes on for ever.",
        "I cannot say where we are bound, the censor would only cross it out.",
        "Matron is strict but fair, and the sisters are very kind to us.",
        "There was a concert in the recreation room and {other} sang beautifully.",
        "I went ashore for an hour and saw oranges growing on the trees.",
        "Do not believe what the papers say about the hospital ships, we are quite safe.",
        "It is a queer life, all bells and bugles and scrubbed decks.",
        "Give my love to everybody at {town} and tell them I am well.",
        "Love to Mum & Dad, and a kiss for the baby.",
        "I have been promoted, if you please, and now have six beds of my own.",
        "Last night I could not sleep and went up on deck to look at the stars.",
        "Some of the men have not had a letter in months, so I read them mine.",
        "We hear the guns are quieter now, but the wounded still come.",
    ],
    "writeplace": ["the linen room", "my bunk", "the recreation room", "a corner of the mess",
                   "the ward, on night duty", "the boat deck, in the sun"],
    "date": ["twelfth", "twelfth, in the afternoon", "nineteenth"],
    "town": ["Leeds", "Bristol", "Dundee", "Cork", "Swansea", "Reading", "Bolton", "Norwich",
             "Hull", "Carlisle", "Derby", "Exeter", "Oban", "Sligo"],
    "l_close": ["Your loving", "With all my love,", "Ever your", "Your affectionate",
                "Yours till the sea runs dry,", "God bless you all,"],
    # reports
    "r_head": ["WARD REPORT, {wardname}, {day} November 1916",
               "Medical Officer's report, {wardname}, night of the {day}th",
               "Admissions and discharges, {wardname}, {day}.XI.1916"],
    "wardname": ["Ward A", "Ward B", "Ward C", "Midship Ward", "Aft Ward", "Port Isolation Ward",
                 "Starboard Isolation Ward", "Ward D", "Ward F"],
    "rank": ["Pte.", "L/Cpl.", "Cpl.", "Sgt.", "Gnr.", "Spr.", "Rfn.", "Dvr.", "2nd Lt.", "Capt."],
    "treat": ["Dressing changed; wound clean.", "Hot fomentations four-hourly.",
              "Quinine gr. x daily.", "Splint reapplied.", "Milk diet.", "Morphia gr. 1/4 at night.",
              "To be watched closely.", "Sleeping well.", "Restless; complains of pain.",
              "Fit to walk on deck.", "Temperature settling.", "Tepid sponging.",
              "Ready for discharge to convalescent camp.", "Seen by the Senior Medical Officer.",
              "T. > 101 at night.", "Pulse < 60 on waking.", "Bowels & bladder normal.",
              "Fluids > 3 pints daily."],
    # logbook
    "l_event": ["Exercised boat stations.", "Sighted steamer bearing {bearing}.",
                "Passed floating wreckage.", "Lookouts doubled.", "Rounds made, all correct.",
                "Hospital lights burning.", "Divine service held in the saloon.",
                "Fire drill; all hands at stations.", "Cleaned and painted forward well deck.",
                "Took on fresh water.", "Patients exercised on the promenade.",
                "Slight leak in number {boiler} boiler reported by chief engineer.",
                "Heavy spray over the forecastle.", "Sea moderating.", "Clocks advanced 20 minutes.",
                "Ship's company at quarters.", "Sounded fog signal.", "Stores checked by purser."],
    "bearing": ["NNE", "E by S", "SW", "WNW", "S", "NE by E", "SSW"],
    "winddir": ["N", "NW", "W", "SW", "S", "SE", "E", "NE", "WNW", "SSE"],
}


def _x(text, ctx):
    return expand(text, ctx, P_ALL)


P_ALL = dict(G)
P_ALL.update(P)


ROOM_BY_KIND = {"ward": ["ward"], "mess": ["saloon", "mess"], "engine": ["stokehold"],
                "cabin": ["cabin"], "bridge": ["wheelhouse", "chart room"],
                "public": ["corridor", "room", "passage"]}
OUTDOOR = {"deck", "port", "lifeboat", "heroic", "heaven"}


def prose_sentence(ctx):
    rng = ctx.rng
    if ctx.kind in OUTDOOR:
        clause = rng.choice(P["clause_out"])
    else:
        clause = rng.choice(P["clause"])
    room = rng.choice(ROOM_BY_KIND.get(ctx.kind, ["room"]))
    s = _x((rng.choice(P["opener"]) + clause).replace("{room}", room), ctx) + "."
    return s[0].upper() + s[1:]


SAYS = {".": ["says", "adds", "mutters", "replies", "says quietly", "remarks"],
        "?": ["asks", "wonders aloud", "asks, frowning"], "!": ["calls", "exclaims", "shouts"]}


def speech_beat(ctx, line):
    """A line of speech, now and then with a tag naming the speaker."""
    rng = ctx.rng
    who = ctx.speaker.first.split()[0]
    if rng.random() < 0.4 and line[-1] in SAYS and line.count(".") <= 1:
        end = line[-1]
        inner = line[:-1] + "," if end == "." else line
        return '"%s" %s %s.' % (inner, who, rng.choice(SAYS[end]))
    return '"' + line + '"'


def paragraph(ctx, target):
    """A role-play post: a mix of description and speech, about target characters long."""
    rng = ctx.rng
    parts = []
    n = 0
    last = None
    from chat import speech_sentence, action_sentence
    tries = 0
    while n < target and tries < 400:
        tries += 1
        r = rng.random()
        if r < 0.3 and last != "prose":
            beat, s = "prose", prose_sentence(ctx)
        elif r < 0.7 and last != "speech":
            beat, s = "speech", speech_beat(ctx, speech_sentence(ctx))
        elif last != "action":
            beat, s = "action", ctx.speaker.first.split()[0] + " " + action_sentence(ctx)
        else:
            continue
        if s in parts:
            continue
        parts.append(s)
        last = beat
        n += len(s) + 1
    return " ".join(parts)


def letter_lines(ctx, target):
    rng = ctx.rng
    lines = [_x(rng.choice(P["l_open"]), ctx), ""]
    n = 0
    deck = []

    def next_line():
        if not deck:
            deck.extend(P["l_line"])
            rng.shuffle(deck)
        return _x(deck.pop(), ctx)

    while n < target - 80:
        para = " ".join(next_line() for _ in range(rng.randint(2, 5)))
        lines.append(para)
        n += len(para) + 8
    lines += ["", _x(rng.choice(P["l_close"]), ctx), ctx.speaker.first.split()[0]]
    return lines


def report_lines(ctx, target, surnames):
    rng = ctx.rng
    day = rng.randint(12, 20)
    lines = [_x(rng.choice(P["r_head"]).replace("{day}", str(day)), ctx), ""]
    n = len(lines[0])
    bed = 1
    while n < target:
        line = "Bed %d. %s %s, %s: %s. T. %s, P. %d. %s" % (
            bed, rng.choice(P["rank"]), rng.choice(surnames), _x("{regiment}", ctx),
            _x("{ailment}", ctx), rng.choice(["98.4", "99.2", "100.6", "101.8", "97.9", "102.4", "99.8"]),
            rng.randint(64, 128), " ".join(rng.sample(P["treat"], rng.randint(1, 3))))
        lines.append(line)
        n += len(line) + 4
        bed += 1
        if bed > 60:
            bed = 1
            lines.append("")
            lines.append(_x(rng.choice(P["r_head"]).replace("{day}", str(rng.randint(12, 20))), ctx))
    return lines


def logbook_lines(ctx, target, day0=12):
    rng = ctx.rng
    lines = []
    n = 0
    day, hour = day0, 14
    while n < target:
        if hour == 0 or not lines:
            lines.append("")
            lines.append("SOLMERAND - deck log, %d November 1916" % day)
        line = "%02d00 Course S %d W, %s knots. Wind %s force %d, %s. Bar. %s. %s" % (
            hour, rng.randint(20, 80), _x("{knots}", ctx), rng.choice(P["winddir"]),
            rng.randint(1, 7), rng.choice(["sea slight", "sea moderate", "heavy swell",
                                           "sea rough", "overcast", "clear", "showers"]),
            rng.choice(["29.84", "29.92", "30.01", "30.12", "29.71", "29.66"]),
            _x(rng.choice(P["l_event"]), ctx))
        lines.append(line)
        n += len(line) + 4
        hour += 1
        if hour == 24:
            hour = 0
            day += 1
            if day > 21:
                day = 12
    return lines
