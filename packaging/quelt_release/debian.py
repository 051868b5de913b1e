"""Debian's package database and version order, asked through dpkg.

A failure of dpkg itself is an error, never an answer: a missing dpkg-query
does not mean that a file belongs to no package, nor a version dpkg cannot
read that it is older.
"""

import os
import subprocess
from dataclasses import dataclass

from .errors import ReleaseError


@dataclass(frozen=True)
class Package:
    package: str
    version: str
    source: str
    source_version: str


def _run(command: list[str]) -> subprocess.CompletedProcess[str]:
    try:
        return subprocess.run(command, capture_output=True, text=True)
    except FileNotFoundError:
        raise ReleaseError(f"{command[0]} is missing: this needs Debian's dpkg") from None


def owner(path: str | os.PathLike[str]) -> Package | None:
    """The installed Debian package a file belongs to; None if it belongs to none."""
    real = os.path.realpath(path)
    found = _run(["dpkg-query", "-S", real])
    if found.returncode == 1 and "no path found matching pattern" in found.stderr:
        return None
    if found.returncode != 0:
        raise ReleaseError(f"dpkg-query -S {real} failed: {found.stderr.strip()}")
    # "package: path", or "package:arch: path"; diversions say "diversion by".
    package = next((line.split(": ", 1)[0].split(":")[0] for line in found.stdout.splitlines()
                    if ": " in line and not line.startswith("diversion ")), None)
    if package is None:
        raise ReleaseError(f"dpkg-query -S {real} named no package: {found.stdout.strip()}")
    fields = _run(["dpkg-query", "-W", "-f=${Version}\t${source:Package}\t${source:Version}",
                   package])
    if fields.returncode != 0:
        raise ReleaseError(f"dpkg-query -W {package} failed: {fields.stderr.strip()}")
    version, source, source_version = fields.stdout.split("\t")
    return Package(package, version, source, source_version)


def installed(package: str) -> str | None:
    """The version of PACKAGE installed here; None if it is not installed."""
    found = _run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}\t${Version}", package])
    if found.returncode == 1 and "no packages found matching" in found.stderr:
        return None
    if found.returncode != 0:
        raise ReleaseError(f"dpkg-query -W {package} failed: {found.stderr.strip()}")
    status, _, version = found.stdout.partition("\t")
    return version if status.startswith("ii") and version else None


def newer(version: str, than: str) -> bool:
    """Whether Debian orders VERSION after THAN."""
    compared = _run(["dpkg", "--compare-versions", version, "gt", than])
    if compared.returncode not in (0, 1):
        raise ReleaseError(f"dpkg cannot compare the versions {version} and {than}: "
                           f"{compared.stderr.strip()}")
    return compared.returncode == 0


def series_patches(series: str) -> list[str]:
    """The patches a quilt series file applies, in order: each line's first field,
    comments aside (a line may give patch options after the name)."""
    return list(dict.fromkeys(fields[0] for line in series.splitlines()
                              if (fields := line.split("#", 1)[0].split())))
