"""The command line."""

import contextlib
import io
import os
import subprocess
import sys
import unittest

from quelt_release import cli

from fixture import ROOT, write, Fixture


class CommandTest(Fixture):
    def test_a_bad_input_is_one_line_and_status_1(self):
        bad = write(self.work / "list.json", "[1]")
        cases = [
            (["validate", str(bad)], "holds a JSON list, not an object"),
            (["triage", "--qt-prefix", str(self.work / "none")], "built without its record"),
            (["notices", "--parts", str(self.work / "none.json"), "--deploy", str(self.work)],
             "the parts list .* is missing"),
            (["check", str(self.work / "none")], "is no folder of release files"),
        ]
        for argv, message in cases:
            with self.subTest(argv[0]):
                error = io.StringIO()
                with contextlib.redirect_stderr(error):
                    self.assertEqual(cli.run(argv), 1)
                self.assertRegex(error.getvalue(), f"^quelt_release: .*{message}")
                self.assertEqual(len(error.getvalue().splitlines()), 1)

    def test_a_missing_library_is_named_in_one_line(self):
        for module, package in [("cyclonedx", "python3-cyclonedx-lib"),
                                ("packageurl", "python3-packageurl")]:
            with self.subTest(module):
                ran = subprocess.run(
                    [sys.executable, "-c", f"import runpy, sys; sys.modules[{module!r}] = None; "
                     "runpy.run_module('quelt_release', run_name='__main__')", "triage"],
                    capture_output=True, text=True,
                    env={**os.environ, "PYTHONPATH": str(ROOT / "packaging")})
                self.assertEqual(ran.returncode, 1)
                self.assertEqual(len(ran.stderr.splitlines()), 1, ran.stderr)
                self.assertRegex(ran.stderr, f"^quelt_release: the Python library {module} is "
                                             f"missing: install Debian 13's {package}")


if __name__ == "__main__":
    unittest.main()
