"""The one model of the release: its parts, the files it ships and their licences.

`trace` builds it from what was built, the parts list (parts.json) keeps it
between commands, and every output (licence texts, notices, installer page,
bill of materials) is written from it. The bill of materials carries it too,
so that `check` reads it back from there, never from the prose written from it.
"""

import enum
import hashlib
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any

from . import jsonfile
from .errors import ReleaseError

PROGRAM = "quelt-pontszamitas"
PROGRAM_NAME = "Quelt pontszámítás"
PROGRAM_SUPPLIER = "Quelt pontszámítás developers"
PROGRAM_LICENCE = "MIT"
# Also the third line of LICENSE: a test keeps the two the same.
PROGRAM_COPYRIGHT = "Copyright (c) 2026 Quelt pontszámítás developers"
# The documents every Windows folder holds besides the licence texts.
PROGRAM_LICENCE_FILE = "LICENSE.txt"
NOTICES_FILE = "THIRD-PARTY-NOTICES.txt"

# Where the parts list is written, and by what.
PARTS_MADE_BY = "quelt_release trace (run by the Windows build, scripts/build-windows)"


class Kind(enum.Enum):
    """What a part is, which decides how it is named and where its source is."""
    PROGRAM = "program"    # this program
    QT = "qt"              # Qt itself, built from Debian's source package
    LIBRARY = "library"    # a library Qt is built against, from its own Debian source package
    BUNDLED = "bundled"    # a library that comes inside Qt's source
    DEBIAN = "debian"      # a Debian package's files, shipped as they are
    EMSCRIPTEN = "emscripten"  # a part of Debian's emscripten compiled into the web module


# A licence whose full text is another's: the GPL's text is one whether a
# part takes version 3 only or later ones too.
TEXT_OF = {"GPL-3.0-or-later": "GPL-3.0-only"}


@dataclass(frozen=True)
class Text:
    """A licence text in the folder: its path there, the licence expression the
    file itself is under, and the licences whose full text it holds."""
    path: str
    licence: str
    holds: tuple[str, ...] = ()
    origin: str = ""   # where it is copied from; not needed once written


@dataclass
class Part:
    id: str
    kind: Kind
    name: str
    version: str
    licence: str
    supplier: str
    origin: str
    copyright: str = ""
    homepage: str = ""
    offered: str = ""       # the licence expression offered, where a choice was made
    note: str = ""
    source: str = ""        # Debian source package and version it comes in
    source_version: str = ""
    source_files: list[str] = field(default_factory=list)  # of a library's source package
    compiled: list[str] = field(default_factory=list)  # its source files compiled into the web module
    texts: list[Text] = field(default_factory=list)


@dataclass(frozen=True)
class Shipped:
    """A file of the folder: the parts it holds and the licence it is under."""
    path: str
    parts: tuple[str, ...]
    licence: str


@dataclass
class QtBuild:
    """The Qt the Windows files bundle: its versions, source files and patches."""
    version: str
    debian_version: str
    source_package: str
    source_files: list[str]
    patches: list[str]


@dataclass
class PartsList:
    """The parts list: everything the Windows folder (or the web zip, which bundles
    no Qt) holds, part by part."""
    program_version: str
    qt: QtBuild | None
    parts: dict[str, Part]
    files: dict[str, Shipped]

    def files_of(self, part_id: str) -> list[str]:
        return sorted(path for path, shipped in self.files.items() if part_id in shipped.parts)

    def part_of_kind(self, kind: Kind) -> Part | None:
        found = [part for part in self.parts.values() if part.kind is kind]
        return found[0] if len(found) == 1 else None

    def one_part(self, kind: Kind) -> Part:
        """The one part of KIND (the program, Qt), which the parts list must have."""
        part = self.part_of_kind(kind)
        if part is None:
            raise ReleaseError(f"the parts list names no single part of the kind {kind.value}")
        return part

    def qt_build(self) -> QtBuild:
        """The Qt the Windows folder bundles, which its parts list must name."""
        if self.qt is None:
            raise ReleaseError("the parts list names no Qt build")
        return self.qt

    def ordered_parts(self) -> list[Part]:
        """The program, then Qt and the libraries it is built against, then the rest by id."""
        order = {Kind.PROGRAM: 0, Kind.QT: 1, Kind.LIBRARY: 2}
        return sorted(self.parts.values(), key=lambda p: (order.get(p.kind, 3), p.id))

    @staticmethod
    def held(part: Part, licence: str) -> bool:
        """Whether one of the part's texts is the full text of LICENCE."""
        return any(name in (licence, TEXT_OF.get(licence)) for text in part.texts
                   for name in text.holds)

    def texts(self) -> dict[str, Text]:
        """Every licence text of the folder, once: path -> Text."""
        return {text.path: text for part in self.parts.values() for text in part.texts}

    def check(self) -> "PartsList":
        """Every file belongs to parts that exist, every part's text is a file."""
        for path, shipped in self.files.items():
            if not shipped.parts:
                raise ReleaseError(f"{path} belongs to no part")
            unknown = [p for p in shipped.parts if p not in self.parts]
            if unknown:
                raise ReleaseError(f"{path} belongs to {', '.join(unknown)}, which is no part")
        for part in self.parts.values():
            for text in part.texts:
                if text.path not in self.files:
                    raise ReleaseError(f"{part.id}: its licence text {text.path} is no file "
                                       "of the folder")
        return self

    def save(self, path: str | Path) -> None:
        jsonfile.write(path, {
            "program_version": self.program_version,
            "qt": vars(self.qt) if self.qt else None,
            "parts": {part_id: {**{k: v for k, v in vars(part).items() if k != "texts"},
                                "kind": part.kind.value,
                                "texts": [vars(t) | {"holds": list(t.holds)}
                                          for t in part.texts]}
                      for part_id, part in sorted(self.parts.items())},
            "files": {path: {"parts": list(f.parts), "licence": f.licence}
                      for path, f in sorted(self.files.items())},
        })

    @classmethod
    def load(cls, path: str | Path) -> "PartsList":
        data = jsonfile.read(path, "the parts list", PARTS_MADE_BY)
        where = f"the parts list {path}"
        try:
            qt = QtBuild(**data["qt"]) if data.get("qt") is not None else None
            parts: dict[str, Part] = {}
            entry: dict[str, Any]
            for part_id, entry in jsonfile.field(data, "parts", dict, where).items():
                texts = [Text(**dict(text, holds=tuple(text["holds"])))
                         for text in entry.pop("texts")]
                fields: dict[str, Any] = {**entry, "kind": Kind(entry["kind"]), "texts": texts}
                parts[part_id] = Part(**fields)
            files = {name: Shipped(name, tuple(entry["parts"]), entry["licence"])
                     for name, entry in jsonfile.field(data, "files", dict, where).items()}
            release = cls(jsonfile.field(data, "program_version", str, where), qt, parts, files)
        except (TypeError, KeyError, ValueError, AttributeError) as error:
            raise ReleaseError(f"{where} is not as quelt_release writes it: {error}") from None
        if not release.files or not release.parts:
            raise ReleaseError(f"{where} lists no files or no parts")
        return release.check()


def sha256(path: str | Path) -> str:
    """The SHA-256 of a file, in hex."""
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def sha256_of(data: bytes) -> str:

    return hashlib.sha256(data).hexdigest()
