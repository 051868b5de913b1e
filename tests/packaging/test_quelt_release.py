"""The release's licence and security tools on a tiny made-up Qt record.

The fixture is a Qt prefix whose record says that Qt6Core.dll was built from
one Qt file (Qt's usual licence line) and zlib's crc32.c (no licence line,
covered by zlib's attribution), with one patch applied and one feature off;
and a program folder holding the program, that DLL and a MinGW run-time DLL
from a made-up Debian package.
"""

import io
import json
import lzma
import shutil
import tarfile
import tempfile
import unittest
from pathlib import Path
from unittest import mock

from quelt_release import bom, check, notices, triage, updates, validate
from quelt_release.model import (PROGRAM_COPYRIGHT, QtRecord, ReleaseError, chosen_licence,
                                 patch_cves, spdx_line)

ROOT = Path(__file__).resolve().parents[2]
QT_LICENCE = "LicenseRef-Qt-Commercial OR LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only"
PATCH = """Description: zlib: a negative length is refused
CVE: CVE-2026-27171
Origin: written for the test
 on two lines
Part: zlib 1.2.13

--- a/src/3rdparty/zlib/src/crc32.c
+++ b/src/3rdparty/zlib/src/crc32.c
@@ -1 +1 @@
-old
+new
"""


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
    return path


def debian_archive(series):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w") as archive:
        data = series.encode()
        info = tarfile.TarInfo("debian/patches/series")
        info.size = len(data)
        archive.addfile(info, io.BytesIO(data))
    return lzma.compress(raw.getvalue())


class Fixture(unittest.TestCase):
    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quelt-release-test."))
        self.addCleanup(shutil.rmtree, self.work)
        self.prefix = self.work / "qt"
        record = self.prefix / "share" / "quelt-provenance"
        write(record / "source" / "qt6-base_6.4.2+dfsg-10.dsc", "dsc\n")
        write(record / "source" / "qt6-base_6.4.2+dfsg.orig.tar.xz", "orig\n")
        (record / "source" / "qt6-base_6.4.2+dfsg-10.debian.tar.xz").write_bytes(
            debian_archive("# fixed upstream\ncve-2023-32763.diff\n"))
        write(record / "patches" / "0001-zlib.patch", PATCH)
        write(record / "patches" / "series", "0001-zlib.patch\n")
        write(record / "configure-options.txt", "-release\n-no-feature-xmlstreamreader\n")
        attributions = record / "attributions"
        for name in ("LGPL-3.0-only", "GPL-3.0-only", "BSD-3-Clause", "Qt-GPL-exception-1.0"):
            write(attributions / "LICENSES" / f"{name}.txt", f"The {name} text\n")
        write(attributions / "src/3rdparty/zlib/qt_attribution.json", json.dumps({
            "Id": "zlib", "Name": "Data Compression Library (zlib)", "Version": "1.2.13",
            "LicenseId": "Zlib", "LicenseFile": "LICENSE", "Copyright": "(C) 1995-2022 Gailly"}))
        write(attributions / "src/3rdparty/zlib/LICENSE", "zlib's licence\n")
        write(record / "built-from" / "bin" / "Qt6Core.dll.txt",
              "cmake/QtBuild.cmake\nsrc/corelib/qdataurl.cpp\nsrc/3rdparty/zlib/src/crc32.c\n")
        write(record / "tree/src/corelib/qdataurl.cpp",
              f"// Copyright (C) 2016 The Qt Company Ltd.\n// SPDX-License-Identifier: {QT_LICENCE}\n")
        write(record / "tree/src/3rdparty/zlib/src/crc32.c",
              "/* crc32.c */\nuLong ZEXPORT crc32(uLong crc, const Bytef *buf, uInt len);\n")
        self.record = QtRecord(self.prefix)

        self.deploy = self.work / "deploy"
        write(self.deploy / "quelt-pontszamitas.exe", "program")
        write(self.deploy / "Qt6Core.dll", "core")
        write(self.deploy / "libwinpthread-1.dll", "pthread")
        write(self.deploy / "translations" / "qtbase_hu.qm", "hu")
        self.doc = self.work / "doc"
        write(self.doc / "mingw-w64-x86-64-dev" / "copyright", "MinGW-w64's copyright file\n")
        write(self.doc / "qt6-translations-l10n" / "copyright", "The translations' copyright\n")
        self.origins = {
            "quelt-pontszamitas.exe": ("program", []),
            "Qt6Core.dll": (str(self.prefix / "bin" / "Qt6Core.dll"), []),
            "libwinpthread-1.dll": ("/usr/lib/libwinpthread-1.dll", []),
            "translations/qtbase_hu.qm": ("/usr/share/qt6/translations/qtbase_hu.qm", []),
        }
        self.licence = write(self.work / "LICENSE", f"MIT License\n\n{PROGRAM_COPYRIGHT}\n")

    @staticmethod
    def package_of(path):
        if path.endswith(".qm"):
            return {"package": "qt6-translations-l10n", "version": "6.4.2-1",
                    "source": "qt6-translations", "source_version": "6.4.2-1"}
        if "mingw" in path or "winpthread" in path:
            return {"package": "mingw-w64-x86-64-dev", "version": "10.0.0-3",
                    "source": "mingw-w64", "source_version": "10.0.0-3"}
        return None

    def notices(self):
        made = notices.Notices(self.deploy, self.record, self.licence, "1.0.0",
                               package_of=self.package_of, debian_doc=self.doc)
        for shipped, (origin, statics) in self.origins.items():
            made.trace(shipped, origin, statics)
        return made

    def write_notices(self, made=None):
        made = made or self.notices()
        made.write(self.work / "parts.json", self.work / "installer.txt")
        return json.loads((self.work / "parts.json").read_text(encoding="utf-8"))


class LicenceTest(Fixture):
    def test_each_file_belongs_to_its_parts_under_its_licence(self):
        listing = self.write_notices()
        files = listing["files"]
        self.assertEqual(files["Qt6Core.dll"]["parts"],
                         ["debian/mingw-w64-x86-64-dev", "qt6-base", "qt6-base/zlib"])
        self.assertEqual(files["quelt-pontszamitas.exe"]["parts"],
                         ["debian/mingw-w64-x86-64-dev", "quelt-pontszamitas"])
        # A licence text is under the licence it is, and belongs to the parts
        # whose text it is; the notices are the program's.
        self.assertEqual(files["licenses/LGPL-3.0-only.txt"],
                         {**files["licenses/LGPL-3.0-only.txt"], "licence": "LGPL-3.0-only",
                          "parts": ["qt6-base"]})
        self.assertEqual(files["licenses/qt6-base-zlib.txt"]["licence"], "Zlib")
        # An exception's text goes with the licence it is an exception to.
        self.assertEqual(files["licenses/Qt-GPL-exception-1.0.txt"]["licence"],
                         "GPL-3.0-only WITH Qt-GPL-exception-1.0")
        self.assertEqual(files["translations/qtbase_hu.qm"]["parts"],
                         ["debian/qt6-translations-l10n"])
        self.assertEqual(files["licenses/mingw-w64-x86-64-dev.copyright.txt"]["licence"],
                         listing["parts"]["debian/mingw-w64-x86-64-dev"]["licence"])
        self.assertEqual(files["THIRD-PARTY-NOTICES.txt"]["parts"], ["quelt-pontszamitas"])
        self.assertEqual(files["THIRD-PARTY-NOTICES.txt"]["licence"], "MIT")
        self.assertEqual(listing["parts"]["qt6-base"]["licence"], "LGPL-3.0-only")
        self.assertEqual(listing["qt"]["patches"], ["0001-zlib.patch"])
        notice = (self.deploy / "THIRD-PARTY-NOTICES.txt").read_text(encoding="utf-8")
        self.assertIn("  0001-zlib.patch", notice)
        self.assertIn("Licence:   Zlib", notice)

    def test_a_licence_named_without_its_text_fails(self):
        made = self.notices()
        # A Qt file under the BSD licence, whose text the record lacks.
        (self.record.attribution_root / "LICENSES" / "BSD-3-Clause.txt").unlink()
        made.qt_licences.add("BSD-3-Clause")
        made.qt_module_part()
        with self.assertRaisesRegex(ReleaseError, "BSD-3-Clause.txt is missing"):
            made.write(self.work / "parts.json", self.work / "installer.txt")
        # A part whose licence names a licence no text in the folder is.
        made = self.notices()
        made.parts["qt6-base"]["licence"] = "LGPL-3.0-only AND MPL-2.0"
        with self.assertRaisesRegex(ReleaseError, "qt6-base: the folder has no text of MPL-2.0"):
            made.write(self.work / "parts.json", self.work / "installer.txt")

    def test_shipped_files_of_no_part_fail(self):
        made = self.notices()
        write(self.deploy / "stray.dll", "stray")
        with self.assertRaisesRegex(ReleaseError, "belong to no part: stray.dll"):
            made.write(self.work / "parts.json", self.work / "installer.txt")
        with self.assertRaisesRegex(ReleaseError, "stray.dll: /elsewhere/stray.dll belongs to no"):
            made.trace("stray.dll", "/elsewhere/stray.dll", [])

    def test_a_qt_file_under_the_gpl_alone_fails(self):
        write(self.record.root / "tree/src/corelib/qdataurl.cpp",
              "// SPDX-License-Identifier: GPL-3.0-only\n")
        with self.assertRaisesRegex(ReleaseError, "under GPL-3.0-only"):
            self.notices()

    def test_licence_choices_and_lines(self):
        self.assertEqual(chosen_licence(QT_LICENCE), "LGPL-3.0-only")
        self.assertEqual(chosen_licence("FTL or GPL-2.0"), "FTL")
        with self.assertRaisesRegex(ReleaseError, "no licence this program can take"):
            chosen_licence("GPL-2.0-only OR GPL-3.0-only")
        path = write(self.work / "a.c", "/* SPDX-License-Identifier: BSD-3-Clause */\n")
        self.assertEqual(spdx_line(path), "BSD-3-Clause")
        with self.assertRaisesRegex(ReleaseError, "has no copy of"):
            spdx_line(self.work / "missing.c")

    def test_the_programs_copyright_is_its_licences(self):
        self.assertEqual((ROOT / "LICENSE").read_text(encoding="utf-8").splitlines()[2],
                         PROGRAM_COPYRIGHT)

    def test_a_record_that_is_missing_says_so(self):
        with self.assertRaisesRegex(ReleaseError, "built without its record"):
            QtRecord(self.work / "no-qt")


class TriageTest(Fixture):
    def triage(self, *entries):
        return triage.Triage({"identifiers": {}, "vulnerabilities": list(entries)}, self.record)

    def test_each_way_is_checked_against_the_record(self):
        made = self.triage()
        cases = [
            ({"id": "CVE-2026-27171", "patch": "0001-zlib.patch"}, "resolved", None),
            ({"id": "CVE-2023-32763", "debian_patch": "cve-2023-32763.diff"}, "resolved", None),
            ({"id": "CVE-1", "code": ["src/network", "src/3rdparty/zlib/contrib"]},
             "not_affected", "code_not_present"),
            ({"id": "CVE-2", "feature": "xmlstreamreader"}, "not_affected", "code_not_present"),
            ({"id": "CVE-8", "absent": {"file": "src/3rdparty/zlib/src/crc32.c",
                                        "name": "crc32_z"}}, "not_affected", "code_not_present"),
            ({"id": "CVE-3", "not_in_execute_path": "Never called."}, "not_affected",
             "code_not_reachable"),
            ({"id": "CVE-4", "in_triage": "Not read yet."}, "in_triage", None),
        ]
        for entry, state, justification in cases:
            with self.subTest(entry=entry):
                analysis = made.analysis(entry)
                self.assertEqual(analysis["state"], state)
                self.assertEqual(analysis.get("justification"), justification)

    def test_claims_the_record_does_not_bear_out_fail(self):
        made = self.triage()
        cases = [
            # A patch left out of the series the build applied.
            ({"id": "CVE-2026-27171", "patch": "0002-left-out.patch"}, "not among those"),
            ({"id": "CVE-2099-1", "patch": "0001-zlib.patch"}, "does not name it"),
            ({"id": "CVE-5", "debian_patch": "cve-2099-1.diff"}, "not in the series"),
            ({"id": "CVE-6", "code": ["src/3rdparty/zlib/src"]}, "src/3rdparty/zlib/src/crc32.c in bin/Qt6Core.dll"),
            ({"id": "CVE-7", "feature": "gif"}, "does not switch off"),
            ({"id": "CVE-9", "absent": {"file": "src/3rdparty/zlib/src/crc32.c",
                                        "name": "crc32"}}, "the file as compiled has it"),
        ]
        for entry, message in cases:
            with self.subTest(entry=entry), self.assertRaisesRegex(ReleaseError, message):
                made.analysis(entry)

    def test_the_data_file_holds_together(self):
        data = triage.load()
        series = (ROOT / "patches/qt6-base/series").read_text(encoding="utf-8").split()
        for entry in data["vulnerabilities"]:
            with self.subTest(flaw=entry["id"]):
                if "patch" in entry:
                    self.assertIn(entry["patch"], series)
                    text = (ROOT / "patches/qt6-base" / entry["patch"]).read_text(
                        encoding="utf-8", errors="replace")
                    self.assertIn(entry["id"], patch_cves(text))
                self.assertTrue(entry["part"] in data["identifiers"]
                                or entry["part"] == "qt6-base")
        for part_id, ids in data["identifiers"].items():
            with self.subTest(part=part_id):
                self.assertIn("cpe" if part_id == "qt6-base" else "purl", ids)
        # Every patch fixes something the data file lists, or says it has no CVE.
        listed = {entry.get("patch") for entry in data["vulnerabilities"]}
        for name in series:
            text = (ROOT / "patches/qt6-base" / name).read_text(encoding="utf-8",
                                                                errors="replace")
            with self.subTest(patch=name):
                self.assertTrue(name in listed or "CVE: none" in text)

    def test_a_bad_data_file_says_so_in_a_line(self):
        bad = write(self.work / "bad.json", json.dumps(
            {"identifiers": {}, "vulnerabilities": [{"id": "CVE-1", "part": "x", "source": "y"}]}))
        with self.assertRaisesRegex(ReleaseError, "CVE-1 needs a part, a source and one of"):
            triage.load(bad)
        with self.assertRaisesRegex(ReleaseError, "is missing"):
            triage.load(self.work / "none.json")


class BillOfMaterialsTest(Fixture):
    def test_parts_carry_identifiers_and_flaws_their_triage(self):
        listing = self.write_notices()
        data = {"identifiers": {
                    "qt6-base": {"cpe": "cpe:2.3:a:qt:qt:{version}:*:*:*:*:*:*:*"},
                    "qt6-base/zlib": {"cpe": "cpe:2.3:a:zlib:zlib:{version}:*:*:*:*:*:*:*",
                                      "purl": "pkg:github/madler/zlib@v{version}"}},
                "vulnerabilities": [{"id": "CVE-2026-27171", "part": "qt6-base/zlib",
                                     "source": "test", "patch": "0001-zlib.patch"}]}
        made = triage.Triage(data, self.record)
        release = self.work / "release"
        for name in ("a-windows-x64.zip", "a-windows-x64-setup.exe", "a.deb"):
            write(release / name, name)
        no_debian_package = mock.patch.object(bom, "deb_dependencies", lambda deb, distro: [])
        no_debian_package.start()
        self.addCleanup(no_debian_package.stop)
        document = bom.bill_of_materials(listing, made, "1.0.0", release / "a-windows-x64.zip",
                                         release / "a-windows-x64-setup.exe", release / "a.deb",
                                         [], 0, "debian-12")
        self.assertEqual(validate.errors(document), [])
        parts = {c["bom-ref"]: c for c in document["components"]}
        self.assertEqual(parts["part:qt6-base/zlib"]["cpe"],
                         "cpe:2.3:a:zlib:zlib:1.2.13:*:*:*:*:*:*:*")
        self.assertEqual(parts["part:qt6-base/zlib"]["purl"], "pkg:github/madler/zlib@v1.2.13")
        self.assertEqual(parts["part:qt6-base"]["cpe"], "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*")
        files = {c["name"]: c for c in parts["release:a-windows-x64.zip"]["components"]}
        self.assertEqual(files["licenses/GPL-3.0-only.txt"]["licenses"],
                         [{"expression": "GPL-3.0-only"}])
        [flaw] = document["vulnerabilities"]
        self.assertEqual(flaw["analysis"]["state"], "resolved")
        self.assertEqual(flaw["affects"], [{"ref": "part:qt6-base/zlib"}])
        # A bundled part without identifiers fails the bill of materials.
        del data["identifiers"]["qt6-base/zlib"]
        with self.assertRaisesRegex(ReleaseError, "qt6-base/zlib: no CPE or purl"):
            bom.bill_of_materials(listing, made, "1.0.0", release / "a-windows-x64.zip",
                                  release / "a-windows-x64-setup.exe", release / "a.deb", [], 0,
                                  "debian-12")

    def test_the_schema_check_can_fail(self):
        self.assertTrue(any("bomFormat" in error for error in validate.errors(
            {"specVersion": "1.5", "bomFormat": "Other"})))

    def test_missing_inputs_are_one_line_messages(self):
        with self.assertRaisesRegex(ReleaseError, "release file .* is missing"):
            bom.release_file(self.work / "none.zip", "zip")
        with self.assertRaisesRegex(ReleaseError, "is no folder of release files"):
            check.check(self.work / "none")
        (self.work / "empty").mkdir()
        with self.assertRaisesRegex(ReleaseError, "holds 0 files named"):
            check.check(self.work / "empty")


class SecurityUpdatesTest(Fixture):
    def test_a_newer_debian_fix_is_named(self):
        folder = self.work / "patches"
        write(folder / "0001-a.patch", "Origin: Debian libpng1.6 1.6.39-2+deb12u5,\n more\n")
        write(folder / "0002-b.patch", "Origin: Debian libpng1.6 1.6.39-2+deb12u6\n")
        write(folder / "0003-c.patch", "Origin: upstream commit abc\n")
        taken = updates.origins(folder)
        self.assertEqual(taken, {"libpng1.6": "1.6.39-2+deb12u6"})
        offered = {"libpng1.6": ["1.6.39-2+deb12u6", "1.6.39-2+deb12u10", "1.6.39-2"]}
        self.assertEqual(updates.compare(taken, offered.get),
                         [("libpng1.6", "1.6.39-2+deb12u6", ["1.6.39-2+deb12u10"])])
        self.assertEqual(updates.compare(taken, lambda package: ["1.6.39-2+deb12u6"]),
                         [("libpng1.6", "1.6.39-2+deb12u6", [])])


class LicenceTextCheckTest(unittest.TestCase):
    def test_a_licence_text_under_another_licence_is_named(self):
        failures = []
        check.check_licence_texts({
            "licenses/GPL-3.0-only.txt": {"licenses": [{"expression": "MIT"}]},
            "licenses/LGPL-3.0-only.txt": {"licenses": [{"expression": "LGPL-3.0-only"}]},
            "licenses/qt6-base-zlib.txt": {"licenses": [{"expression": "Zlib"}]},
        }, failures)
        self.assertEqual(len(failures), 1)
        self.assertIn("licenses/GPL-3.0-only.txt is declared under ['MIT']", failures[0])


if __name__ == "__main__":
    unittest.main()
