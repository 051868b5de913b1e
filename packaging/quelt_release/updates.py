"""Debian versions newer than those the Windows Qt is built from.

packaging/windows-sources.txt names each Debian 13 source package the Qt for
Windows and its libraries are built from, at one version. This asks apt which
versions of each Debian 13 offers now and names every one that is newer, so
that the maintainer takes its fixes before a release (a new version in that
file, and a rebuild). It asks the network, so it is for a maintainer, not CI.
"""

import re
import subprocess
from collections.abc import Callable, Sequence
from pathlib import Path

from . import debian
from .buildrecord import sources_list
from .errors import ReleaseError

SOURCES = Path(__file__).resolve().parent.parent / "windows-sources.txt"


def origins(path: str | Path = SOURCES) -> dict[str, str]:
    """Debian source package -> the version the Windows files are built from."""
    try:
        text = Path(path).read_text(encoding="utf-8")
    except FileNotFoundError:
        raise ReleaseError(f"{path} is missing") from None
    found = {package: debian_version
             for package, (debian_version, _) in sources_list(text, Path(path)).items()}
    if not found:
        raise ReleaseError(f"{path} names no source package")
    return found


def offered(package: str, apt_options: Sequence[str] = ()) -> list[str]:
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


def compare(taken: dict[str, str], offered_versions: Callable[[str], list[str]]
            ) -> list[tuple[str, str, list[str]]]:

    """(package, taken version, newer versions offered), one a package."""
    return [(package, version, sorted(v for v in offered_versions(package)
                                      if debian.newer(v, version)))
            for package, version in sorted(taken.items())]
