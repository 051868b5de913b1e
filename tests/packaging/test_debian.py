"""Debian's package database and version order, through dpkg."""

import os
import unittest
from unittest import mock

from quelt_release import debian
from quelt_release.errors import ReleaseError

from fixture import Fixture


class DebianTest(Fixture):
    def test_dpkg_failures_are_errors_not_answers(self):
        self.assertTrue(debian.newer("1.6.39-2+deb12u10", "1.6.39-2+deb12u6"))
        self.assertFalse(debian.newer("1.6.39-2", "1.6.39-2+deb12u6"))
        with self.assertRaisesRegex(ReleaseError, "dpkg cannot compare the versions 1:"):
            debian.newer("1:", "1.0")
        self.assertIsNone(debian.owner(self.work / "no-package-has-this"))
        self.assertEqual(debian.owner("/usr/bin/dpkg").package, "dpkg")
        with mock.patch.dict(os.environ, {"PATH": str(self.work)}):
            with self.assertRaisesRegex(ReleaseError, "dpkg-query is missing"):
                debian.owner("/usr/bin/dpkg")
            with self.assertRaisesRegex(ReleaseError, "dpkg is missing"):
                debian.newer("1", "2")

    def test_what_dpkg_query_says_is_read_or_refused(self):
        cases = [
            ("a failure", 'echo "dpkg-query: error: broken database" >&2; exit 2',
             "dpkg-query -S .* failed: dpkg-query: error: broken database"),
            ("an answer of no package", 'echo "diversion by x from: /a"; exit 0',
             "named no package"),
            ("no versions", 'case $1 in -S) echo "gcc: /usr/bin/x";; *) exit 1;; esac',
             "dpkg-query -W gcc failed"),
        ]
        for name, script, message in cases:
            with self.subTest(name):
                self.fake_tool("dpkg-query", script)
                with self.assertRaisesRegex(ReleaseError, message):
                    debian.owner("/usr/bin/x")
        self.fake_tool("dpkg-query", 'case $1 in -S) echo "gcc:amd64: /usr/bin/x";; '
                                     '*) printf "12.2.0-14\tgcc-12\t12.2.0-14";; esac')
        self.assertEqual(debian.owner("/usr/bin/x"),
                         debian.Package("gcc", "12.2.0-14", "gcc-12", "12.2.0-14"))

    def test_a_series_names_each_lines_first_field(self):
        series = "# fixed upstream\nCVE-1.patch\n\nfix-2.diff -p0  # by hand\n   # indented\n"
        self.assertEqual(debian.series_patches(series), ["CVE-1.patch", "fix-2.diff"])


if __name__ == "__main__":
    unittest.main()
