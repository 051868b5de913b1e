"""SPDX licence expressions: parsed, never split by hand."""

import unittest
from unittest import mock

from quelt_release import spdx, trace
from quelt_release.buildrecord import spdx_line
from quelt_release.errors import ReleaseError

from fixture import QT_LICENCE, write, Fixture


class SpdxTest(Fixture):
    def test_licence_expressions_are_parsed(self):
        preferred = trace.PREFERRED
        for expression, chosen in [
                (QT_LICENCE, "LGPL-3.0-only"),
                ("FTL OR GPL-2.0-only", "FTL"),
                ("(MIT OR GPL-2.0-only) AND Zlib", "MIT AND Zlib"),
                ("BSD-3-Clause OR MIT", "BSD-3-Clause"),
                ("MIT AND BSD-3-Clause AND LicenseRef-Public-Domain",
                 "MIT AND BSD-3-Clause AND LicenseRef-Public-Domain")]:
            with self.subTest(expression):
                self.assertEqual(spdx.choose(expression, preferred), chosen)
        self.assertEqual(spdx.licences("GPL-3.0-or-later WITH GCC-exception-3.1"),
                         ["GPL-3.0-or-later"])
        for expression, message in [("GPL-2.0-only OR GPL-3.0-only", "no licence this program"),
                                    ("MIT AND", "no SPDX licence expression"),
                                    ("MIT OR Foo", "names what is no SPDX licence: Foo"),
                                    ("", "empty text")]:
            with self.subTest(expression), self.assertRaisesRegex(ReleaseError, message):
                spdx.choose(expression, preferred)
        path = write(self.work / "a.c", "/* SPDX-License-Identifier: BSD-3-Clause */\n")
        self.assertEqual(spdx_line(path), "BSD-3-Clause")

    def test_a_missing_library_is_named(self):
        with mock.patch.dict("sys.modules", {"license_expression": None}):
            spdx._licensing.cache_clear()
            self.addCleanup(spdx._licensing.cache_clear)
            with self.assertRaisesRegex(ReleaseError, "install Debian's python3-license-"):
                spdx.choose("MIT", ["MIT"])


if __name__ == "__main__":
    unittest.main()
