#!/usr/bin/env python3
"""What the Debian package holds, read from the .deb file itself.

usage: deb_contents_test.py PACKAGE_FILE SOURCE_DIR
"""
import configparser
import os
import re
import subprocess
import sys
import tempfile
import unittest

DEB = None
SOURCE = None
PACKAGE = "solmerand-vuvezo-history-offline"
PROGRAM = "usr/bin/solmerand_vuvezo_history_offline"
APP_ID = "org.solmerand.history"

EXPECTED_FILES = {
    PROGRAM,
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/icons/hicolor/32x32/apps/{APP_ID}.png",
    f"usr/share/icons/hicolor/128x128/apps/{APP_ID}.png",
    f"usr/share/icons/hicolor/256x256/apps/{APP_ID}.png",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    "usr/share/man/man1/solmerand_vuvezo_history_offline.1.gz",
    f"usr/share/doc/{PACKAGE}/copyright",
    f"usr/share/doc/{PACKAGE}/changelog.gz",
}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def field(name):
    return run("dpkg-deb", "--field", DEB, name).strip()


def depends_names():
    """Package names in Depends (alternatives included), versions dropped."""
    names = []
    for relation in field("Depends").split(","):
        for alternative in relation.split("|"):
            names.append(re.sub(r"[\s(:].*", "", alternative.strip()))
    return names


def copyright_paragraphs(text):
    """The copyright file as a list of paragraphs {field: value}."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t"):
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.TemporaryDirectory()
        run("dpkg-deb", "--extract", DEB, cls.tree.name)
        listing = run("dpkg-deb", "--contents", DEB)
        # mode owner/group size date time ./path
        cls.entries = [line.split(None, 5) for line in listing.splitlines()]

    @classmethod
    def tearDownClass(cls):
        cls.tree.cleanup()

    def path(self, relative):
        return os.path.join(self.tree.name, relative)

    def test_name_version_and_architecture_follow_debian_rules(self):
        self.assertEqual(field("Package"), PACKAGE)
        self.assertEqual(field("Version"), "0.1.0")
        arch = run("dpkg", "--print-architecture").strip()
        self.assertEqual(field("Architecture"), arch)
        self.assertEqual(os.path.basename(DEB), f"{PACKAGE}_0.1.0_{arch}.deb")

    def test_holds_exactly_the_installed_program_files_owned_by_root(self):
        files = set()
        for mode, owner, _size, _date, _time, path in self.entries:
            path = path[2:].rstrip("/")
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("-"):
                files.add(path)
                expected = "-rwxr-xr-x" if path == PROGRAM else "-rw-r--r--"
            else:
                expected = "drwxr-xr-x"
            self.assertEqual(mode, expected, path)
        self.assertEqual(files, EXPECTED_FILES)

    def test_dependencies_are_the_libraries_the_program_links(self):
        names = depends_names()
        for library in ("libc6", "libstdc++6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libbrotli1"):
            self.assertIn(library, names)
        self.assertFalse([n for n in names if n.endswith("-dev")], "no build-only package")
        # Every dependency is a package this machine has, so the package installs here.
        for name in names:
            status = subprocess.run(["dpkg-query", "-W", "-f", "${Status}", name], capture_output=True, text=True)
            self.assertEqual(status.stdout, "install ok installed", name)

    def test_font_package_is_a_dependency_only_when_the_font_is_not_inside_the_program(self):
        with open(os.path.join(SOURCE, "tools", "bundler", "extra_files.txt")) as f:
            font_bundled = any(line.split()[0].startswith("/fonts/") for line in f if line.strip()[:1] == "/")
        self.assertEqual("fonts-comfortaa" in depends_names(), not font_bundled)

    def test_program_is_stripped_and_finds_its_libraries_without_a_search_path(self):
        self.assertIn(", stripped", run("file", self.path(PROGRAM)))
        dynamic = run("readelf", "--dynamic", self.path(PROGRAM))
        self.assertNotRegex(dynamic, r"\((RPATH|RUNPATH)\)")

    def test_menu_entry_starts_the_packaged_program_with_a_packaged_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.path(f"usr/share/applications/{APP_ID}.desktop"))
        desktop = entry["Desktop Entry"]
        self.assertEqual("usr/bin/" + desktop["Exec"].split()[0], PROGRAM)
        self.assertEqual(desktop["Icon"], APP_ID)
        with open(self.path(f"usr/share/metainfo/{APP_ID}.metainfo.xml")) as f:
            metainfo = f.read()
        self.assertIn(f"<id>{APP_ID}</id>", metainfo)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', metainfo)
        self.assertIn(f"<name>{desktop['Name']}</name>", metainfo)

    def test_copyright_is_machine_readable_and_covers_every_bundled_third_party_file(self):
        with open(self.path(f"usr/share/doc/{PACKAGE}/copyright")) as f:
            paragraphs = copyright_paragraphs(f.read())
        header, rest = paragraphs[0], paragraphs[1:]
        self.assertEqual(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = [p for p in rest if "Files" in p]
        licence_texts = {p["License"].split("\n")[0] for p in rest if "Files" not in p}
        licence_texts |= {p["License"].split("\n")[0] for p in files if "\n" in p["License"]}
        self.assertEqual(files[0]["Files"], "*")
        for p in files:
            self.assertTrue(p.get("Copyright"), p["Files"])
            self.assertIn(p["License"].split("\n")[0], licence_texts, "licence text given")
        covered = {name for p in files for name in p["Files"].split()}
        with open(os.path.join(SOURCE, "tools", "bundler", "extra_files.txt")) as f:
            bundled = [line.split()[0] for line in f if line.startswith("/")]
        self.assertTrue(bundled)
        for request_path in bundled:
            self.assertIn("page" + request_path, covered, "a third-party file in the program needs its licence")


if __name__ == "__main__":
    DEB, SOURCE = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
