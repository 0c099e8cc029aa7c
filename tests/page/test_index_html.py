#!/usr/bin/env python3
"""The history viewer document: the committed page/index.html is what the
generator makes from the current data, it has the expected structure, and the
generator handles awkward input."""
import html.parser
import json
import os
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "page_html"))
import make_index_html  # noqa: E402

INDEX = os.path.join(ROOT, "page", "index.html")


class Element:
    def __init__(self, tag, attrs, parent):
        self.tag, self.attrs, self.parent = tag, dict(attrs), parent
        self.children, self.text = [], ""

    def find_all(self, predicate):
        for child in self.children:
            if predicate(child):
                yield child
            yield from child.find_all(predicate)

    def by_id(self, ident):
        return next(self.find_all(lambda e: e.attrs.get("id") == ident))


class Tree(html.parser.HTMLParser):
    VOID = {"meta", "link", "hr", "br", "img", "input"}

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.root = self.current = Element("#document", [], None)
        self.doctype = None
        self.feed(text)
        self.close()

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        element = Element(tag, attrs, self.current)
        self.current.children.append(element)
        if tag not in self.VOID:
            self.current = element

    def handle_endtag(self, tag):
        node = self.current
        while node is not None and node.tag != tag:
            node = node.parent
        if node is not None:
            self.current = node.parent

    def handle_data(self, data):
        self.current.text += data


def classes(element):
    return element.attrs.get("class", "").split()


class CommittedDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(INDEX, encoding="utf-8") as f:
            cls.text = f.read()
        cls.tree = Tree(cls.text)
        cls.html = next(e for e in cls.tree.root.children if e.tag == "html")
        cls.head, cls.body = [e for e in cls.html.children if e.tag in ("head", "body")]

    def test_is_up_to_date_with_the_generator_and_its_data(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "index.html")
            self.assertEqual(make_index_html.main(["--out", out]), 0)
            with open(out, encoding="utf-8") as f:
                fresh = f.read()
        self.assertTrue(fresh == self.text,
                        "page/index.html is stale: run tools/page_html/make_index_html.py")

    def test_standards_mode_document_in_english(self):
        self.assertTrue(self.text.startswith("<!DOCTYPE html>"))
        self.assertEqual(self.html.attrs, {"lang": "en"})

    def test_head_in_order_with_absolute_paths(self):
        got = [(e.tag, e.attrs, e.text) for e in self.head.children]
        # Between main.js and history.js: every other script of page/js, once.
        srcs = [e.attrs.get("src") for e in self.head.children if e.tag == "script"]
        modules = srcs[srcs.index("/js/main.js") + 1:-1] if "/js/main.js" in srcs else []
        self.assertEqual(sorted(modules), sorted("/js/" + name for name in os.listdir(os.path.join(ROOT, "page", "js"))
                                                 if name.endswith(".js") and name not in ("main.js", "history.js")))
        script = lambda src: ("script", {"src": src}, "")  # noqa: E731
        self.assertEqual(got, [
            ("meta", {"charset": "UTF-8"}, ""),
            ("title", {}, "Solmerand Zezuzi - history"),
            ("link", {"rel": "stylesheet", "href": "/css/lib/simplebar.css"}, ""),
            ("link", {"rel": "stylesheet", "href": "/css/index.css"}, ""),
            ("link", {"rel": "shortcut icon", "href": "/favicon.ico"}, ""),
            script("/js/libs/jquery-3.7.0.min.js"),
            script("/js/libs/mobile-detect.js"),
            script("/js/libs/simplebar.min.js"),
            script("/js/main.js"),
            *[script(src) for src in modules],
            script("/js/history.js"),
        ])

    def test_body_elements_in_order(self):
        def shape(e):
            return (e.tag, e.attrs.get("id"), " ".join(classes(e)), [shape(c) for c in e.children])
        day_buttons = [("div", None, "button_game deck_button", [])] * 10
        self.assertEqual([shape(e) for e in self.body.children], [
            ("div", None, "crew_img", [("div", None, "crew_img_left", []), ("div", None, "crew_img_center", []),
                                        ("div", None, "crew_img_right", [])]),
            ("div", None, "content_list crew_list crew_list_top_border", []),
            ("div", None, "content_list crew_list registration_block", [
                ("div", None, "crew_list_border_left", []),
                ("div", None, "players_list", [
                    ("div", "day_buttons", "", day_buttons),
                    ("table", None, "register_table", [
                        ("tr", None, "", [("td", None, "", []), ("td", None, "", [shape(self.body.by_id("location"))])]),
                        ("tr", None, "", [("td", None, "", []), ("td", None, "count_cell", [
                            shape(self.body.by_id("player")), ("span", "line_count", "page_count", [])])]),
                        ("tr", None, "", [("td", None, "", [("label", None, "", [])]), ("td", None, "count_cell", [
                            ("input", "search", "", []), ("span", "search_total", "page_count", [])])]),
                    ]),
                    ("hr", None, "", []),
                    ("div", "history_chat", "", []),
                ]),
                ("div", None, "crew_list_border_right", []),
            ]),
            ("div", None, "content_list crew_list crew_list_bottom_border", []),
            ("div", "error", "", [("div", "error_text", "", [])]),
            ("div", "error_close", "", []),
        ])

    def test_static_texts(self):
        cases = [
            ([b.attrs["data-day"] for b in self.body.by_id("day_buttons").children], [str(d) for d in range(12, 22)]),
            ([b.text for b in self.body.by_id("day_buttons").children], [f"{d} of Nov." for d in range(12, 22)]),
            ([td.text for td in self.body.find_all(lambda e: e.tag == "td") if td.text], ["In location:", "From player:"]),
            ([(e.attrs, e.text) for e in self.body.find_all(lambda e: e.tag == "label")], [({"for": "search"}, "Search:")]),
            (self.body.by_id("history_chat").text, "Loading..."),
        ]
        for got, expected in cases:
            self.assertEqual(got, expected)
        for ident in ("error_text", "error_close"):
            self.assertEqual(self.body.by_id(ident).text, "", ident)
        for empty in self.body.find_all(lambda e: any(c.startswith(("crew_img_", "crew_list_border")) or
                                                       c.endswith("_border") for c in classes(e))):
            self.assertEqual((empty.text, empty.children), ("", []), classes(empty))

    def test_day_buttons_are_toggle_buttons_with_day_12_pressed(self):
        buttons = self.body.by_id("day_buttons").children
        self.assertEqual([(b.attrs["role"], b.attrs["tabindex"]) for b in buttons], [("button", "0")] * 10)
        self.assertEqual([b.attrs["aria-pressed"] for b in buttons], ["true"] + ["false"] * 9)

    def test_search_field_and_counts(self):
        field = self.body.by_id("search")
        self.assertEqual((field.attrs["type"], field.attrs["aria-describedby"]), ("text", "search_total"))
        for ident in ("line_count", "search_total"):
            element = self.body.by_id(ident)
            self.assertEqual((element.attrs.get("aria-live"), element.text), ("polite", ""), ident)

    def options(self, ident):
        return [(o.attrs["value"], o.text) for o in self.body.by_id(ident).children]

    def test_location_filter_lists_every_place_by_id(self):
        options = self.options("location")
        self.assertEqual(options[0], ("0", "-"))
        ids = [int(v) for v, _ in options[1:]]
        self.assertEqual(ids, [i for i in range(1, 157) if i != 45] + [3000, 3001])
        with open(os.path.join(ROOT, "page", "json", "translate.json"), encoding="utf-8") as f:
            translation = json.load(f)
        self.assertEqual([t for _, t in options[1:]], [translation[f"LOCATION_{i}"] for i in ids])
        labels = dict(options)
        for ident, text in (("7", "Berth №45"), ("42", "Children's room"), ("3000", "HMS Heroic"),
                            ("3001", "Heaven")):
            self.assertEqual(labels[ident], text)

    def test_player_filter_lists_the_player_list(self):
        options = self.options("player")
        self.assertEqual(options[0], ("0", "-"))
        with open(os.path.join(ROOT, "tools", "data", "players.tsv"), encoding="utf-8") as f:
            rows = [tuple(line.rstrip("\n").split("\t", 1)) for line in f if line.strip()]
        self.assertEqual(len(rows), 284)
        self.assertEqual(options[1:], rows)
        self.assertEqual([int(v) for v, _ in options[1:]], sorted(int(v) for v, _ in options[1:]))

    def test_no_option_is_marked_selected(self):
        # The first option, "-", is the selected one because it comes first.
        for ident in ("location", "player"):
            self.assertFalse([o for o in self.body.by_id(ident).children if "selected" in o.attrs], ident)


class GeneratorInput(unittest.TestCase):
    """The generator on small hand-made inputs."""

    def generate(self, locations, translation, players):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "page", "json"))
            os.makedirs(os.path.join(root, "tools", "data"))
            with open(os.path.join(root, "page", "json", "locations.json"), "w", encoding="utf-8") as f:
                json.dump(locations, f)
            with open(os.path.join(root, "page", "json", "translate.json"), "w", encoding="utf-8") as f:
                json.dump(translation, f, ensure_ascii=False)
            with open(os.path.join(root, "tools", "data", "players.tsv"), "w", encoding="utf-8") as f:
                f.write(players)
            out = os.path.join(root, "out.html")
            status = make_index_html.main(["--root", root, "--out", out])
            if status:
                return None
            with open(out, encoding="utf-8") as f:
                return Tree(f.read())

    PLACES = [{"id": "2", "name": "LOCATION_2"}, {"id": "1", "name": "LOCATION_1"},
              {"id": 1001, "name": "CABIN_1"}, {"id": 2001, "name": "14C"}]
    TEXTS = {"LOCATION_1": "Fish & <Chips>", "LOCATION_2": "Berth №1", "CABIN_1": "Captain"}

    def test_texts_are_escaped_and_only_places_get_options(self):
        tree = self.generate(self.PLACES, self.TEXTS, '3\tAnna "Ann" <b>&amp;</b>\n10\t  Ivan  Жуков\n')
        self.assertIsNotNone(tree)
        places = [(o.attrs["value"], o.text) for o in tree.root.by_id("location").children]
        players = [(o.attrs["value"], o.text) for o in tree.root.by_id("player").children]
        self.assertEqual(places, [("0", "-"), ("1", "Fish & <Chips>"), ("2", "Berth №1")])
        self.assertEqual(players, [("0", "-"), ("3", 'Anna "Ann" <b>&amp;</b>'), ("10", "  Ivan  Жуков")])

    def test_bad_input_is_refused(self):
        cases = [
            ("players out of order", self.PLACES, self.TEXTS, "5\tA\n4\tB\n"),
            ("player id repeated", self.PLACES, self.TEXTS, "5\tA\n5\tB\n"),
            ("player row without a tab", self.PLACES, self.TEXTS, "5 A\n"),
            ("player id not a number", self.PLACES, self.TEXTS, "x\tA\n"),
            ("place without a text", self.PLACES + [{"id": "3", "name": "LOCATION_3"}], self.TEXTS, "1\tA\n"),
            ("place id repeated", self.PLACES + [{"id": "1", "name": "LOCATION_1"}], self.TEXTS, "1\tA\n"),
        ]
        for name, places, texts, players in cases:
            with self.subTest(name):
                self.assertIsNone(self.generate(places, texts, players))


if __name__ == "__main__":
    unittest.main(verbosity=2)
