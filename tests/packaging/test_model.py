"""The parts list: written, read back, and the program's own facts."""

import unittest

from quelt_release import notices
from quelt_release.model import PROGRAM_COPYRIGHT, PartsList

from fixture import ROOT, Fixture


class PartsListTest(Fixture):
    def test_the_parts_list_reads_back_as_written(self):
        release = self.trace()
        release.save(self.work / "parts.json")
        again = PartsList.load(self.work / "parts.json")
        self.assertEqual(again, release)
        self.assertEqual(notices.text(again), notices.text(release))

    def test_the_programs_copyright_is_its_licences(self):
        self.assertEqual((ROOT / "LICENSE").read_text(encoding="utf-8").splitlines()[2],
                         PROGRAM_COPYRIGHT)


if __name__ == "__main__":
    unittest.main()
