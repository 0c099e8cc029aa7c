#!/usr/bin/python3
"""Reads back the Windows executable's headers and resources with pefile and
checks them against what the program promises: the icon group and its images
(compared with shell/icons/icon.ico, made by tools/icons/draw_icons.py), the
version block, the manifest, the package-kind marker, the subsystem, the
stack reserve, the DLL characteristics and that only system DLLs are imported.

usage: check_pe.py EXE ICON_FILE
"""
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

EXE = None
ICON_FILE = None

RT_ICON = pefile.RESOURCE_TYPE["RT_ICON"]
RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_GROUP_ICON"]
RT_VERSION = pefile.RESOURCE_TYPE["RT_VERSION"]
RT_MANIFEST = pefile.RESOURCE_TYPE["RT_MANIFEST"]

# DLLs that every supported Windows (10 and later) ships in its system folder.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "bcryptprimitives.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "dwmapi.dll", "gdi32.dll", "gdiplus.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll",
    "ole32.dll", "oleacc.dll", "oleaut32.dll", "rpcrt4.dll", "secur32.dll", "shcore.dll", "shell32.dll",
    "shlwapi.dll", "ucrtbase.dll", "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll",
    "windowscodecs.dll", "winmm.dll", "ws2_32.dll",
}


def resources(pe, type_id):
    """{(id, language): bytes} of one resource type."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != type_id:
            continue
        for name in entry.directory.entries:
            for lang in name.directory.entries:
                rva, size = lang.data.struct.OffsetToData, lang.data.struct.Size
                found[(name.id, lang.id)] = pe.get_data(rva, size)
    return found


def ico_images(path):
    """The images of an ICO file in directory order: (width, height, bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((w or 256, h or 256, data[offset:offset + size]))
    return images


def png_size(png):
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG image"
    return struct.unpack(">II", png[16:24])


class ExecutableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_icon_group_32512_lists_the_six_png_images_in_order(self):
        groups = resources(self.pe, RT_GROUP_ICON)
        self.assertEqual(list(groups), [(32512, 1033)])
        group = groups[(32512, 1033)]
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((kind, count), (1, 6))
        icons = resources(self.pe, RT_ICON)
        expected = ico_images(ICON_FILE)
        sizes = []
        for i in range(count):
            w, h, _, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            image = icons[(icon_id, 1033)]
            self.assertEqual(len(image), size)
            self.assertEqual((planes, bits), (1, 32))
            self.assertEqual(png_size(image), (w or 256, h or 256))
            self.assertEqual(image, expected[i][2], "image %d differs from the icon file" % i)
            self.assertEqual(image[25], 6, "colour type RGBA")
            sizes.append(w or 256)
        self.assertEqual(sizes, [32, 16, 24, 48, 64, 256])

    def test_version_block(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00000001, 0x00000000))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00000001, 0x00000000))
        self.assertEqual(fixed.FileOS, 0x00040004)  # VOS_NT_WINDOWS32
        self.assertEqual(fixed.FileType, 0x1)  # VFT_APP
        strings, translations = {}, []
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    self.assertEqual(table.LangID, b"000004b0")
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
            elif info.Key == b"VarFileInfo":
                for var in info.Var:
                    translations.append(var.entry[b"Translation"])
        self.assertEqual(strings, {
            "CompanyName": "solmerand-voyage",
            "FileDescription": "solmerand_vuvezo_history_offline",
            "FileVersion": "0.1.0",
            "ProductName": "solmerand_vuvezo_history_offline",
            "ProductVersion": "0.1.0",
        })
        self.assertEqual([t.decode() if isinstance(t, bytes) else t for t in translations], ["0x0000 0x04b0"])

    def test_manifest_has_one_dependency_on_common_controls_6(self):
        manifests = resources(self.pe, RT_MANIFEST)
        self.assertEqual([key[0] for key in manifests], [1])
        root = ElementTree.fromstring(next(iter(manifests.values())))
        ns = "{urn:schemas-microsoft-com:asm.v1}"
        identities = root.findall("%sdependency/%sdependentAssembly/%sassemblyIdentity" % (ns, ns, ns))
        self.assertEqual(len(identities), 1)
        self.assertEqual(identities[0].attrib, {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})
        # No execution level and no DPI awareness entry: only the dependency.
        self.assertEqual([child.tag for child in root], [ns + "dependency"])

    def test_package_kind_marker_refers_to_nss(self):
        sections = [s for s in self.pe.sections if s.Name.rstrip(b"\0") == b".pkgkind"]
        self.assertEqual(len(sections), 1)
        marker = sections[0]
        self.assertEqual(marker.Misc_VirtualSize, 16)
        address, length = struct.unpack("<QQ", marker.get_data()[:16])
        self.assertEqual(length, 3)
        rva = address - self.pe.OPTIONAL_HEADER.ImageBase
        self.assertEqual(self.pe.get_data(rva, 3), b"NSS")

    def test_headers(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(header.Subsystem, 2)  # IMAGE_SUBSYSTEM_WINDOWS_GUI
        self.assertEqual(header.SizeOfStackReserve, 1024 * 1024)
        wanted = {
            "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA": 0x0020,
            "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE": 0x0040,
            "IMAGE_DLLCHARACTERISTICS_NX_COMPAT": 0x0100,
            "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE": 0x8000,
        }
        for name, bit in wanted.items():
            self.assertTrue(header.DllCharacteristics & bit, name)
        # Relocations kept, so the image can really be moved.
        self.assertFalse(self.pe.FILE_HEADER.Characteristics & 0x0001, "relocations stripped")

    def test_imports_only_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(imported)
        foreign = sorted(name for name in imported
                         if name not in SYSTEM_DLLS and not name.startswith(("api-ms-win-", "ext-ms-win-")))
        self.assertEqual(foreign, [], "DLLs that Windows does not ship")


if __name__ == "__main__":
    EXE, ICON_FILE = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"])
