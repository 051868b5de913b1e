"""What the release is made of: the program, the parts it bundles, their licences.

The facts come from the record the Qt for Windows build keeps beside the Qt
(share/quelt-provenance) and from Debian's package database; nothing here is
read back out of prose.
"""

import hashlib
import json
import os
import re
from pathlib import Path


class ReleaseError(Exception):
    """A fact the release needs is missing or wrong; its text is the one-line message."""


PROGRAM = "quelt-pontszamitas"
PROGRAM_NAME = "Quelt pontszámítás"
PROGRAM_SUPPLIER = "Quelt pontszámítás developers"
PROGRAM_LICENCE = "MIT"
# Also the third line of LICENSE: a test keeps the two the same.
PROGRAM_COPYRIGHT = "Copyright (c) 2026 Quelt pontszámítás developers"

# Licences offered by Qt's own files, in the order this program takes them:
# Qt under the LGPL, or a permissive licence where a file offers one.
PREFERRED = ["LGPL-3.0-only", "BSD-3-Clause", "MIT", "CC0-1.0", "FTL", "Zlib"]
# What the program may not ship a binary under: it is not under the GPL.
FORBIDDEN = re.compile(r"^(GPL|AGPL)-|^LicenseRef-Qt-Commercial$")

# Attribution licence names that are not SPDX identifiers as they stand.
PUBLIC_DOMAIN = "LicenseRef-Public-Domain"
LICENCE_NAMES = {
    "FTL or GPL-2.0": "FTL OR GPL-2.0-only",
    "ICC License": "LicenseRef-ICC-Profile",
    "GPL-2.0": "GPL-2.0-only",
    "Public Domain": PUBLIC_DOMAIN,
}
# Terms of an expression that are no licence of their own and need no text.
NO_TEXT_NEEDED = re.compile(r"^LicenseRef-Public-Domain$|-exception")


def sha256(path):
    """The SHA-256 of a file, in hex."""
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def spdx_terms(expression):
    """The licence identifiers an SPDX expression names (exceptions included)."""
    return [term.strip() for term in re.split(r"\s+(?:AND|OR|WITH)\s+|[()]", expression)
            if term.strip()]


def chosen_licence(expression):
    """The licence this program takes from an expression of alternatives."""
    expression = LICENCE_NAMES.get(expression, expression)
    if " OR " not in expression:
        return expression
    alternatives = [term.strip() for term in expression.split(" OR ")]
    for preferred in PREFERRED:
        if preferred in alternatives:
            return preferred
    raise ReleaseError(f"no licence this program can take among: {expression}")


def spdx_line(path):
    """The SPDX licence expression a source file declares, or "" if none."""
    try:
        with open(path, encoding="utf-8", errors="replace") as source:
            for line in source:
                match = re.search(r"SPDX-License-Identifier:\s*(.*?)\s*(?:\*/.*)?$", line)
                if match:
                    return match.group(1).strip()
    except FileNotFoundError:
        raise ReleaseError(f"the Qt record has no copy of {path}") from None
    return ""


class Attribution:
    """One entry of one of Qt's qt_attribution.json files."""

    def __init__(self, entry, folder):
        self.entry = entry
        self.folder = folder
        self.id = entry["Id"]

    def covers(self, source):
        """Whether a Qt source path is covered: by the entry's files, its path or its folder."""
        files = self.entry.get("Files")
        if files:
            names = files.replace(",", " ").split() if isinstance(files, str) else files
            return source in {f"{self.folder}/{name}" for name in names}
        path = self.entry.get("Path")
        base = os.path.normpath(f"{self.folder}/{path}") if path else self.folder
        return source == base or source.startswith(base + "/")

    def licence_files(self):
        names = self.entry.get("LicenseFiles") or (
            [self.entry["LicenseFile"]] if self.entry.get("LicenseFile") else [])
        return [os.path.normpath(f"{self.folder}/{name}") for name in names]


class QtRecord:
    """What the Qt for Windows build recorded: PREFIX/share/quelt-provenance."""

    def __init__(self, prefix):
        self.prefix = Path(prefix)
        self.root = self.prefix / "share" / "quelt-provenance"
        if not self.root.is_dir():
            raise ReleaseError(f"{self.root} is missing: the Qt for Windows was built without "
                               "its record; build it again with scripts/build-windows")
        self.attribution_root = self.root / "attributions"
        self.source_files = sorted(p.name for p in (self.root / "source").iterdir())
        dsc = [name for name in self.source_files if name.endswith(".dsc")]
        if len(dsc) != 1:
            raise ReleaseError(f"{self.root / 'source'} holds {len(dsc)} .dsc files, not one")
        self.dsc = dsc[0]
        # qt6-base_6.4.2+dfsg-10.dsc
        self.source_package, _, rest = self.dsc[:-len(".dsc")].partition("_")
        self.debian_version = rest
        self.version = rest.split("+")[0].split("-")[0]
        self._attributions = None
        self._built_from = {}

    def attributions(self):
        if self._attributions is None:
            self._attributions = []
            for path in sorted((self.attribution_root / "src").rglob("qt_attribution.json")):
                data = json.loads(path.read_text(encoding="utf-8"), strict=False)
                folder = path.parent.relative_to(self.attribution_root).as_posix()
                for entry in data if isinstance(data, list) else [data]:
                    self._attributions.append(Attribution(entry, folder))
        return self._attributions

    def binaries(self):
        """The Qt binaries recorded, as paths under the prefix."""
        folder = self.root / "built-from"
        return sorted(p.relative_to(folder).as_posix()[:-len(".txt")]
                      for p in folder.rglob("*.txt"))

    def built_from(self, binary):
        """Every Qt source path the binary's build read (bar Qt's own build scripts)."""
        if binary not in self._built_from:
            path = self.root / "built-from" / f"{binary}.txt"
            if not path.is_file():
                raise ReleaseError(f"no record of what {binary} was built from")
            self._built_from[binary] = {line for line in path.read_text(encoding="utf-8")
                                        .splitlines() if line and not line.startswith("cmake/")}
        return self._built_from[binary]

    def own_sources(self, binary):
        """The sources of the binary itself: what it read less the Qt libraries it links.

        A binary's build reads the headers of the libraries it links against;
        those belong to the libraries, so that each part is named for the
        binary that holds it.
        """
        everything = self.built_from(binary)
        linked = set()
        for other in self.binaries():
            if other != binary and self.built_from(other) <= everything:
                linked |= self.built_from(other)
        return everything - linked

    def spdx(self, source):
        return spdx_line(self.root / "tree" / source)

    def compiled_into(self, path):
        """A recorded binary built from the source path (or a file under it), as
        "SOURCE in BINARY"; None where no binary was."""
        for binary in self.binaries():
            for source in sorted(self.built_from(binary)):
                if source == path or source.startswith(path.rstrip("/") + "/"):
                    return f"{source} in {binary}"
        return None

    def holds(self, path, name):
        """Whether a source file, as compiled into a recorded binary, holds the word NAME."""
        if not self.compiled_into(path):
            return False
        text = (self.root / "tree" / path).read_text(encoding="utf-8", errors="replace")
        return re.search(rf"\b{re.escape(name)}\b", text) is not None

    def feature(self, name):
        """A Qt feature's state in the configure summary: True, False, or None if unnamed."""
        options = (self.root / "configure-options.txt").read_text(encoding="utf-8").split()
        if f"-no-feature-{name}" in options:
            return False
        if f"-feature-{name}" in options:
            return True
        return None

    def patches(self):
        """The patches the build applied, in order: name -> text."""
        folder = self.root / "patches"
        series = folder / "series"
        if not series.is_file():
            return {}
        return {name: (folder / name).read_text(encoding="utf-8", errors="replace")
                for name in series.read_text(encoding="utf-8").split()}


def patch_header(text):
    """The fields of a patch's header (Description, CVE, Origin, Part), continuation lines joined."""
    fields = {}
    key = None
    for line in text.splitlines():
        if line.startswith("--- ") or line.startswith("diff "):
            break
        match = re.match(r"^([A-Za-z-]+):\s*(.*)$", line)
        if match:
            key = match.group(1)
            fields[key] = match.group(2)
        elif line.startswith(" ") and key:
            fields[key] += " " + line.strip()
        elif not line.strip():
            key = None
    return fields


def patch_cves(text):
    return set(re.findall(r"CVE-\d{4}-\d+", patch_header(text).get("CVE", "")))
