"""Where the list of known flaws is gathered from, and what it lacks."""

import contextlib
import gzip
import io
import json
import lzma
import tarfile

from quelt_release import candidates, cli, triage
from quelt_release.errors import ReleaseError

from fixture import write, Fixture

CHANGELOG = """libpng1.6 (1.6.48-1+deb13u2) trixie-security; urgency=medium

  * CVE-2026-22695: heap over-read in png_image_finish_read.

 -- A Maintainer <a@example.org>  Mon, 12 Jan 2026 10:00:00 +0100

libpng1.6 (1.6.48-1) unstable; urgency=medium

  * New upstream release, which fixes CVE-2025-0001.

 -- A Maintainer <a@example.org>  Mon, 02 Jun 2025 10:00:00 +0200

libpng1.6 (1.6.47-1) unstable; urgency=medium

  * New upstream release, which fixes CVE-2024-0002 (fixed before 1.6.48).

 -- A Maintainer <a@example.org>  Mon, 03 Mar 2025 10:00:00 +0100
"""
NOTE = """Important Changes
-----------------

### Security fixes
* [CVE-2025-10728](https://nvd.nist.gov/vuln/detail/CVE-2025-10728) in qtsvg
* CVE-2025-6338 in qtbase

### qtbase
* 1234567 A change that names CVE-2099-9 outside the section
"""


def debian_tar(files):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w") as archive:
        for name, text in files.items():
            data = text.encode()
            info = tarfile.TarInfo(name)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))
    return lzma.compress(raw.getvalue())


class CandidatesTest(Fixture):
    def png(self):
        return self.record().libraries()["libpng1.6"]

    def test_a_changelog_names_the_fixes_of_the_upstream_version_built(self):
        self.assertEqual(candidates.changelog_cves(CHANGELOG, "1.6.48-1+deb13u2"),
                         {"CVE-2026-22695", "CVE-2025-0001"})
        # The version built must have its entry: another changelog proves nothing.
        with self.assertRaisesRegex(ReleaseError, "no entry for 1.6.48-1\\+deb13u6"):
            candidates.changelog_cves(CHANGELOG, "1.6.48-1+deb13u6")

    def test_the_changelog_is_read_from_the_source_package_the_build_recorded(self):
        folder = self.root / "source" / "libpng1.6"
        archive = folder / "libpng1.6_1.6.48-1+deb13u6.debian.tar.xz"
        with self.assertRaisesRegex(ReleaseError, "holds no readable debian/changelog"):
            candidates.source_changelog(self.png())
        archive.write_bytes(debian_tar({"debian/changelog": CHANGELOG,
                                        "debian/patches/series": "CVE-2026-46675.patch\n"}))
        self.assertEqual(candidates.source_changelog(self.png()), CHANGELOG)
        # A package of the older source format adds debian/ in its .diff.gz.
        archive.unlink()
        diff = ("--- libpng1.6-1.6.48.orig/png.c\n+++ libpng1.6-1.6.48/png.c\n@@ -1 +1 @@\n"
                "-old\n+new\n--- libpng1.6-1.6.48.orig/debian/changelog\n"
                "+++ libpng1.6-1.6.48/debian/changelog\n@@ -0,0 +1,3 @@\n"
                + "".join(f"+{line}\n" for line in CHANGELOG.splitlines()[:3])
                + "--- libpng1.6-1.6.48.orig/debian/rules\n+++ libpng1.6-1.6.48/debian/rules\n"
                "@@ -0,0 +1 @@\n+#!/usr/bin/make -f\n")
        (folder / "libpng1.6_1.6.48-1+deb13u6.diff.gz").write_bytes(gzip.compress(diff.encode()))
        self.assertEqual(candidates.source_changelog(self.png()),
                         "".join(f"{line}\n" for line in CHANGELOG.splitlines()[:3]))

    def test_an_installed_packages_changelog_is_read_at_its_newest_entry(self):
        path = self.work / "changelog.Debian.gz"
        path.write_bytes(gzip.compress(CHANGELOG.encode()))
        self.assertEqual(candidates.doc_changelog(path), (CHANGELOG, "1.6.48-1+deb13u2"))
        path.write_bytes(b"not gzip")
        with self.assertRaisesRegex(ReleaseError, "is no readable changelog"):
            candidates.doc_changelog(path)

    def test_a_release_note_names_its_security_fixes_and_their_modules(self):
        self.assertEqual(candidates.release_note_cves(NOTE),
                         {"CVE-2025-10728": "qtsvg", "CVE-2025-6338": "qtbase"})
        self.assertEqual(candidates.release_note_cves("### Security fixes\nN/A\n\n### qtbase\n"),
                         {})
        with self.assertRaisesRegex(ReleaseError, "no \"Security fixes\" section"):
            candidates.release_note_cves("### qtbase\n* CVE-2025-6338 in qtbase\n")

    def test_what_the_list_lacks_is_named(self):
        records = self.work / "records"
        write(records / "CVE-2025-10728.json", "{}")
        write(records / "CVE-2099-1.json", "{}")
        write(records / "CVE-2026-22695.json", "{}")
        listed = {"libpng1.6": {
            "CVE-2026-22695": candidates.Candidate("CVE-2026-22695", "libpng1.6", ("changelog",),
                                                   "not read yet")},
            "qt6-base": {
            "CVE-2025-10728": candidates.Candidate("CVE-2025-10728", "qt6-base", ("notes",)),
            "CVE-2025-6338": candidates.Candidate("CVE-2025-6338", "qt6-base", ("notes",)),
            "CVE-2026-1": candidates.Candidate("CVE-2026-1", "qt6-base", ("notes",),
                                               "not published yet")}}
        gathered = {"qt6-base": {"CVE-2025-10728": "6.8.5", "CVE-2026-2": "6.12.1"},
                    "zlib": {"CVE-2026-27171": "changelog"}}
        self.assertEqual(candidates.problems(listed, gathered, records), [
            "qt6-base: CVE-2026-2, named by 6.12.1, is no candidate; read its record and add it",
            "zlib: CVE-2026-27171, named by changelog, is no candidate; read its record and "
            "add it",
            f"qt6-base: CVE-2025-6338 has no record in {records} and says not why",
            f"libpng1.6: CVE-2026-22695 has its record in {records}, but says why it has none",
            f"{records}/CVE-2099-1.json is kept, but no part names it as a candidate"])

    def test_the_command_gathers_the_recorded_changelogs_and_the_notes_given(self):
        write(self.work / "records" / "CVE-2026-22695.json", "{}")
        listed = write(self.work / "candidates.json", json.dumps({"parts": {"libpng1.6": {
            "CVE-2026-22695": {"named": ["changelog"]}}}}))
        (self.root / "source" / "libpng1.6" / "libpng1.6_1.6.48-1+deb13u6.debian.tar.xz"
         ).write_bytes(debian_tar({"debian/changelog": CHANGELOG.replace(
             "1.6.48-1+deb13u2", "1.6.48-1+deb13u6")}))
        (self.root / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg-10.debian.tar.xz"
         ).write_bytes(debian_tar({"debian/changelog": "qt6-base (6.4.2+dfsg-10) unstable; "
                                                       "urgency=medium\n\n  * Nothing.\n"}))
        note = write(self.work / "6.8.5" / "release-note.md", NOTE)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = cli.run(["candidates", "--qt-prefix", str(self.prefix),
                              "--release-notes", str(note), "--candidates", str(listed),
                              "--cve-records", str(self.work / "records")])
        self.assertEqual(status, 1)
        self.assertRegex(out.getvalue(), "libpng1.6: CVE-2025-0001, named by Debian libpng1.6 "
                                         "1.6.48-1\\+deb13u6 changelog, is no candidate")
        self.assertRegex(out.getvalue(), "qt6-base: CVE-2025-10728, named by .*release-note.md "
                                         "\\(qtsvg\\)")
        self.assertRegex(out.getvalue(), "4 CVE ids named by the sources read, 1 candidates "
                                         "listed, 3 problems")


class RealListTest(Fixture):
    """The real list against the real list of known flaws and records kept."""

    def test_every_part_shipped_and_every_flaw_answered_is_a_candidate(self):
        listed = candidates.load()
        data = triage.load()
        # Every part with a CPE, as scanners match it, has its candidates gathered:
        # a part added later fails here until it has.
        self.assertEqual(sorted(part for part, ids in data.identifiers.items() if "cpe" in ids),
                         sorted(listed))
        for flaw in data.flaws:
            with self.subTest(flaw.id):
                self.assertTrue({flaw.id, *flaw.aliases} & set(listed[flaw.part]))

    def test_every_candidate_has_its_record_kept_or_says_why_not(self):
        self.assertEqual(candidates.problems(candidates.load(), {}), [])
