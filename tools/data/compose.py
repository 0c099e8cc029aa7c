"""Turns the planned records into stored chat entry texts."""
import chat
import longtext

HUGE_LONGEST = 368219
N = {
    "action_later": 144, "action_later_blank": 9, "action_multi": 7,
    "me_noblank": 48, "me_capital": 7, "action_start": 19565,
    "huge": 8, "long": 51, "exact65": 450, "short": 28850,
    "br": 2521, "bs_end": 20, "bs_mid_br": 5, "bs_mid": 3,
    "game_master": 192,
}
BS_MID_COUNTS = [3, 2, 2, 2, 2, 1, 1, 1]


def escape(s):
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&#039;"))


def shown_len(lines):
    """Length of the text as the page holds it: entities count, line feeds do not."""
    return sum(len(escape(x)) for x in lines) + 4 * (len(lines) - 1)


def join(lines):
    return "<br>\n".join(escape(x) for x in lines)


def first_upper(s):
    return s[:1].upper() + s[1:]


def one_piece(rec, ctx):
    """A single short utterance of the record's kind, as plain text."""
    rng = ctx.rng
    kind = rec.kind
    if rec.special == "gm":
        return chat.narration_sentence(ctx)
    if kind == "speech":
        s = chat.speech_sentence(ctx)
        if rng.random() < 0.3:
            s += " " + chat.speech_sentence(ctx)
        return s
    if kind == "action_start":
        return "/me " + chat.action_sentence(ctx)
    if kind == "action_later":
        if rec.special == "blank":
            return " " * rng.randint(1, 3) + "/me " + chat.action_sentence(ctx)
        s = chat.speech_sentence(ctx) + " /me " + chat.action_sentence(ctx)
        if rec.special == "multi":
            s += " /me " + chat.action_sentence(ctx)
        return s
    if kind == "me_noblank":
        a = chat.action_sentence(ctx)
        r = rng.random()
        if r < 0.75:
            return "/me" + a
        return "/me, " + a
    if kind == "me_capital":
        return "/Me " + chat.action_sentence(ctx)
    raise ValueError(kind)


TAGS = ["Oh.", "Yes.", "Well.", "Right.", "Quite.", "I see.", "Go on.", "Not yet.", "Thank you.",
        "Off we go.", "Mind how you go.", "That will do.", "As you were.", "Never mind that.",
        "Look sharp, now.", "And about time too.", "We shall see about that.",
        "I did say so, didn't I?", "Well, there it is, then.", "Not that anybody listens to me."]


def fit_short(rec, ctx, want, exact=None):
    """A one-line text whose shown length passes want(); exact asks for one length."""
    tail = "\\" if rec.backslash == "end" else ""
    for _ in range(3000):
        s = one_piece(rec, ctx)
        n = len(escape(s + tail))
        if want(n):
            return [s + tail]
        if exact is not None and n < exact and rec.special != "blank":
            fits = [t for t in TAGS if n + 1 + len(escape(t)) == exact]
            if fits:
                return [s + " " + ctx.rng.choice(fits) + tail]
    raise RuntimeError("no text fits record %d" % rec.rid)


def long_body(rec, ctx, target, surnames):
    rng = ctx.rng
    role = rec.speaker.role
    if role in ("officer", "quartermaster", "radio"):
        return longtext.logbook_lines(ctx, target, day0=rng.randint(12, 20))
    if role in ("doctor",) or (role in ("nurse", "orderly") and rng.random() < 0.4):
        return longtext.report_lines(ctx, target, surnames)
    return longtext.letter_lines(ctx, target)


def huge_body(rec, ctx, target, surnames):
    """The longest texts: whole registers pasted into the chat, trimmed to length."""
    rng = ctx.rng
    lines = [rng.choice(["Papers from the ship's office, copied out for the record:",
                         "Everything in my despatch case, typed up as promised:",
                         "For the archive: the log, the ward books and the letters we carried."]), ""]
    while shown_len(lines) < target - 3000:
        part = rng.choice(["log", "report", "letter"])
        room = target - 2500 - shown_len(lines)
        size = min(room, rng.randint(3000, 40000))
        if part == "log":
            lines += longtext.logbook_lines(ctx, size, day0=rng.randint(12, 20))
        elif part == "report":
            lines += longtext.report_lines(ctx, size, surnames)
        else:
            lines += longtext.letter_lines(ctx, min(size, 5000))
        lines.append("")
    return close_to_length(lines, target, rec.speaker.name, ctx)


def close_to_length(lines, target, signer, ctx):
    """Fill with prose, then a signed line whose dot leader gives the exact length."""
    sign = "Entered and signed  " + signer
    while shown_len(lines + [sign]) > target - 3:
        lines.pop()
    misses = 0
    while misses < 40:
        cand = longtext.prose_sentence(ctx)
        if shown_len(lines + [cand, sign]) <= target - 3:
            lines.append(cand)
            misses = 0
        else:
            misses += 1
    gap = target - shown_len(lines + [sign])
    lines.append("Entered and signed " + "." * gap + " " + signer)
    assert shown_len(lines) == target
    return lines


def medium_body(rec, ctx, target, br):
    rng = ctx.rng
    if rec.speaker.russian and rec.special != "gm":
        parts = []
        for _ in range(400):
            if sum(len(p) + 1 for p in parts) >= target:
                break
            p = chat.speech_sentence(ctx)
            if p not in parts:
                parts.append(p)
        text = " ".join(parts)
    elif rec.special == "gm":
        parts = []
        for _ in range(400):
            if sum(len(p) + 1 for p in parts) >= target:
                break
            p = chat.narration_sentence(ctx) if ctx.rng.random() < 0.6 else longtext.prose_sentence(ctx)
            if p not in parts:
                parts.append(p)
        text = " ".join(parts)
    else:
        text = longtext.paragraph(ctx, target)
    head = one_piece(rec, ctx) if rec.kind != "speech" else ""
    if head:
        text = head + " " + text
    if not br:
        return [text]
    # split into paragraphs at sentence ends
    words = text.split(". ")
    lines, cur = [], []
    cuts = rng.randint(1, 4)
    step = max(1, len(words) // (cuts + 1))
    for i, w in enumerate(words):
        cur.append(w)
        if (i + 1) % step == 0 and i + 1 < len(words):
            lines.append(". ".join(cur) + ".")
            cur = []
            if rng.random() < 0.3:
                lines.append("")
    if cur:
        lines.append(". ".join(cur))
    if len(lines) == 1:
        lines = [lines[0], first_upper(longtext.prose_sentence(ctx))]
    return lines


def insert_backslashes(lines, count, ctx):
    """Where a writer hit the key beside Enter after a sentence."""
    rng = ctx.rng
    while True:
        spots = [(i, k + 1) for i, line in enumerate(lines) for k in range(len(line) - 1)
                 if line[k] in ".!?" and line[k + 1] == " "]
        spots += [(i, len(line)) for i, line in enumerate(lines[:-1]) if line.endswith((".", "!", "?"))]
        if len(spots) >= count:
            break
        lines[-1] += " " + longtext.prose_sentence(ctx)
    chosen = sorted(rng.sample(spots, count), reverse=True)
    for i, k in chosen:
        lines[i] = lines[i][:k] + "\\" + lines[i][k:]
    return lines


def medium_lines(rec, ctx, target):
    for _ in range(100):
        lines = medium_body(rec, ctx, target, rec.br)
        if rec.backslash == "end":
            lines[-1] += "\\"
        n = shown_len(lines)
        if 65 < n <= 2000:
            return lines
        target = max(70, min(target, 1800))
    raise RuntimeError("medium text out of range for %d" % rec.rid)
