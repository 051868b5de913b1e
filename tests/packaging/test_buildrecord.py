"""The Qt build's record, which every claim needs whole."""

import shutil
import unittest

from quelt_release import triage
from quelt_release.errors import ReleaseError

from fixture import write, Fixture


class BuildRecordTest(Fixture):
    def test_a_record_not_whole_stops_the_command(self):
        def empty(name):
            return lambda: write(self.root / name, "")

        cases = [
            ("no record", lambda: shutil.rmtree(self.root), "built without its record"),
            ("no source package",
             lambda: (self.root / "source/qt6-base/qt6-base_6.4.2+dfsg-10.dsc").unlink(),
             "holds no single .dsc file"),
            ("no source package folder", lambda: shutil.rmtree(self.root / "source"),
             "source/qt6-base is missing or empty"),
            ("an attribution that is no JSON",
             lambda: write(self.root / "attributions/src/3rdparty/zlib/qt_attribution.json", "{"),
             "qt_attribution.json is no valid JSON"),
            ("an attribution without an id",
             lambda: write(self.root / "attributions/src/3rdparty/zlib/qt_attribution.json",
                           '[{"Name": "zlib"}]'), "holds an entry without an Id"),
            ("no list of what was built",
             lambda: shutil.rmtree(self.root / "built-from"), "records no binary of the Qt"),
            ("an empty list of what a binary was built from",
             empty("built-from/bin/Qt6Core.dll.txt"), "Qt6Core.dll.txt is empty"),
            ("no series", lambda: (self.root / "patches/series").unlink(),
             "patches/series is missing"),
            ("an empty series", empty("patches/series"), "patches/series is empty"),
            ("a patch of the series missing",
             lambda: (self.root / "patches/0001-zlib.patch").unlink(),
             "0001-zlib.patch, named in the series, is missing"),
            ("no configure options", lambda: (self.root / "configure-options.txt").unlink(),
             "configure-options.txt is missing"),
            ("no attributions", lambda: shutil.rmtree(self.root / "attributions/src"),
             "holds no qt_attribution.json"),
            ("a compiled file not kept",
             lambda: (self.root / "tree/src/corelib/qdataurl.cpp").unlink(),
             "no copy of .*qdataurl.cpp"),
        ]
        for name, breaks, message in cases:
            with self.subTest(name), self.fresh():
                breaks()
                with self.assertRaisesRegex(ReleaseError, message):
                    self.trace()
                    self.triage().analysis(triage.Flaw("CVE-1", "qt6-base", "t", triage.Way.FEATURE,
                                                       "xmlstreamreader"))


if __name__ == "__main__":
    unittest.main()
