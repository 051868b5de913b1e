"""Debian security fixes newer than those the Qt for Windows patches came from.

Each patch header's Origin names the Debian package and version it was taken
from ("Debian libpng1.6 1.6.39-2+deb12u5"). This asks apt which version of
that source package Debian offers now and names every one that is newer, so
that the maintainer looks for the new fix before a release. It asks the
network, so it is for a maintainer, not for CI.
"""

import re
import subprocess
from pathlib import Path

from . import debian
from .errors import ReleaseError
from .record import patch_header

PATCHES = Path(__file__).resolve().parent.parent.parent / "patches" / "qt6-base"


def origins(folder=PATCHES):
    """Debian source package -> the newest version a patch was taken from."""
    patches = sorted(Path(folder).glob("*.patch"))
    if not patches:
        raise ReleaseError(f"{folder} holds no patch")
    found = {}
    for patch in patches:
        origin = patch_header(patch.read_text(encoding="utf-8", errors="replace")).get("Origin", "")
        match = re.search(r"\bDebian (\S+) (\d\S*\d)", origin)
        if match:
            package, version = match.groups()
            if package not in found or debian.newer(version, found[package]):
                found[package] = version
    return found


def offered(package, apt_options=()):
    """The versions of a Debian source package apt's source lists hold now."""
    try:
        result = subprocess.run(["apt-cache", *apt_options, "showsrc", "--only-source", package],
                                capture_output=True, text=True, check=True)
    except (subprocess.CalledProcessError, FileNotFoundError) as error:
        raise ReleaseError(f"apt-cache cannot tell the versions of {package}: {error}") from None
    versions = re.findall(r"^Version: (\S+)$", result.stdout, re.MULTILINE)
    if not versions:
        raise ReleaseError(f"apt's source lists know no version of {package}")
    return versions


def compare(taken, offered_versions):
    """(package, taken version, newer versions offered), one a package."""
    return [(package, version, sorted(v for v in offered_versions(package)
                                      if debian.newer(v, version)))
            for package, version in sorted(taken.items())]
