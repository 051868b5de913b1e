"""The one error the release tools raise for a bad or missing input."""


class ReleaseError(Exception):
    """A fact the release needs is missing or wrong; its text is the one-line message."""
