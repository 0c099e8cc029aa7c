#!/usr/bin/python3
"""The Windows installer: first the package as it is (read with msitools'
msiinfo: a per-user package that needs no elevation, holding the stripped
program and nothing of its debug information, which stays in the build tree
beside it), then under Wine in a prefix made fresh for this test alone (a
temporary folder): installed with `msiexec /i PACKAGE /qn` as a user without
administrator rights would, it puts the stripped program into the user's
programs folder, a Start menu shortcut with the program's icon and an
"Installed apps" entry (name, version, publisher, icon); the installed
program starts (Wine has no WebView2 runtime: the runtime-missing dialog,
status 101 after OK); a newer package with the same upgrade code replaces
it; `msiexec /x ... /qn` leaves no file and no registry key of it behind.

usage: installer_test.py PACKAGE_MSI PROGRAM_EXE WINDOW_TEXTS_EXE INSTALLER_WXS ICON_FILE
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pefile  # noqa: E402
from wine_prefix import create, remove, run_wine, stop_server, wine_environment  # noqa: E402

PREFIX = PACKAGE = PROGRAM = WINDOW_TEXTS = SOURCE = ICON = None
NAME = "Solmerand Zezuzi - History 2024"
PUBLISHER = "solmerand-voyage"
EXE = "solmerand_vuvezo_history_offline.exe"
FOLDER = "Solmerand Zezuzi History 2024"
UNINSTALL_KEYS = [r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                  r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"]
# Where Windows Installer keeps what it knows of a user's products (the
# product's icon among it), and the program's own key.
PRODUCTS_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Installer\Products"
OWN_KEY = r"HKEY_CURRENT_USER\Software\solmerand-voyage"
# Wine's own scratch folders, which change with any program run.
SCRATCH = re.compile(r"(^|/)(windows/temp|users/[^/]+/(Temp|AppData/Local/Temp))(/|$)", re.IGNORECASE)


def profile_folder(kind):
    found = [p for p in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", kind))
             if os.sep + "Public" + os.sep not in p]
    assert found, "no user profile in the prefix"
    return found[0]


def files_in_prefix():
    """The prefix's files, and its folders that bear the program's or the
    publisher's name (the system's own folders, such as the Installer's,
    come into being in a fresh prefix with the first use)."""
    root = os.path.join(PREFIX, "drive_c")
    found = set()
    for folder, dirs, files in os.walk(root):
        ours = [d for d in dirs if "solmerand" in d.lower()]
        for name in files + ours:
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if not SCRATCH.search(path):
                found.add(path)
    return found


def registry_tree(key):
    """{subkey: {name: value}} of `key` and everything under it ({} when it does not exist)."""
    status, out, _ = run_wine(PREFIX, ["reg", "query", key, "/s"])
    tree, current = {}, None
    if status != 0:
        return tree
    for line in out.splitlines():
        if line.startswith("HKEY_"):
            current = tree.setdefault(line.strip(), {})
        elif current is not None and line.startswith("    "):
            parts = re.split(r"\s{4}", line.strip(), maxsplit=2)
            if len(parts) >= 2:
                current[parts[0]] = parts[2] if len(parts) > 2 else ""
    return tree


def section_names(pe):
    """The section names, the long ones ("/N") read from the COFF string table."""
    table = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    names = []
    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/") and name[1:].isdigit() and pe.FILE_HEADER.PointerToSymbolTable:
            start = table + int(name[1:])
            name = pe.__data__[start:pe.__data__.find(b"\0", start)].decode("ascii", "replace")
        names.append(name)
    return names


def installed_entries():
    """The "Installed apps" entries of the program: {key: values}."""
    entries = {}
    for root in UNINSTALL_KEYS:
        for key, values in registry_tree(root).items():
            if values.get("DisplayName") == NAME:
                entries[key] = values
    return entries


def unix_path(windows_path):
    status, out, _ = run_wine(PREFIX, ["winepath", "-u", windows_path])
    assert status == 0, windows_path
    return out.strip()


def msi_table(name):
    """The rows of a table of the package, as {column: text} (msiinfo export:
    column names, column types, the table's name and keys, then the rows)."""
    out = subprocess.run(["msiinfo", "export", PACKAGE, name], check=True, capture_output=True, text=True).stdout
    lines = out.split("\r\n") if "\r\n" in out else out.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def msi_stream(name):
    return subprocess.run(["msiinfo", "extract", PACKAGE, name], check=True, capture_output=True).stdout


def summary_information():
    """The package's summary information stream (an OLE property set): {property id: value}."""
    data = msi_stream("\x05SummaryInformation")
    section = struct.unpack_from("<I", data, 44)[0]  # the first section's offset, after its format id
    count = struct.unpack_from("<I", data, section + 4)[0]
    values = {}
    for i in range(count):
        pid, offset = struct.unpack_from("<II", data, section + 8 + 8 * i)
        kind = struct.unpack_from("<I", data, section + offset)[0]
        at = section + offset + 4
        if kind == 2:  # VT_I2
            values[pid] = struct.unpack_from("<h", data, at)[0]
        elif kind == 3:  # VT_I4
            values[pid] = struct.unpack_from("<i", data, at)[0]
        elif kind == 0x1E:  # VT_LPSTR: length with the final NUL, then the text
            length = struct.unpack_from("<I", data, at)[0]
            values[pid] = data[at + 4:at + 4 + length].rstrip(b"\0").decode("cp1252")
    return values


def cabinet_files(cabinet):
    """{name: size} of the files in a cabinet (its CFFILE entries)."""
    assert cabinet[:4] == b"MSCF", "no cabinet"
    first_file = struct.unpack_from("<I", cabinet, 16)[0]
    count = struct.unpack_from("<H", cabinet, 28)[0]
    files, at = {}, first_file
    for _ in range(count):
        size = struct.unpack_from("<I", cabinet, at)[0]
        end = cabinet.index(b"\0", at + 16)
        files[cabinet[at + 16:end].decode("latin-1")] = size
        at = end + 1
    return files


# Summary information properties and the Word Count bits that matter here.
PID_TEMPLATE, PID_PAGECOUNT, PID_WORDCOUNT, PID_SECURITY = 7, 14, 15, 19
WORDCOUNT_COMPRESSED, WORDCOUNT_ADMIN_IMAGE, WORDCOUNT_NO_ELEVATION = 2, 4, 8
# Registry table roots: -1 follows ALLUSERS, 1 is HKEY_CURRENT_USER.
ROOT_CURRENT_USER = "1"


class PackageTest(unittest.TestCase):
    """The package as wixl made it, read without Wine."""

    def test_per_user_without_elevation(self):
        info = summary_information()
        # Windows Installer asks for no elevation: Word Count bit 8 (and the
        # files are compressed, in the embedded cabinet, not beside it).
        self.assertTrue(info[PID_WORDCOUNT] & WORDCOUNT_NO_ELEVATION, info[PID_WORDCOUNT])
        self.assertTrue(info[PID_WORDCOUNT] & WORDCOUNT_COMPRESSED, info[PID_WORDCOUNT])
        self.assertFalse(info[PID_WORDCOUNT] & WORDCOUNT_ADMIN_IMAGE, info[PID_WORDCOUNT])
        self.assertEqual(info[PID_TEMPLATE], "x64;1033")
        self.assertGreaterEqual(info[PID_PAGECOUNT], 500)
        # Per user: ALLUSERS unset (or 2 with MSIINSTALLPERUSER 1, which also installs per user).
        properties = {row["Property"]: row["Value"] for row in msi_table("Property")}
        allusers = properties.get("ALLUSERS", "")
        self.assertIn(allusers, ("", "2"), properties)
        if allusers == "2":
            self.assertEqual(properties.get("MSIINSTALLPERUSER"), "1", properties)
        # Nothing goes into the machine's registry, nothing is run as the system.
        roots = sorted({row["Root"] for row in msi_table("Registry")})
        self.assertEqual(roots, [ROOT_CURRENT_USER])
        self.assertEqual(msi_table("CustomAction"), [])
        self.assertEqual(msi_table("ServiceInstall"), [])
        # The program's folder lies in the user's own local application data.
        directories = {row["Directory"]: row for row in msi_table("Directory")}
        folder, chain = "INSTALLFOLDER", []
        while folder and folder != "TARGETDIR":
            chain.append(folder)
            folder = directories[folder]["Directory_Parent"]
        self.assertEqual(chain[-1], "LocalAppDataFolder", chain)

    def test_stripped_program_only(self):
        # The package holds one file, the stripped program as built.
        files = msi_table("File")
        self.assertEqual([(f["FileName"], int(f["FileSize"])) for f in files], [(EXE, os.path.getsize(PROGRAM))])
        cabinet = cabinet_files(msi_stream("program.cab"))
        self.assertEqual(list(cabinet.values()), [os.path.getsize(PROGRAM)], cabinet)
        self.assertFalse([name for name in cabinet if name.lower().endswith(".debug")], cabinet)
        pe = pefile.PE(PROGRAM, fast_load=True)
        sections = section_names(pe)
        self.assertFalse([s for s in sections if s.startswith(".debug")], sections)
        self.assertFalse(pe.FILE_HEADER.NumberOfSymbols, "symbol table left in the program")

    def test_debug_information_beside_the_program(self):
        # The build tree keeps the debug information beside the program, and
        # the program's debug link names that file with its CRC-32.
        debug = PROGRAM + ".debug"
        self.assertTrue(os.path.isfile(debug), debug)
        debug_sections = section_names(pefile.PE(debug, fast_load=True))
        self.assertIn(".debug_info", debug_sections)
        self.assertIn(".debug_line", debug_sections)
        pe = pefile.PE(PROGRAM, fast_load=True)
        links = [s for s, name in zip(pe.sections, section_names(pe)) if name == ".gnu_debuglink"]
        self.assertEqual(len(links), 1, "no link to the debug information kept in the build tree")
        link = links[0].get_data()
        name = link[:link.index(b"\0")].decode("ascii")
        self.assertEqual(name, os.path.basename(debug))
        crc_at = (len(name) + 1 + 3) // 4 * 4
        with open(debug, "rb") as f:
            self.assertEqual(struct.unpack_from("<I", link, crc_at)[0], zlib.crc32(f.read()))
        self.assertGreater(os.path.getsize(debug), os.path.getsize(PROGRAM), "the debug information is the bulk")


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A prefix of this test's own, made fresh, so that nothing another
        # test left in the shared one (a registered runtime, files) counts.
        global PREFIX
        PREFIX = tempfile.mkdtemp(prefix="installer-wine-prefix-")
        create(PREFIX)

    @classmethod
    def tearDownClass(cls):
        stop_server(PREFIX)
        remove(PREFIX)

    def msiexec(self, *args):
        status, out, err = run_wine(PREFIX, ["msiexec", *args], timeout=300)
        self.assertEqual(status, 0, "msiexec %s: %s %s" % (" ".join(args), out, err))

    def test_install_start_upgrade_uninstall(self):
        files_before = files_in_prefix()
        programs = os.path.join(profile_folder(os.path.join("AppData", "Local")), "Programs")
        programs_before = os.path.isdir(programs)
        self.assertEqual(installed_entries(), {})

        self.msiexec("/i", self.windows(PACKAGE), "/qn")
        # A failure below leaves the next run's prefix as this one found it.
        self.addCleanup(run_wine, PREFIX, ["msiexec", "/x", self.windows(PACKAGE), "/qn"], None, 300)

        # The stripped program in the user's own programs folder.
        program = os.path.join(programs, FOLDER, EXE)
        self.assertTrue(os.path.isfile(program), program)
        with open(program, "rb") as installed, open(PROGRAM, "rb") as built:
            self.assertEqual(installed.read(), built.read(), "the installed program is the built one")
        pe = pefile.PE(program, fast_load=True)
        sections = section_names(pe)
        self.assertFalse([s for s in sections if s.startswith(".debug")], sections)
        self.assertFalse(pe.FILE_HEADER.NumberOfSymbols, "symbol table shipped")
        self.assertIn(".gnu_debuglink", sections, "no link to the debug information kept in the build tree")

        # The "Installed apps" entry.
        entries = installed_entries()
        self.assertEqual(len(entries), 1, entries)
        entry = next(iter(entries.values()))
        self.assertEqual(entry.get("DisplayVersion"), "0.1.0")
        self.assertEqual(entry.get("Publisher"), PUBLISHER)
        self.assertIn("MsiExec.exe /X{", entry.get("UninstallString", ""))
        with open(ICON, "rb") as f:
            icon = f.read()
        product_icons = [v["ProductIcon"] for v in registry_tree(PRODUCTS_KEY).values()
                         if v.get("ProductName") == NAME and "ProductIcon" in v]
        self.assertEqual(len(product_icons), 1, "the entry's icon")
        with open(unix_path(product_icons[0]), "rb") as f:
            self.assertEqual(f.read(), icon, "the entry's icon is the program's")

        # The Start menu shortcut: to the program, with the program's icon.
        shortcut = os.path.join(profile_folder(os.path.join("AppData", "Roaming")), "Microsoft", "Windows",
                                "Start Menu", "Programs", NAME + ".lnk")
        self.assertTrue(os.path.isfile(shortcut), shortcut)
        with open(shortcut, "rb") as f:
            link = f.read()
        self.assertTrue(self.mentions(link, EXE), "the shortcut does not lead to the program")
        self.assertTrue(self.mentions(link, product_icons[0]), "the shortcut's icon is not the program's")

        # The installed program starts: without a WebView2 runtime, its dialog.
        env = wine_environment(PREFIX)
        with tempfile.TemporaryFile() as err:
            started = subprocess.Popen(["wine", program], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=err)
            try:
                shown, out, _ = run_wine(PREFIX, [WINDOW_TEXTS, "Error", "90", "--press-ok"])
                self.assertEqual(shown, 0, "the installed program showed no runtime-missing dialog")
                self.assertIn("Could not find the WebView2 Runtime.", out)
                self.assertEqual(started.wait(timeout=60), 101)
            finally:
                if started.poll() is None:
                    started.kill()

        # A newer package with the same upgrade code replaces this one.
        with tempfile.TemporaryDirectory(dir=PREFIX) as newer:
            shutil.copy(PROGRAM, os.path.join(newer, EXE))
            shutil.copy(ICON, os.path.join(newer, "icon.ico"))
            subprocess.run(["wixl", "-a", "x64", "-D", "Version=0.1.1", "-D", "ProgramFile=" + EXE,
                            "-D", "IconFile=icon.ico", "-o", "newer.msi", SOURCE], cwd=newer, check=True,
                           stderr=subprocess.DEVNULL)
            self.msiexec("/i", self.windows(os.path.join(newer, "newer.msi")), "/qn")
            entries = installed_entries()
            self.assertEqual([e.get("DisplayVersion") for e in entries.values()], ["0.1.1"], entries)
            self.msiexec("/x", self.windows(os.path.join(newer, "newer.msi")), "/qn")

        # Nothing of it is left.
        self.assertEqual(installed_entries(), {})
        self.assertEqual(registry_tree(OWN_KEY), {})
        self.assertEqual([k for k, v in registry_tree(PRODUCTS_KEY).items() if v.get("ProductName") == NAME], [])
        self.assertEqual(sorted(files_in_prefix() - files_before), [], "left behind after the uninstall")
        self.assertEqual(os.path.isdir(programs), programs_before, "the user's programs folder")

    @staticmethod
    def windows(path):
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    @staticmethod
    def mentions(data, text):
        lowered = data.lower()
        return text.lower().encode("utf-16-le") in lowered or text.lower().encode("latin-1", "replace") in lowered


if __name__ == "__main__":
    PACKAGE, PROGRAM, WINDOW_TEXTS, SOURCE, ICON = (os.path.abspath(a) for a in sys.argv[1:6])
    unittest.main(argv=[sys.argv[0], "-v"])
