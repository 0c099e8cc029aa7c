"""The chat lines the viewer must show for a day and its two filters,
worked out from the data tables the way a reader reads them: the text of
each line, from the place label to the end of what was said."""
import html
import json
import os
import re

BASE_DAY, BASE_SECONDS = 12, 10 * 3600  # time 0 is day 12, 10:00:00 UTC


def _id_key(value):
    return str(value) if isinstance(value, (str, int)) and not isinstance(value, bool) else None


def _clean(text):
    """The stored text made into JSON as the page does: line feeds out,
    backslashes doubled, other control characters escaped."""
    text = text.replace("\n", "").replace("\\", "\\\\")
    return re.sub(r"[\x00-\x1f]", lambda m: "\\u%04x" % ord(m.group(0)), text)


class Chat:
    def __init__(self, root):
        folder = os.path.join(root, "page", "json")
        with open(os.path.join(folder, "history.json"), encoding="utf-8") as f:
            history = json.load(f)
        with open(os.path.join(folder, "locations.json"), encoding="utf-8") as f:
            locations = json.load(f)
        with open(os.path.join(folder, "translate.json"), encoding="utf-8") as f:
            translation = json.load(f)
        labels = {}
        for record in locations:
            key = _id_key(record.get("id"))
            if key is None:
                continue
            if record.get("parent_location") == "lifeboat":
                labels[key] = "Lifeboat " + record["name"]
            else:
                labels[key] = translation.get(record["name"], "")
        self.lines = []  # (day, location key, player key, text)
        for record in history:
            try:
                entry = json.loads(_clean(record["message"]))
            except ValueError:
                continue
            seconds = BASE_SECONDS + int(record["time"])
            day = BASE_DAY + seconds // 86400
            clock = "%02d:%02d:%02d" % (seconds // 3600 % 24, seconds // 60 % 60, seconds % 60)
            message = entry["message"]
            action = message.find("/me ")
            said = " " + message[action + 4:] if action >= 0 else ": " + message
            markup = "(%s, %s) %s%s" % (labels.get(_id_key(entry["locationId"]), ""), clock, entry["name"], said)
            text = html.unescape(re.sub(r"<[^>]*>", "", markup))
            self.lines.append((day, _id_key(entry["locationId"]), _id_key(entry["id"]), text))

    def expected(self, day, location="0", player="0", length=None):
        """The texts of the lines shown for `day` with the filters' values,
        each cut to `length` characters when given (as the probe reports them)."""
        location_on = _number(location) > 0
        player_on = _number(player) > 0
        return [text[:length] for (d, loc, who, text) in self.lines
                if d == int(day) and (not location_on or loc == str(location))
                and (not player_on or who == str(player))]


def _number(text):
    try:
        return float(text)
    except ValueError:
        return 0.0
