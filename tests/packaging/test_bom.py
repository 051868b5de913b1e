"""The bill of materials: written from the parts list with CycloneDX's library,
validated by it, and read back."""

import json
import os
import unittest
import zipfile
from unittest import mock

from cyclonedx.model import ExternalReferenceType, HashAlgorithm, HashType
from cyclonedx.model.bom import Bom
from cyclonedx.model.component import Component, ComponentType

from quelt_release import bom, check, notices
from quelt_release.errors import ReleaseError

from fixture import DATA, write, ReleaseFixture

DEBIAN_QT = "qt6-base_6.4.2+dfsg-10.debian.tar.xz#debian/patches/"


class BillOfMaterialsTest(ReleaseFixture):
    def test_parts_carry_identifiers_texts_and_flaws_their_triage(self):
        release = self.make_release()
        document = self.bom
        self.assertEqual(bom.errors(self.release.bom.read_text()), [])
        self.assertEqual(document["specVersion"], "1.6")
        parts = {c["bom-ref"]: c for c in document["components"]}
        self.assertEqual(parts["part:qt6-base/zlib"]["cpe"],
                         "cpe:2.3:a:zlib:zlib:1.2.13:*:*:*:*:*:*:*")
        self.assertEqual(parts["part:qt6-base/zlib"]["purl"], "pkg:github/madler/zlib@v1.2.13")
        self.assertEqual(parts["part:qt6-base"]["cpe"], "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*")
        # packageurl-python writes the version's + as %2B, as purls are written.
        self.assertEqual(parts["part:qt6-base"]["purl"],
                         "pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-10?arch=source&distro=debian-13")
        self.assertEqual(bom.property_value(parts["part:qt6-base/zlib"], "bundled-in"),
                         parts["part:qt6-base"]["purl"])
        self.assertEqual(bom.references(parts["part:libpng1.6"],
                                        ExternalReferenceType.SOURCE_DISTRIBUTION),
                         ["libpng1.6_1.6.48-1+deb13u6.debian.tar.xz",
                          "libpng1.6_1.6.48-1+deb13u6.dsc", "libpng1.6_1.6.48.orig.tar.gz"])
        files = {c["name"]: c for c in
                 parts["release:quelt-pontszamitas-1.0.0-windows-x64.zip"]["components"]}
        self.assertEqual(files["licenses/GPL-3.0-only.txt"]["licenses"],
                         [{"expression": "GPL-3.0-only"}])
        self.assertEqual(files["Qt6Core.dll"]["hashes"][0]["content"],
                         check.sha256(self.deploy / "Qt6Core.dll"))
        flaws = {flaw["id"]: flaw for flaw in document["vulnerabilities"]}
        self.assertEqual(flaws["CVE-2026-27171"]["analysis"],
                         {"state": "resolved", "response": ["update"],
                          "detail": flaws["CVE-2026-27171"]["analysis"]["detail"]})
        self.assertEqual(flaws["CVE-2023-1"]["analysis"]["justification"], "code_not_present")
        self.assertEqual(flaws["CVE-2026-27171"]["affects"], [{"ref": "part:qt6-base/zlib"}])
        # The parts list reads back from it, and with it the notices.
        again = bom.release_of(document, self.release.zip.name)
        self.assertEqual(notices.text(again), notices.text(release))
        self.assertEqual(again.parts["libpng1.6"].source_version, "1.6.48-1+deb13u6")
        self.assertEqual(again.parts["qt6-base/zlib"].source, "qt6-base")

    def test_the_pedigree_is_debians_patches_and_ours_with_the_flaws_each_resolves(self):
        self.make_release()
        parts = {c["bom-ref"]: c for c in self.bom["components"]}
        qt = {p["diff"]["url"]: p for p in parts["part:qt6-base"]["pedigree"]["patches"]}
        security = [{"type": "security", "id": "CVE-2026-27171"}]
        # The flaw of the zlib bundled in Qt is resolved by a patch of Qt's source.
        self.assertEqual(qt, {
            DEBIAN_QT + "cve-2023-32763.diff": {
                "type": "cherry-pick", "diff": {"url": DEBIAN_QT + "cve-2023-32763.diff"},
                "resolves": [{"type": "security", "id": "CVE-2023-32763"}]},
            DEBIAN_QT + "build-flags.diff": {
                "type": "unofficial", "diff": {"url": DEBIAN_QT + "build-flags.diff"}},
            "patches/qt6-base/0001-zlib.patch": {
                "type": "unofficial", "diff": {"url": "patches/qt6-base/0001-zlib.patch"},
                "resolves": security}})
        png = parts["part:libpng1.6"]["pedigree"]["patches"]
        self.assertEqual([(p["diff"]["url"].rsplit("/", 1)[1], p["resolves"]) for p in png],
                         [("CVE-2026-46675.patch",
                           [{"type": "security", "id": "CVE-2026-46675"}])])
        self.assertNotIn("pedigree", parts["part:qt6-base/zlib"])

    def test_the_order_qt_is_patched_in_reads_back(self):
        """The pedigree is a set, sorted by the library; the series keeps the order."""
        write(self.root / "patches" / "0002-later-first.patch",
              "Description: applied first\nCVE: none\n\n--- a/x\n+++ b/x\n")
        write(self.root / "patches" / "series", "0002-later-first.patch\n0001-zlib.patch\n")
        release = self.make_release()
        again = bom.release_of(self.bom, self.release.zip.name)
        self.assertEqual(again.qt.patches, ["0002-later-first.patch", "0001-zlib.patch"])
        self.assertEqual(notices.text(again), notices.text(release))

    def test_a_patchs_kind_is_the_category_of_its_dep3_origin(self):
        for origin, kind in [("upstream, https://example.org/c/1", "cherry-pick"),
                             ("Backport, commit:1a2b", "backport"),
                             ("vendor", "unofficial"), ("other, https://bugs.example.org/1",
                                                        "unofficial"),
                             ("https://example.org/c/1", "unofficial"),
                             ("written for this program", "unofficial"), (None, "unofficial")]:
            with self.subTest(origin):
                header = {"Origin": origin} if origin is not None else {}
                self.assertEqual(bom.patch_kind(header).value, kind)

    def test_two_runs_give_the_same_bytes_and_the_serial_is_the_releases(self):
        self.make_release()
        first = self.release.bom.read_bytes()
        self.bill(self.trace())
        self.assertEqual(self.release.bom.read_bytes(), first)
        serial = self.bom["serialNumber"]
        self.assertEqual(self.bill(self.trace(), epoch=1700000000)["metadata"]["timestamp"],
                         "2023-11-14T22:13:20+00:00")
        write(self.release.qt_dsc, "another dsc")
        self.assertNotEqual(self.bill(self.trace())["serialNumber"], serial)

    def test_what_the_bill_of_materials_cannot_say_fails(self):
        release = self.make_release()
        no_zlib_ids = {**DATA, "identifiers": {key: DATA["identifiers"][key]
                                               for key in ("qt6-base", "libpng1.6")}}
        no_png_ids = {**DATA, "identifiers": {key: value for key, value
                                              in DATA["identifiers"].items()
                                              if key != "libpng1.6"}}
        stray = {**DATA, "vulnerabilities": DATA["vulnerabilities"] + [
            {"id": "CVE-1", "part": "qt6-base/png", "source": "t", "code": ["x"]}]}
        cases = [
            ("a bundled part without identifiers", lambda: self.bill(release, no_zlib_ids),
             "qt6-base/zlib: no CPE or purl"),
            ("a library without identifiers", lambda: self.bill(release, no_png_ids),
             "libpng1.6: no CPE or purl"),
            ("a flaw of a part not shipped", lambda: self.bill(release, stray),
             "its part qt6-base/png is not in the release"),
            ("a zip of other files", lambda: (write(self.deploy / "stray.txt", "x"),
                                              self.make_zip_again(), self.bill(release)),
             "holds other files than the parts list: stray.txt"),
            ("a zip that is none", lambda: (write(self.release.zip, "no zip"),
                                            self.bill(release)), "is no zip that can be read"),
            ("a release file missing", lambda: bom.release_file(self.work / "none.zip", "zip"),
             "release file .* is missing"),
            ("a bundled part without a purl",
             lambda: self.bill(release, {**DATA, "identifiers": {
                 **DATA["identifiers"], "qt6-base/zlib": {"cpe": "cpe:2.3:a:zlib:zlib:1"}}}),
             "qt6-base/zlib: no purl among its identifiers"),
            ("a purl that is none",
             lambda: self.bill(release, {**DATA, "identifiers": {
                 **DATA["identifiers"], "qt6-base/zlib": {"purl": "zlib 1.2.13"}}}),
             "qt6-base/zlib: 'zlib 1.2.13' is no purl"),
            ("a Qt whose Debian archive holds no series",
             lambda: ((self.root / "source/qt6-base/qt6-base_6.4.2+dfsg-10.debian.tar.xz")
                      .write_bytes(b"no archive"), self.bill(release)),
             "holds no readable debian/patches/series"),
            ("a system of no name", lambda: bom.debian_release(
                write(self.work / "os-release", "PRETTY_NAME=x\n")),
             "names no distribution and version"),
            ("a package that is none",
             lambda: bom.deb_dependencies(write(self.work / "a.deb", "no deb"), "debian-12"),
             "is no Debian package dpkg-deb can read"),
            ("no dpkg-deb", lambda: self.without_tools(
                lambda: bom.deb_dependencies(self.work / "a.deb", "debian-12")),
             "dpkg-deb is missing"),
        ]
        for name, act, message in cases:
            with self.subTest(name), self.fresh(), self.assertRaisesRegex(ReleaseError, message):
                release = self.make_release()
                act()
        self.assertEqual(bom.debian_release(write(
            self.work / "os-release", 'ID=debian\nVERSION_ID="12"\n')), "debian-12")

    def test_the_librarys_validation_can_fail(self):
        self.make_release()
        document = self.bom
        document["components"][0]["hashes"] = [{"alg": "SHA-256", "content": "not hex"}]
        self.assertRegex(bom.errors(json.dumps(document))[0], "not hex")
        # Strict: a field CycloneDX does not define is wrong, not ignored.
        self.assertNotEqual(bom.errors(json.dumps({**self.bom, "quelt": 1})), [])
        with self.assertRaisesRegex(ReleaseError, "is CycloneDX 1.5; this checks 1.6"):
            bom.validate(write(self.work / "old.json", json.dumps({**self.bom,
                                                                   "specVersion": "1.5"})))
        # What the library would write wrong is never written.
        made = Bom()
        made.components.add(Component(type=ComponentType.FILE, name="a", bom_ref="a", hashes=[
            HashType(alg=HashAlgorithm.SHA_256, content="not hex")]))
        with self.assertRaisesRegex(ReleaseError, "no valid CycloneDX 1.6: .*not hex"):
            bom.write(made, self.work / "bad.cdx.json")
        self.assertFalse((self.work / "bad.cdx.json").exists())

    def test_an_ordered_list_keeps_its_order(self):
        for items in ([], ["b.txt"], ["licenses/z.copyright.txt", "licenses/A.txt"]):
            with self.subTest(items):
                self.assertEqual(bom.unlisted(bom.listed(items)), items)

    def make_zip_again(self):
        self.release.zip.unlink()
        name = self.release.zip.stem
        with zipfile.ZipFile(self.release.zip, "w") as archive:
            for path in sorted(self.deploy.rglob("*")):
                archive.write(path, f"{name}/{path.relative_to(self.deploy).as_posix()}")

    def test_its_time_is_the_source_date(self):
        for value, message in [(None, "SOURCE_DATE_EPOCH is not set"),
                               ("yesterday", "not seconds since 1970")]:
            with self.subTest(value), mock.patch.dict(os.environ, {}, clear=True):
                if value:
                    os.environ["SOURCE_DATE_EPOCH"] = value
                with self.assertRaisesRegex(ReleaseError, message):
                    bom.source_date_epoch()
        with mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": "1700000000"}):
            self.assertEqual(bom.source_date_epoch(), 1700000000)

    def without_tools(self, act):
        with mock.patch.dict(os.environ, {"PATH": str(self.work)}):
            return act()


if __name__ == "__main__":
    unittest.main()
