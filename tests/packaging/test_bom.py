"""The bill of materials: written from the parts list and read back."""

import os
import unittest
import zipfile
from unittest import mock

from quelt_release import bom, check, notices, validate
from quelt_release.errors import ReleaseError

from fixture import DATA, write, ReleaseFixture


class BillOfMaterialsTest(ReleaseFixture):
    def test_parts_carry_identifiers_texts_and_flaws_their_triage(self):
        release = self.make_release()
        document = self.bom
        self.assertEqual(validate.errors(document), [])
        parts = {c["bom-ref"]: c for c in document["components"]}
        self.assertEqual(parts["part:qt6-base/zlib"]["cpe"],
                         "cpe:2.3:a:zlib:zlib:1.2.13:*:*:*:*:*:*:*")
        self.assertEqual(parts["part:qt6-base/zlib"]["purl"], "pkg:github/madler/zlib@v1.2.13")
        self.assertEqual(parts["part:qt6-base"]["cpe"], "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*")
        files = {c["name"]: c for c in
                 parts["release:quelt-pontszamitas-1.0.0-windows-x64.zip"]["components"]}
        self.assertEqual(files["licenses/GPL-3.0-only.txt"]["licenses"],
                         [{"expression": "GPL-3.0-only"}])
        self.assertEqual(files["Qt6Core.dll"]["hashes"][0]["content"],
                         check.sha256(self.deploy / "Qt6Core.dll"))
        flaws = {flaw["id"]: flaw for flaw in document["vulnerabilities"]}
        self.assertEqual(flaws["CVE-2026-27171"]["analysis"]["state"], "resolved")
        self.assertEqual(bom.property_value(flaws["CVE-2026-27171"], "patch"), "0001-zlib.patch")
        self.assertEqual(flaws["CVE-2026-27171"]["affects"], [{"ref": "part:qt6-base/zlib"}])
        # The parts list reads back from it, and with it the notices.
        again = bom.release_of(document, self.release.zip.name)
        self.assertEqual(notices.text(again), notices.text(release))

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
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                act()
        self.assertEqual(bom.debian_release(write(
            self.work / "os-release", 'ID=debian\nVERSION_ID="12"\n')), "debian-12")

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
