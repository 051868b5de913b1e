"""Where each known flaw stands, each claim checked against the record."""

import json
import unittest

from quelt_release import triage
from quelt_release.errors import ReleaseError

from fixture import ROOT, FIX_PRESENT, FIX_ABSENT, write, Fixture


class TriageTest(Fixture):
    def test_each_way_is_checked_against_the_record(self):
        fixes = self.work / "fixes"
        write(fixes / "absent.diff", FIX_ABSENT)
        made = self.triage()
        cases = [
            ({"patch": "0001-zlib.patch"}, "resolved", None, "CVE-2026-27171"),
            ({"debian_patch": "cve-2023-32763.diff"}, "resolved", None, "CVE-2023-32763"),
            ({"code": ["src/network", "src/3rdparty/zlib/contrib"]}, "not_affected",
             "code_not_present", "CVE-1"),
            ({"feature": "xmlstreamreader"}, "not_affected", "code_not_present", "CVE-2"),
            ({"fix": {"diff": str(fixes / "absent.diff"), "in": "src/3rdparty/zlib"}},
             "not_affected", "code_not_present", "CVE-8"),
            ({"modules": ["qtsvg", "Qt Quick"]}, "not_affected", "code_not_present", "CVE-5"),
            ({"unused": {"names": ["gzwrite", "crc32"], "in": "src/3rdparty/zlib"}},
             "not_affected", "code_not_reachable", "CVE-6"),
            # The flawed code's own files, named one by one.
            ({"unused": {"names": ["crc32"], "in": ["src/3rdparty/zlib/src/crc32.c"]}},
             "not_affected", "code_not_reachable", "CVE-26"),
            ({"environment": "On 32-bit systems only."}, "not_affected", "requires_environment",
             "CVE-7"),
            ({"not_in_execute_path": "Never called."}, "not_affected", "code_not_reachable",
             "CVE-3"),
            ({"in_triage": "Not read yet."}, "in_triage", None, "CVE-4"),
            # A library's flaw, against that library's record: its Debian patches, its
            # files, and uses outside it (its own use of the name does not count).
            ({"debian_patch": "CVE-2026-46675.patch"}, "resolved", None, "CVE-2026-46675",
             "libpng1.6"),
            ({"debian_patch": ["CVE-2026-46675.patch"]}, "resolved", None, "CVE-2026-46675",
             "libpng1.6"),
            ({"code": ["contrib/pngminus"]}, "not_affected", "code_not_present", "CVE-20",
             "libpng1.6"),
            ({"unused": {"names": ["png_get_uint_31"]}}, "not_affected", "code_not_reachable",
             "CVE-21", "libpng1.6"),
        ]
        for way, state, justification, flaw_id, *part in cases:
            with self.subTest(way=way, part=part):
                [flaw] = triage.load(write(self.work / "one.json", json.dumps(
                    {"identifiers": {}, "vulnerabilities": [
                        {"id": flaw_id, "part": (part or ["qt6-base"])[0], "source": "t",
                         **way}]}))).flaws
                analysis = made.analysis(flaw)
                self.assertEqual(analysis.state.value, state)
                self.assertEqual(analysis.justification and analysis.justification.value,
                                 justification)

    def test_claims_the_record_does_not_bear_out_fail(self):
        fixes = self.work / "fixes"
        write(fixes / "present.diff", FIX_PRESENT)
        write(fixes / "nodiff.diff", "Just words.\n")
        made = self.triage()
        cases = [
            # A patch left out of the series the build applied.
            ("CVE-2026-27171", {"patch": "0002-left-out.patch"}, "not among those"),
            ("CVE-2099-1", {"patch": "0001-zlib.patch"}, "does not name it"),
            ("CVE-5", {"debian_patch": "cve-2099-1.diff"}, "not in the series"),
            ("CVE-6", {"code": ["src/3rdparty/zlib/src"]},
             "src/3rdparty/zlib/src/crc32.c in bin/Qt6Core.dll"),
            ("CVE-7", {"feature": "gif"}, "does not switch off"),
            ("CVE-9", {"fix": {"diff": str(fixes / "present.diff"), "in": "src/3rdparty/zlib"}},
             "src/3rdparty/zlib/src/crc32.c as compiled holds what"),
            ("CVE-13", {"modules": ["Qt Network"]}, "Qt Network: qtbase is built"),
            ("CVE-14", {"modules": []}, "none is named"),
            ("CVE-15", {"unused": {"names": ["crc32"]}},
             "src/3rdparty/zlib/src/crc32.c names crc32"),
            ("CVE-18", {"unused": {"names": ["crc32_z("]}},
             "src/3rdparty/zlib/src/crc32.c names crc32_z\\("),
            ("CVE-16", {"unused": {"names": ["qt_fromBase64"], "in": "src/3rdparty/zlib"}},
             "src/corelib/qdataurl.cpp names qt_fromBase64"),
            # A path leaves out that file or folder alone, not every name it begins.
            ("CVE-27", {"unused": {"names": ["qt_fromBase64"], "in": ["src/corelib/qdataurl"]}},
             "src/corelib/qdataurl.cpp names qt_fromBase64"),
            ("CVE-17", {"unused": {"names": ["PBNumEdit1Change"]}},
             "mainwindow/tform1.\\w+ names PBNumEdit1Change"),
            # A library's claims, against its record, and the libraries' files in a Qt claim.
            ("CVE-22", {"code": ["png.c"]}, "png.c in libpng16.dll", "libpng1.6"),
            ("CVE-23", {"unused": {"names": ["png_get_uint_31"]}},
             "libpng1.6: pngrutil.c names png_get_uint_31"),
            ("CVE-24", {"debian_patch": ["CVE-2026-46675.patch", "CVE-2099-2.patch"]},
             "CVE-2099-2.patch is not in the series of libpng1.6_1.6.48-1\\+deb13u6.dsc",
             "libpng1.6"),
            ("CVE-10", {"fix": {"diff": str(fixes / "none.diff"), "in": "src"}}, "is missing"),
            ("CVE-12", {"fix": {"diff": str(fixes / "present.diff"), "in": "src/3rdparty/zlib"}},
             "no copy of src/3rdparty/zlib/src/crc32.c, which a binary was compiled from"),
            ("CVE-11", {"fix": {"diff": str(fixes / "nodiff.diff"), "in": "src"}},
             "no unified diff"),
        ]
        for flaw_id, way, message, *part in cases:
            if flaw_id == "CVE-12":
                (self.root / "tree/src/3rdparty/zlib/src/crc32.c").unlink()
            flaw = triage.Flaw(flaw_id, (part or ["qt6-base"])[0], "t", *next(
                (w, value) for w in triage.Way for key, value in way.items() if key == w.value))
            with self.subTest(flaw=flaw_id), self.assertRaisesRegex(ReleaseError, message):
                made.analysis(flaw)
        # A Qt built from more than qtbase may hold the modules a claim names.
        made.record.source_package = "qt6-everywhere"
        with self.assertRaisesRegex(ReleaseError, "not from qt6-base alone"):
            made.analysis(triage.Flaw("CVE-19", "qt6-base", "t", triage.Way.MODULES, ["qtsvg"]))

    def test_a_web_parts_code_claim_is_checked_against_the_modules_link(self):
        compiled = {"emscripten/musl": ["system/lib/libc/musl/src/string/strlen.c"],
                    "emscripten/libc++": ["system/lib/libcxx/include"]}
        made = triage.Triage(self.triage().data, self.record(), None, compiled)
        absent = made.analysis(triage.Flaw("CVE-30", "emscripten/musl", "t", triage.Way.CODE,
                                           ["system/lib/libc/musl/src/locale/iconv.c"]))
        self.assertEqual(absent.justification, triage.Justification.CODE_NOT_PRESENT)
        self.assertIn("strlen.c alone", absent.detail)
        cases = [
            ("a folder that holds a compiled file", "emscripten/musl",
             ["system/lib/libc/musl/src/string"], "string/strlen.c: the web module holds it"),
            ("a header of a folder compiled in", "emscripten/libc++",
             ["system/lib/libcxx/include/vector"], "include: the web module holds it"),
            ("no path", "emscripten/musl", [], "no path is named"),
        ]
        for name, part, paths, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                made.analysis(triage.Flaw("CVE-31", part, "t", triage.Way.CODE, paths))

    def test_only_the_binaries_shipped_count_where_the_folder_is_known(self):
        write(self.root / "built-from/bin/Qt6Test.dll.txt", "src/testlib/catch_p.h\n")
        write(self.root / "tree/src/testlib/catch_p.h", "std::ofstream out;\n")
        flaw = triage.Flaw("CVE-25", "qt6-base", "t", triage.Way.UNUSED, {"names": ["ofstream"]})
        with self.assertRaisesRegex(ReleaseError, "src/testlib/catch_p.h names ofstream"):
            self.triage().analysis(flaw)
        shipped = triage.Triage(self.triage().data, self.record(),
                                {"Qt6Core.dll", "libpng16.dll", "quelt-pontszamitas.exe"})
        self.assertIn("that the release ships", shipped.analysis(flaw).detail)

    def test_debians_series_is_read_from_its_archive(self):
        flaw = triage.Flaw("CVE-2023-32763", "qt6-base", "t", triage.Way.DEBIAN_PATCH,
                           "cve-2023-32763.diff")
        def archive():
            return self.root / "source/qt6-base/qt6-base_6.4.2+dfsg-10.debian.tar.xz"

        cases = [("an archive that is none", lambda: archive().write_bytes(b"no archive"),
                  "holds no readable debian/patches/series"),
                 ("no archive", lambda: archive().unlink(), "holds no single Debian archive")]
        for name, breaks, message in cases:
            with self.subTest(name), self.fresh():
                breaks()
                with self.assertRaisesRegex(ReleaseError, message):
                    self.triage().analysis(flaw)

    def test_the_flaws_other_ids_are_kept(self):
        [flaw] = triage.load(write(self.work / "one.json", json.dumps(
            {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-2026-86145", "aliases": ["GHSA-3r4p-g7gg-ppmf"], "part": "p",
                 "source": "s", "in_triage": "t"}]}))).flaws
        self.assertEqual(flaw.aliases, ("GHSA-3r4p-g7gg-ppmf",))

    def test_a_bad_data_file_says_so_in_a_line(self):
        cases = [
            ("no way", {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-1", "part": "x", "source": "y"}]}, "CVE-1 needs an id, a part"),
            ("two ways", {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-1", "part": "x", "source": "y", "code": [], "feature": "f"}]},
             "CVE-1 needs an id"),
            ("no source", {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-1", "part": "x", "code": []}]}, "CVE-1 needs an id"),
            ("a flaw that is no object", {"identifiers": {}, "vulnerabilities": ["CVE-1"]},
             "holds a flaw that is no object"),
            ("no list of flaws", {"identifiers": {}}, "has no vulnerabilities"),
            ("a list that is none", {"identifiers": {}, "vulnerabilities": {}},
             "vulnerabilities is a dict, not a list"),
        ]
        for name, data, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                triage.load(write(self.work / "bad.json", json.dumps(data)))
        with self.assertRaisesRegex(ReleaseError, "is missing"):
            triage.load(self.work / "none.json")
        with self.assertRaisesRegex(ReleaseError, "no valid JSON"):
            triage.load(write(self.work / "bad.json", "{"))
        with self.assertRaisesRegex(ReleaseError, "qt6-base/png: no CPE or purl"):
            self.triage().identifiers("qt6-base/png", "1.6.39")

    def test_the_data_file_holds_together(self):
        data = triage.load()
        series = [line.split("#")[0].strip() for line in
                  (ROOT / "patches/qt6-base/series").read_text(encoding="utf-8").splitlines()]
        series = [name for name in series if name]
        for flaw in data.flaws:
            with self.subTest(flaw=flaw.id):
                if flaw.way is triage.Way.PATCH:
                    self.assertIn(flaw.argument, series)
                    text = (ROOT / "patches/qt6-base" / flaw.argument).read_text(
                        encoding="utf-8", errors="replace")
                    self.assertIn(flaw.id, triage.patch_cves(text))
                if flaw.way is triage.Way.FIX:
                    triage.hunks((triage.PACKAGING / flaw.argument["diff"]).read_text())
                self.assertIn(flaw.part, data.identifiers)
        for part_id, ids in data.identifiers.items():
            with self.subTest(part=part_id):
                self.assertTrue({"cpe", "purl"} & set(ids))
        # Every patch fixes something the data file lists, or says it has no CVE.
        listed = {flaw.argument for flaw in data.flaws if flaw.way is triage.Way.PATCH}
        for name in series:
            text = (ROOT / "patches/qt6-base" / name).read_text(encoding="utf-8",
                                                                errors="replace")
            with self.subTest(patch=name):
                self.assertTrue(name in listed or "CVE: none" in text)


if __name__ == "__main__":
    unittest.main()
