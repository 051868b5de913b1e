"""Which CVE records match the release's identifiers, and whether each is answered."""

import contextlib
import io
import json
import re
import shutil
import tempfile
import unittest
from pathlib import Path

from quelt_release import cli, cverecords, debian, triage, web
from quelt_release.buildrecord import sources_list
from quelt_release.errors import ReleaseError
from quelt_release.updates import SOURCES

from fixture import ROOT, write

# The CVE records of what the release ships, kept as the CVE List publishes them.
KEPT = ROOT / "packaging" / "cve-records"


def cve_record(cve_id, affected=(), cpe_matches=(), state="PUBLISHED"):
    """A CVE JSON 5 record with the given affected entries and CPE matches."""
    return {"dataType": "CVE_RECORD", "cveMetadata": {"cveId": cve_id, "state": state},
            "containers": {"cna": {"affected": list(affected), "cpeApplicability": [
                {"nodes": [{"operator": "OR", "negate": False,
                            "cpeMatch": list(cpe_matches)}]}]}}}


class CveRecordsTest(unittest.TestCase):
    """Which CVE records match the release's identifiers, and whether each is answered."""

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quelt-records-test."))
        self.addCleanup(shutil.rmtree, self.work)
        self.bom = write(self.work / "bom.json", json.dumps({
            "metadata": {}, "dependencies": [], "components": [
                {"bom-ref": "part:qt6-base", "cpe": "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*"},
                {"bom-ref": "part:qt6-base/pcre2",
                 "cpe": "cpe:2.3:a:pcre:pcre2:10.40:*:*:*:*:*:*:*"},
                {"bom-ref": "part:qt6-base/tinycbor", "purl": "pkg:github/intel/tinycbor"}]}))
        self.cves = self.work / "cves"

    def add(self, record, name=None):
        flaw_id = record.get("cveMetadata", {}).get("cveId") or record.get("id")
        write(self.cves / (name or f"{flaw_id}.json"), json.dumps(record))

    def data(self, *flaws):
        return triage.Data({}, [triage.Flaw(i, part, "t", way, arg)
                                for i, part, way, arg in flaws])

    def test_a_record_matches_by_its_ranges_and_cpes(self):
        qt = {"vendor": "qt", "product": "Qt", "defaultStatus": "unaffected"}
        cases = [
            # (name, record, the parts it matches)
            ("a range that takes the version in", cve_record("CVE-1", [
                {**qt, "versions": [{"version": "5.0.0", "lessThan": "6.8.9",
                                     "status": "affected"}]}]), ["qt6-base"]),
            ("a range that ends before it", cve_record("CVE-2", [
                {**qt, "versions": [{"version": "6.5.0", "lessThanOrEqual": "6.8.9",
                                     "status": "affected"}]}]), []),
            ("a range up to and with it", cve_record("CVE-3", [
                {**qt, "versions": [{"version": "6.0", "lessThanOrEqual": "6.4.2",
                                     "status": "affected"}]}]), ["qt6-base"]),
            ("an unaffected range over an affected default", cve_record("CVE-4", [
                {**qt, "defaultStatus": "affected", "versions": [
                    {"version": "6.0.0", "lessThan": "6.6.0", "status": "unaffected"}]}]), []),
            ("an affected default no named version overrides", cve_record("CVE-5", [
                {"vendor": "FreeType", "product": "Qt", "defaultStatus": "affected",
                 "versions": [{"version": "6.8.0", "lessThan": "6.9", "status": "affected"}]}]),
             ["qt6-base"]),
            ("a version named exactly", cve_record("CVE-6", [
                {**qt, "versions": [{"version": "6.4.2", "status": "affected"}]}]),
             ["qt6-base"]),
            # GitHub's advisories write the range in the version itself.
            ("a GitHub range below its bound", cve_record("CVE-15", [
                {**qt, "versions": [{"version": "< 6.5.0", "status": "affected"}]}]),
             ["qt6-base"]),
            ("a GitHub range that ends at it", cve_record("CVE-16", [
                {**qt, "versions": [{"version": "< 6.4.2", "status": "affected"}]}]), []),
            ("a GitHub range up to and with it", cve_record("CVE-17", [
                {**qt, "versions": [{"version": "<= 6.4.2", "status": "affected"}]}]),
             ["qt6-base"]),
            ("a GitHub range of two bounds", cve_record("CVE-18", [
                {**qt, "versions": [{"version": ">= 6.0.0, < 6.8.3", "status": "affected"}]}]),
             ["qt6-base"]),
            ("a GitHub range starting after it", cve_record("CVE-19", [
                {**qt, "versions": [{"version": ">= 6.5.0, < 6.8.3", "status": "affected"}]}]),
             []),
            ("a version in words", cve_record("CVE-20", [
                {**qt, "versions": [{"version": "All versions of Qt 6.4.2 on AArch64",
                                     "status": "affected"}]}]), []),
            ("a version range of unknown status", cve_record("CVE-7", [
                {**qt, "versions": [{"version": "0", "lessThan": "6.8.0", "status": "unknown"}]}]),
             []),
            ("a CPE range of another version order", cve_record("CVE-8", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
                 "versionStartIncluding": "10.34", "versionEndExcluding": "10.48"}]),
             ["qt6-base/pcre2"]),
            ("a CPE range starting after it", cve_record("CVE-9", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
                 "versionStartIncluding": "10.45", "versionEndExcluding": "10.48"}]), []),
            ("a CPE range whose start it is, excluded", cve_record("CVE-10", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
                 "versionStartExcluding": "10.40"}]), []),
            ("a CPE that is not vulnerable", cve_record("CVE-11", cpe_matches=[
                {"vulnerable": False, "criteria": "cpe:2.3:a:qt:qt:*:*:*:*:*:*:*:*"}]), []),
            ("another vendor's product of the same name", cve_record("CVE-12", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:other:qt:*:*:*:*:*:*:*:*"}]), []),
            ("a rejected record", cve_record("CVE-13", [
                {**qt, "versions": [{"version": "0", "lessThan": "7", "status": "affected"}]}],
                state="REJECTED"), []),
            ("an NVD item", {"id": "CVE-14", "configurations": [{"nodes": [{"cpeMatch": [
                {"vulnerable": True, "criteria": "cpe:2.3:a:qt:qt:*:*:*:*:*:*:*:*",
                 "versionStartIncluding": "6.3.0", "versionEndExcluding": "6.5.1"}]}]}]},
             ["qt6-base"]),
        ]
        identities = cverecords.identities(json.loads(self.bom.read_text()))
        for name, record, parts in cases:
            with self.subTest(name):
                self.assertEqual([m.part for m in cverecords.matches(record, identities)], parts)

    def test_the_report_names_what_is_not_answered(self):
        self.add(cve_record("CVE-2026-1", [{"vendor": "qt", "product": "qt", "modules": ["qtsvg"],
                                            "versions": [{"version": "6.0", "lessThan": "6.9",
                                                          "status": "affected"}]}]))
        self.add(cve_record("CVE-2026-2", [{"vendor": "qt", "product": "qt",
                                            "modules": ["qtbase"],
                                            "versions": [{"version": "6.0", "lessThan": "6.9",
                                                          "status": "affected"}]}]))
        self.add(cve_record("CVE-2026-3", cpe_matches=[
            {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
             "versionEndExcluding": "10.48"}]))
        self.add(cve_record("CVE-2026-4", [{"vendor": "qt", "product": "qt",
                                            "modules": ["qtdeclarative"],
                                            "versions": [{"version": "6.0", "lessThan": "6.9",
                                                          "status": "affected"}]}]))
        # Qt 5 Compat's in Qt 6, qtbase's only before Qt 6: qtbase 6.4.2 is not named.
        self.add(cve_record("CVE-2026-5", [
            {"vendor": "Qt", "product": "Qt", "modules": ["Qt5Compat (Core5Compat)"],
             "versions": [{"version": "6.0.0", "lessThan": "6.8.8", "status": "affected"}]},
            {"vendor": "Qt", "product": "Qt", "modules": ["qtbase"],
             "versions": [{"version": "4.0.0", "lessThan": "6.0.0", "status": "affected"}]}]))
        # A record of another product, and one that names none.
        self.add(cve_record("CVE-2026-6", [{"vendor": "webpack",
                                            "product": "webpack-dev-middleware",
                                            "versions": [{"version": "5.3.4",
                                                          "status": "affected"}]}]))
        self.add(cve_record("CVE-2026-7", [{"vendor": "n/a", "product": "n/a",
                                            "versions": [{"version": "n/a",
                                                          "status": "affected"}]}]))
        data = self.data(("CVE-2026-1", "qt6-base", triage.Way.MODULES, ["Qt SVG"]),
                         ("CVE-2026-6", "qt6-base", triage.Way.IN_TRIAGE, "t"),
                         ("CVE-2026-7", "qt6-base", triage.Way.IN_TRIAGE, "t"),
                         ("CVE-2026-5", "qt6-base", triage.Way.MODULES,
                          ["Qt5Compat (Core5Compat)"]),
                         ("CVE-2026-2", "qt6-base", triage.Way.MODULES, ["qtsvg"]),
                         ("CVE-2026-4", "qt6-base", triage.Way.MODULES, ["qtsvg"]),
                         ("CVE-2099-9", "qt6-base", triage.Way.IN_TRIAGE, "t"))
        lines, wrong = cverecords.report(self.cves, cverecords.bom_identities(self.bom), data)
        text = "\n".join(lines)
        self.assertRegex(text, r"answered +CVE-2026-1 ")
        self.assertRegex(text, r"CONTRADICTED +CVE-2026-2 .*the record names qtbase, and qtbase "
                               r"is built")
        self.assertRegex(text, r"UNANSWERED +CVE-2026-3 +qt6-base/pcre2")
        self.assertRegex(text, r"CONTRADICTED +CVE-2026-4 .*names the modules qtdeclarative")
        self.assertRegex(text, r"answered +CVE-2026-5 ")
        self.assertRegex(text, r"not matched +CVE-2099-9")
        # An entry whose record is of another product names the wrong flaw.
        self.assertRegex(text, r"CONTRADICTED +CVE-2026-6 +qt6-base +its record names "
                               r"webpack-dev-middleware, not qt")
        self.assertRegex(text, r"not matched +CVE-2026-7 ")
        self.assertEqual(wrong, 4)
        # Answered by an alias, as the list names a GitHub advisory's flaw.
        aliased = triage.Data({}, [triage.Flaw("GHSA-x", "qt6-base/pcre2", "t",
                                               triage.Way.IN_TRIAGE, "t", ("CVE-2026-3",))])
        lines = cverecords.report(self.cves, cverecords.bom_identities(self.bom), aliased)[0]
        self.assertRegex("\n".join(lines),
                         r"answered +CVE-2026-3 ")

    def test_bad_inputs_are_named(self):
        with self.assertRaisesRegex(ReleaseError, "holds no CVE records"):
            cverecords.scan(self.cves, [])
        write(self.cves / "CVE-2026-9.json", "{")
        with self.assertRaisesRegex(ReleaseError, "CVE-2026-9.json is no CVE record"):
            cverecords.scan(self.cves, [])
        with self.assertRaisesRegex(ReleaseError, "names no part with a CPE"):
            cverecords.identities({"components": [{"bom-ref": "part:x"}]})
        with self.assertRaisesRegex(ReleaseError, "is no CPE 2.3 name"):
            cverecords.identities({"components": [{"bom-ref": "part:x", "cpe": "qt 6.4.2"}]})
        # A part the sources list adds must come with its CPE.
        with self.assertRaisesRegex(ReleaseError, "libjpeg-turbo: no CPE"):
            cverecords.source_identities(triage.Data({}, []), {"libjpeg-turbo": ("1:3.1-1", "3.1")})
        self.assertEqual(cverecords.source_identities(
            triage.Data({"zlib": {"cpe": "cpe:2.3:a:zlib:zlib:{version}:*:*:*:*:*:*:*"}}, []),
            {"zlib": ("1:1.3.dfsg+really1.3.1-1", "1.3.1")}),
            [cverecords.Identity("zlib", "zlib", "zlib", "1.3.1")])

    def test_a_debian_package_shipped_is_matched_at_its_installed_version(self):
        data = triage.Data({
            "debian/gcc-mingw-w64-x86-64-posix-runtime": {
                "cpe": "cpe:2.3:a:gnu:gcc:{upstream_version}:*:*:*:*:*:*:*"},
            "debian/qt6-translations-l10n": {"purl": "pkg:deb/debian/qt6-translations-l10n"},
            "zlib": {"cpe": "cpe:2.3:a:zlib:zlib:{version}:*:*:*:*:*:*:*"}}, [])
        installed = {"gcc-mingw-w64-x86-64-posix-runtime": "14.2.0-19+27+b1"}
        self.assertEqual(cverecords.debian_identities(data, installed.get), [
            cverecords.Identity("debian/gcc-mingw-w64-x86-64-posix-runtime", "gnu", "gcc",
                                "14.2.0")])
        # Where it is not installed, its version is not known: no guess.
        with self.assertRaisesRegex(ReleaseError, "debian/gcc-mingw-w64-x86-64-posix-runtime: "
                                                  "gcc-mingw-w64-x86-64-posix-runtime is not "
                                                  "installed here"):
            cverecords.debian_identities(data, {}.get)


class KeptRecordsTest(unittest.TestCase):
    """The kept records against the real list of known flaws, with Qt's and each
    library's CPE at the version the Windows files are built from."""

    def identities(self):
        data = triage.load()
        return cverecords.source_identities(data, sources_list(
            SOURCES.read_text(encoding="utf-8"), SOURCES)) + \
            cverecords.debian_identities(data, debian.installed) + \
            cverecords.web_identities(data)

    def test_every_part_with_a_cpe_is_looked_up(self):
        # The MinGW-w64 run-time too, at the version installed where the Windows files
        # are built (these tests run there).
        data = triage.load()
        self.assertEqual(sorted(i.part for i in self.identities()),
                         sorted(part for part, ids in data.identifiers.items() if "cpe" in ids))
        gcc = next(i for i in self.identities() if i.product == "gcc")
        version = debian.installed("gcc-mingw-w64-x86-64-posix-runtime")
        self.assertTrue(version and version.startswith(f"{gcc.version}-"))

    def test_the_command_looks_up_the_run_time_by_the_sources(self):
        # A record of GCC's at the very version installed is named by the command.
        gcc = next(i for i in self.identities() if i.product == "gcc")
        with tempfile.TemporaryDirectory() as folder:
            write(Path(folder) / "CVE-2099-1.json", json.dumps(cve_record("CVE-2099-1", [
                {"vendor": "gnu", "product": "gcc", "defaultStatus": "unaffected",
                 "versions": [{"version": gcc.version, "status": "affected"}]}])))
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = cli.run(["records", "--cve-list", folder, "--sources", str(SOURCES)])
        self.assertEqual(status, 1)
        self.assertRegex(out.getvalue(), "UNANSWERED +CVE-2099-1 +debian/gcc-mingw-w64-x86-64-"
                                         f"posix-runtime +gcc {re.escape(gcc.version)}")

    def test_the_command_looks_up_llvms_copies_at_the_version_emscripten_holds(self):
        # libc++, libc++abi and compiler-rt are matched as LLVM, as the NVD names
        # all of it, at the version of the installed emscripten's copy: a record
        # whose range ends just after that version names each of them, one just
        # before names none.
        llvm = {i.part: i for i in self.identities() if (i.vendor, i.product) == ("llvm", "llvm")}
        self.assertEqual(sorted(llvm), ["emscripten/compiler-rt", "emscripten/libc++",
                                        "emscripten/libc++abi"])
        version = web.copy_version("emscripten/libc++", cverecords.EMSCRIPTEN_TREE, "")
        self.assertEqual({i.version for i in llvm.values()}, {version})
        major, minor, patch = map(int, version.split("."))
        with tempfile.TemporaryDirectory() as folder:
            for name, end in (("CVE-2099-2", f"{major}.{minor}.{patch + 1}"),
                              ("CVE-2099-3", version)):
                write(Path(folder) / f"{name}.json", json.dumps(cve_record(name, cpe_matches=[
                    {"vulnerable": True, "criteria": "cpe:2.3:a:llvm:llvm:*:*:*:*:*:*:*:*",
                     "versionEndExcluding": end}])))
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = cli.run(["records", "--cve-list", folder, "--sources", str(SOURCES)])
        self.assertEqual(status, 1)
        for part in llvm:
            self.assertRegex(out.getvalue(), f"UNANSWERED +CVE-2099-2 +{re.escape(part)} ")
        self.assertNotIn("CVE-2099-3", out.getvalue())

    def problems(self, data):
        lines, wrong = cverecords.report(KEPT, self.identities(), data)
        return wrong, [line for line in lines if line.startswith(("UNANSWERED", "CONTRADICTED"))]

    def test_each_kept_record_is_a_published_cve_record_under_its_name(self):
        for path in sorted(KEPT.glob("*.json")):
            with self.subTest(path.name):
                record = json.loads(path.read_text(encoding="utf-8"))
                self.assertEqual(record.get("dataType"), "CVE_RECORD")
                self.assertEqual(f"{record['cveMetadata']['cveId']}.json", path.name)

    def test_each_kept_record_says_where_it_was_read(self):
        read_at = {}
        for line in (KEPT / "READ-AT.txt").read_text(encoding="utf-8").splitlines():
            if line.startswith("CVE-"):
                flaw_id, commit, *fork = line.split()
                self.assertRegex(commit, "^[0-9a-f]{40}$", line)
                self.assertIn(fork, ([], ["of", fork[-1] if fork else ""]), line)
                read_at[flaw_id] = commit
        self.assertEqual(sorted(read_at), sorted(path.stem for path in KEPT.glob("*.json")))

    def test_every_kept_record_that_takes_in_what_ships_is_answered_truly(self):
        data = triage.load()
        self.assertEqual(self.problems(data), (0, []))
        # Each answer is what keeps its record from being named: without it, or
        # with an answer its record contradicts, the report names the record.
        answered = {flaw.id for flaw in data.flaws}
        matched = {match.id for match in cverecords.scan(KEPT, self.identities())[0]}
        self.assertTrue(matched and matched <= answered)
        for flaw_id in sorted(matched):
            with self.subTest(flaw_id):
                without = triage.Data(data.identifiers,
                                      [f for f in data.flaws if f.id != flaw_id])
                self.assertRegex("\n".join(self.problems(without)[1]),
                                 f"UNANSWERED +{flaw_id} ")
        # Records that write their range GitHub's way (HarfBuzz's, libpng's) are
        # matched like the others.
        self.assertLessEqual({"CVE-2026-22693", "CVE-2025-64505", "CVE-2026-34757"}, matched)
        qtbase = next(f for f in data.flaws if f.id == "CVE-2026-105923")
        as_module = triage.Data(data.identifiers, [
            triage.Flaw(f.id, f.part, f.source, triage.Way.MODULES, ["qtdeclarative"])
            if f is qtbase else f for f in data.flaws])
        self.assertRegex("\n".join(self.problems(as_module)[1]),
                         "CONTRADICTED +CVE-2026-105923 .*the record names qtbase")


if __name__ == "__main__":
    unittest.main()
