"""The licence texts, the notices and the installer's page, written from the parts list."""

import unittest

from quelt_release import installer, notices, texts, trace
from quelt_release.errors import ReleaseError
from quelt_release.model import PartsList

from fixture import Fixture


class WritersTest(Fixture):
    def test_the_writers_say_what_they_lack(self):
        release = self.trace()
        output = self.work / "installer.txt"
        installer.write(release, self.licence, output)
        page = output.read_bytes().decode("utf-8")
        self.assertTrue(page.startswith("\ufeffMIT License\r\n"))
        self.assertIn("  - Data Compression Library (zlib) 1.2.13: Zlib\r\n", page)

        cases = [
            ("notices without Qt", lambda: notices.text(PartsList(
                "1.0.0", release.qt, {k: v for k, v in release.parts.items() if k != "qt6-base"},
                {})), "the parts list names no Qt"),
            ("an installer page without Qt", lambda: installer.text(PartsList(
                "1.0.0", release.qt, {k: v for k, v in release.parts.items() if k != "qt6-base"},
                {}), "MIT"), "names no single part of the kind qt"),
            ("texts into no folder", lambda: texts.write(release, self.work / "none"),
             "folder .*none is missing"),
            ("a text of unknown source",
             lambda: texts.write(PartsList(release.program_version, release.qt, {
                 "x": trace.Part("x", trace.Kind.PROGRAM, "x", "1", "MIT", "s", "o",
                                 texts=[trace.Text("LICENSE.txt", "MIT", ("MIT",))])}, {}),
                 self.deploy), "says not where LICENSE.txt is copied from"),
            ("a text's source gone", lambda: (self.licence.unlink(), texts.write(
                release, self.deploy)), "the text of LICENSE.txt, is missing"),
            ("no folder to write into", lambda: notices.write(release, self.work / "none"),
             "folder .*none is missing"),
            ("no program licence for the installer",
             lambda: installer.write(release, self.work / "none", output),
             "the program's licence .* is missing"),
            ("a FreeType of an unknown year",
             lambda: notices.freetype_credit(self.with_freetype(release, "9.9")),
             "the year FreeType 9.9 came out is not known"),
        ]
        for name, act, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                act()
        self.assertEqual(notices.freetype_credit(self.with_freetype(release, "2.12.1"))[0],
                         "Portions of this software are copyright (C) 2022 The FreeType "
                         "Project")

    @staticmethod
    def with_freetype(release, version):
        part = release.parts["qt6-base/zlib"]
        changed = PartsList(release.program_version, release.qt, dict(release.parts),
                          release.files)
        changed.parts["qt6-base/freetype"] = type(part)(**{**vars(part), "id": "qt6-base/freetype",
                                                          "version": version})
        return changed


if __name__ == "__main__":
    unittest.main()
