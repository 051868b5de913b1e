"""The bill of materials against the CycloneDX schemas."""

import unittest
from unittest import mock

from quelt_release import validate
from quelt_release.errors import ReleaseError

from fixture import write, ReleaseFixture


class ValidateTest(ReleaseFixture):
    def test_the_schema_check_can_fail(self):
        self.assertTrue(any("bomFormat" in error for error in validate.errors(
            {"specVersion": "1.5", "bomFormat": "Other"})))
        with self.assertRaisesRegex(ReleaseError, "is CycloneDX 1.4"):
            validate.validate(write(self.work / "old.json", '{"specVersion": "1.4"}'))

    def test_a_missing_library_is_named(self):
        with mock.patch.dict("sys.modules", {"jsonschema": None}), \
                self.assertRaisesRegex(ReleaseError, "install Debian's python3-jsonschema"):
            validate.errors({})


if __name__ == "__main__":
    unittest.main()
