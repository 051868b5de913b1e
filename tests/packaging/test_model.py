"""The parts list: written, read back, and the program's own facts."""

import json
import unittest

from quelt_release import notices
from quelt_release.errors import ReleaseError
from quelt_release.model import PROGRAM_COPYRIGHT, PartsList

from fixture import ROOT, Fixture, write


class PartsListTest(Fixture):
    def test_the_parts_list_reads_back_as_written(self):
        release = self.trace()
        release.save(self.work / "parts.json")
        again = PartsList.load(self.work / "parts.json")
        self.assertEqual(again, release)
        self.assertEqual(notices.text(again), notices.text(release))

    def test_a_parts_list_not_as_written_is_refused(self):
        self.trace().save(self.work / "parts.json")

        def edited(**changes):
            """The parts list read back after CHANGES to its fields."""
            written = json.loads((self.work / "parts.json").read_text())
            return PartsList.load(write(self.work / "bad.json",
                                        json.dumps({**written, **changes})))

        cases = [
            ("no parts list", lambda: PartsList.load(self.work / "none.json"),
             "the parts list .* is missing: quelt_release trace"),
            ("a parts list of another shape",
             lambda: PartsList.load(write(self.work / "bad.json", '{"qt": {}}')),
             "is not as quelt_release writes it"),
            ("a parts list naming no part",
             lambda: edited(parts={}),
             "lists no files or no parts"),
            ("a text that is no file",
             lambda: edited(files={"a.dll": {"parts": ["qt6-base"], "licence": "MIT"}}),
             "its licence text .* is no file"),
            ("a file of a part that is none",
             lambda: edited(files={"a.dll": {"parts": ["qt6-base/png"], "licence": "MIT"}}),
             "a.dll belongs to qt6-base/png, which is no part"),
            ("a file of no part",
             lambda: edited(files={"a.dll": {"parts": [], "licence": "MIT"}}),
             "a.dll belongs to no part"),
            ("a parts list that cannot be read",
             lambda: PartsList.load(self.work), "cannot be read"),
        ]
        for name, act, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                act()

    def test_the_programs_copyright_is_its_licences(self):
        self.assertEqual((ROOT / "LICENSE").read_text(encoding="utf-8").splitlines()[2],
                         PROGRAM_COPYRIGHT)


if __name__ == "__main__":
    unittest.main()
