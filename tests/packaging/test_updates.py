"""Newer Debian versions than those the Windows files are built from."""

import unittest

from quelt_release import updates
from quelt_release.errors import ReleaseError

from fixture import write, Fixture


class UpdatesTest(Fixture):
    def test_apts_versions_are_read_or_refused(self):
        self.fake_tool("apt-cache", "echo 'Package: zlib'; echo 'Version: 1:1.2.13.dfsg-1'")
        self.assertEqual(updates.offered("zlib"), ["1:1.2.13.dfsg-1"])
        for name, script, message in [("a failure", "exit 100", "apt-cache cannot tell"),
                                      ("no version", "echo 'Package: zlib'", "know no version")]:
            with self.subTest(name):
                self.fake_tool("apt-cache", script)
                with self.assertRaisesRegex(ReleaseError, message):
                    updates.offered("zlib")

    def test_a_newer_debian_version_is_named(self):
        sources = write(self.work / "windows-sources.txt",
                        "# what is built\nlibpng1.6 1.6.39-2+deb12u6 1.6.39\n\n")
        taken = updates.origins(sources)
        self.assertEqual(taken, {"libpng1.6": "1.6.39-2+deb12u6"})
        offered = {"libpng1.6": ["1.6.39-2+deb12u6", "1.6.39-2+deb12u10", "1.6.39-2"]}
        self.assertEqual(updates.compare(taken, offered.get),
                         [("libpng1.6", "1.6.39-2+deb12u6", ["1.6.39-2+deb12u10"])])
        self.assertEqual(updates.compare(taken, lambda package: ["1.6.39-2+deb12u6"]),
                         [("libpng1.6", "1.6.39-2+deb12u6", [])])
        for text, message in (("# nothing\n", "names no source package"),
                              ("libpng1.6 1.6.39-2\n", "is not PACKAGE VERSION UPSTREAM")):
            with self.subTest(text=text), self.assertRaisesRegex(ReleaseError, message):
                updates.origins(write(self.work / "sources.txt", text))
        with self.assertRaisesRegex(ReleaseError, "is missing"):
            updates.origins(self.work / "none.txt")


if __name__ == "__main__":
    unittest.main()
