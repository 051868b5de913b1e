"""The command line."""

import contextlib
import io
import unittest

from quelt_release import cli

from fixture import write, Fixture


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


if __name__ == "__main__":
    unittest.main()
