"""Which parts each file of the Windows folder holds: the parts list.

Every file is traced to the parts it holds: a Qt binary to the Qt modules and
the bundled libraries its objects were compiled from (the Qt record: every
Qt source file each binary read, with the file as compiled, and Qt's
attribution files), a file of a Debian package (the MinGW run-time DLLs, Qt's
Hungarian translation) to that package, and the program's own files to the
program. The licence texts the folder must hold follow from the parts, and
each is planned as a file of its own. Nothing is written but the parts list.
"""

from collections.abc import Callable
from dataclasses import dataclass
from pathlib import Path

from . import spdx
from .buildrecord import Attribution, LibraryRecord, QtRecord
from .debian import Package
from .errors import ReleaseError
from .model import (NOTICES_FILE, PROGRAM, PROGRAM_COPYRIGHT, PROGRAM_LICENCE,
                    PROGRAM_LICENCE_FILE, PROGRAM_NAME, PROGRAM_SUPPLIER, Kind, Part, PartsList,
                    QtBuild, Shipped, Text)

# Where a shipped file comes from, and the static libraries linked into it.
Origins = dict[str, tuple[str, list[str]]]
# The Debian package an installed file belongs to; None for none.
PackageOf = Callable[[str], Package | None]

# What the origins file names for a file the program's own build made.
PROGRAM_ORIGIN = "program"
ORIGINS_MADE_BY = "the Windows build's deploy step (packaging/deploy_windows.cmake)"

# Licences offered by Qt's own files, in the order this program takes them:
# Qt under the LGPL, or a permissive licence where a file offers one.
PREFERRED = ["LGPL-3.0-only", "BSD-3-Clause", "MIT", "CC0-1.0", "FTL", "Zlib"]
# What the program may not ship a binary under: it is not under the GPL.
FORBIDDEN = ("GPL-2.0-only", "GPL-2.0-or-later", "GPL-3.0-only", "GPL-3.0-or-later",
             "AGPL-3.0-only", "AGPL-3.0-or-later", "LicenseRef-Qt-Commercial")
QT_COMMERCIAL = "LicenseRef-Qt-Commercial"
# Licences that are no text of their own.
PUBLIC_DOMAIN = "LicenseRef-Public-Domain"
# Attribution licence names that are not SPDX expressions as they stand.
LICENCE_NAMES = {
    "FTL or GPL-2.0": "FTL OR GPL-2.0-only",
    "ICC License": "LicenseRef-ICC-Profile",
    "GPL-2.0": "GPL-2.0-only",
    "Public Domain": PUBLIC_DOMAIN,
}
# Where the MinGW-w64 start-up code linked into every .exe and .dll comes from.
MINGW_STARTUP = "/usr/x86_64-w64-mingw32/lib/libmingw32.a"

@dataclass(frozen=True)
class DebianFacts:
    """What is known of a Debian package whose files the folder holds."""
    name: str
    licence: str
    texts: tuple[str, ...]   # licences whose text from Qt's LICENSES goes with it
    note: str = ""
    # Licences whose full text the package's copyright file holds.
    copyright_holds: tuple[str, ...] = ()


# The Debian packages whose files the folder may hold, with the licence of
# those files (read from the package's copyright file, which ships beside
# the notices in full). A file of any other package fails the build until
# its licence has been read and added here.
DEBIAN_PARTS = {
    "gcc-mingw-w64-x86-64-posix-runtime": DebianFacts(
        "GCC run-time libraries (libstdc++, libgcc) of MinGW-w64",
        "GPL-3.0-or-later WITH GCC-exception-3.1", ("GPL-3.0-only",),
        note="Under the GCC Runtime Library Exception, which allows this program, built "
             "with GCC, to be shipped under its own licence with them."),
    "mingw-w64-x86-64-dev": DebianFacts(
        "MinGW-w64 run-time (winpthreads; start-up code in every .exe and .dll)",
        "MIT AND BSD-3-Clause AND ZPL-2.1 AND LicenseRef-Public-Domain", (),
        # There "expat", "BSD-3-clause" and "ZPL-2.1".
        copyright_holds=("MIT", "BSD-3-Clause", "ZPL-2.1")),
    "qt6-translations-l10n": DebianFacts(
        "Qt translations (Hungarian texts of Qt's own dialogs and menus)",
        "GPL-3.0-only WITH Qt-GPL-exception-1.0", ("GPL-3.0-only", "Qt-GPL-exception-1.0"),
        note="Translation data read at run time; the program is not derived from it."),
}


@dataclass(frozen=True)
class LibraryFacts:
    """What is known of a library the Qt is built against."""
    name: str
    licence: str
    # Each licence file of its source, shipped as it is: name -> the licences it holds.
    texts: dict[str, tuple[str, ...]]
    homepage: str
    offered: str = ""   # the licence expression offered, where a choice was made


# The libraries the Qt for Windows is built against, each from its own Debian
# source package (named by it): their licence, read from the source's own
# licence files, which ship as they are, beside Debian's copyright file.
LIBRARY_PARTS = {
    "zlib": LibraryFacts("zlib (data compression library)", "Zlib", {"LICENSE": ("Zlib",)},
                         "https://zlib.net/"),
    "libpng1.6": LibraryFacts("libpng (PNG reference library)", "libpng-2.0",
                              {"LICENSE": ("libpng-2.0",)},
                              "http://www.libpng.org/pub/png/libpng.html"),
    "freetype": LibraryFacts("FreeType (font engine)", "FTL", {"FTL.TXT": ("FTL",)},
                             "https://freetype.org/", offered="FTL OR GPL-2.0-or-later"),
    "harfbuzz": LibraryFacts("HarfBuzz (text shaping)", "MIT-Modern-Variant",
                             {"COPYING": ("MIT-Modern-Variant",)},
                             "https://harfbuzz.github.io/"),
    "pcre2": LibraryFacts("PCRE2 (regular expressions)", "BSD-3-Clause",
                          {"LICENCE.md": ("BSD-3-Clause",)},
                          "https://pcre2project.github.io/pcre2/"),
}


def read_origins(path: str | Path) -> Origins:
    """Shipped path -> (where it comes from, the static libraries linked into it)."""
    try:
        lines = Path(path).read_text(encoding="utf-8").splitlines()
    except FileNotFoundError:
        raise ReleaseError(f"the origins file {path} is missing: {ORIGINS_MADE_BY} "
                           "writes it") from None
    origins: Origins = {}
    for number, line in enumerate(lines, 1):
        shipped, _, rest = line.partition("\t")
        origin, *linked = rest.split("\t")
        if not shipped or not origin:
            raise ReleaseError(f"{path}, line {number}: no origin for {shipped or 'a file'}")
        origins[shipped] = (origin, [p for p in linked if p])
    if not origins:
        raise ReleaseError(f"the origins file {path} is empty: {ORIGINS_MADE_BY} writes it")
    return origins


def attribution_text(value: object) -> str:
    """An attribution's text field: one string, or (from Qt 6.8 on) a list of lines."""
    if isinstance(value, list):
        return "\n".join(str(line) for line in value).strip()
    return str(value).strip()


class Tracer:
    """The parts of the folder's files, collected one file at a time."""

    def __init__(self, record: QtRecord, program_licence: str | Path, program_version: str,
                 package_of: PackageOf, debian_doc: Path = Path("/usr/share/doc")) -> None:
        self.record = record
        self.program_licence = Path(program_licence)
        self.program_version = program_version
        self.package_of = package_of
        self.debian_doc = Path(debian_doc)
        self.qt_id = record.source_package
        self.parts: dict[str, Part] = {}
        self.qt_licences = {"LGPL-3.0-only"}
        self.held: dict[str, set[str]] = {}   # shipped path -> part ids
        self.program_part()

    def program_part(self) -> str:
        self.parts.setdefault(PROGRAM, Part(
            PROGRAM, Kind.PROGRAM, PROGRAM_NAME, self.program_version, PROGRAM_LICENCE,
            PROGRAM_SUPPLIER, "this program's own source", copyright=PROGRAM_COPYRIGHT,
            texts=[Text(PROGRAM_LICENCE_FILE, PROGRAM_LICENCE, (PROGRAM_LICENCE,),
                        str(self.program_licence))]))
        return PROGRAM

    def licence_text(self, name: str) -> Text:
        """The folder's text of a licence or exception, from Qt's LICENSES folder."""
        return Text(f"licenses/{name}.txt", name, (name,),
                    str(self.record.attribution_root / "LICENSES" / f"{name}.txt"))

    def qt_part(self) -> Part:
        record = self.record
        names = sorted({"GPL-3.0-only"} | {name for licence in self.qt_licences
                                           for name in spdx.licences(licence)
                                           if name != PUBLIC_DOMAIN})
        return Part(
            self.qt_id, Kind.QT, "Qt Base (Qt Core, Qt Gui, Qt Widgets and their plugins)",
            record.version, " AND ".join(sorted(self.qt_licences)),
            f"Debian ({record.source_package} source package)",
            f"Debian source package {record.source_package} {record.debian_version}, with the "
            "patches named in the notices",
            copyright="Copyright (C) The Qt Company Ltd. and other contributors.",
            homepage="https://www.qt.io/", source=record.source_package,
            source_version=record.debian_version,
            texts=[self.licence_text(name) for name in names])

    def bundled_part(self, attribution: Attribution) -> str:
        record = self.record
        part_id = f"{self.qt_id}/{attribution.id}"
        if part_id in self.parts:
            return part_id
        offered = attribution.entry.get("LicenseId") or attribution.entry.get("License") or ""
        if not offered:
            raise ReleaseError(f"{part_id}: its attribution names no licence")
        offered = LICENCE_NAMES.get(offered, offered)
        licence = spdx.choose(offered, PREFERRED)
        texts: list[Text] = []
        for path in attribution.licence_files():
            if not (record.attribution_root / path).is_file():
                raise ReleaseError(f"{part_id}: its licence file {path} is not in the Qt "
                                   "record")
            texts.append(Text(f"licenses/{part_id.replace('/', '-')}.txt", licence,
                              tuple(spdx.licences(licence)),
                              str(record.attribution_root / path)))
        if not texts:
            # Qt 6.8's attributions may name no file, the text being in Qt's
            # LICENSES folder under the licence's identifier.
            texts = [self.licence_text(name) for name in spdx.licences(licence)
                     if name != PUBLIC_DOMAIN
                     and (record.attribution_root / "LICENSES" / f"{name}.txt").is_file()]
        if not texts and licence != PUBLIC_DOMAIN:
            raise ReleaseError(f"{part_id}: its attribution names no licence file, and Qt's "
                               "LICENSES folder holds no text of its licence")
        self.parts[part_id] = Part(
            part_id, Kind.BUNDLED, attribution.entry.get("Name") or attribution.id,
            str(attribution.entry.get("Version") or record.version), licence,
            f"Debian ({record.source_package} source package)",
            f"bundled in Qt {record.version}, Debian source package {record.source_package} "
            f"{record.debian_version} ({attribution.folder})",
            copyright=attribution_text(attribution.entry.get("Copyright", "")),
            homepage=attribution.entry.get("Homepage", ""),
            offered=offered if offered != licence else "", source=record.source_package,
            source_version=record.debian_version, texts=texts)
        return part_id

    def qt_binary(self, shipped: str, binary: str) -> set[str]:
        """The parts of a Qt binary (a DLL, or a static library linked into SHIPPED)."""
        held = {self.qt_id}
        for source in sorted(self.record.own_sources(binary)):
            covering = [a for a in self.record.attributions() if a.covers(source)]
            held.update(self.bundled_part(a) for a in covering)
            declared = self.record.spdx(source)
            if not declared:
                continue
            licence = spdx.choose(declared, PREFERRED)
            if any(name in FORBIDDEN for name in spdx.identifiers(licence)):
                raise ReleaseError(f"{shipped}: {binary} was built from {source}, under "
                                   f"{declared}")
            # Qt's own files, wherever they are; others where no attribution has them.
            if QT_COMMERCIAL in spdx.identifiers(declared) or not covering:
                self.qt_licences.add(licence)
        return held

    def debian_part(self, package: Package) -> str:
        known = DEBIAN_PARTS.get(package.package)
        if known is None:
            raise ReleaseError(
                f"{package.package}: a shipped file comes from this Debian package, whose "
                "licence is not known here; read its copyright file and add it to DEBIAN_PARTS")
        part_id = f"debian/{package.package}"
        if part_id not in self.parts:
            copyright_file = Text(f"licenses/{package.package}.copyright.txt", known.licence,
                                  known.copyright_holds,
                                  str(self.debian_doc / package.package / "copyright"))
            self.parts[part_id] = Part(
                part_id, Kind.DEBIAN, known.name, package.version, known.licence,
                "Debian", f"Debian package {package.package} {package.version} (source "
                          f"package {package.source} {package.source_version})",
                copyright=f"See {copyright_file.path}.", note=known.note,
                source=package.source, source_version=package.source_version,
                texts=[copyright_file] + [self.licence_text(name) for name in known.texts])
        return part_id

    def library_part(self, library: LibraryRecord) -> str:
        known = LIBRARY_PARTS.get(library.source_package)
        if known is None:
            raise ReleaseError(f"{library.source_package}: the Qt is built against this "
                               "library, whose licence is not known here; read its licence "
                               "files and add it to LIBRARY_PARTS")
        part_id = library.source_package
        if part_id not in self.parts:
            texts = [Text(f"licenses/{part_id}-{name.replace('.', '-')}.txt", known.licence,
                          holds, str(library.licence_file(name)))
                     for name, holds in known.texts.items()]
            texts.append(Text(f"licenses/{part_id}.copyright.txt", known.licence, (),
                              str(library.copyright())))
            self.parts[part_id] = Part(
                part_id, Kind.LIBRARY, known.name, library.version, known.licence,
                f"Debian ({part_id} source package)",
                f"Debian 13 source package {part_id} {library.debian_version}",
                copyright=f"See licenses/{part_id}.copyright.txt.",
                homepage=known.homepage, offered=known.offered,
                source=part_id, source_version=library.debian_version,
                source_files=list(library.source_files), texts=texts)
        return part_id

    def qt_path(self, shipped: str, path: str) -> str:
        """A path of the Qt for Windows, relative to its prefix."""
        prefix = self.record.prefix.resolve()
        resolved = Path(path).resolve()
        if not resolved.is_relative_to(prefix):
            raise ReleaseError(f"{shipped}: {path} is not of the Qt for Windows in {prefix}")
        return resolved.relative_to(prefix).as_posix()

    def trace(self, shipped: str, origin: str, statics: list[str]) -> None:
        """The parts of one shipped file."""
        held: set[str] = set()
        if origin == PROGRAM_ORIGIN:
            held.add(self.program_part())
        elif Path(origin).resolve().is_relative_to(self.record.prefix.resolve()):
            library = self.record.library_of_dll(Path(origin).name)
            if library is not None:
                held.add(self.library_part(library))
            else:
                held |= self.qt_binary(shipped, self.qt_path(shipped, origin))
        else:
            package = self.package_of(origin)
            if package is None:
                raise ReleaseError(f"{shipped}: {origin} belongs to no Debian package, and so "
                                   "to no part")
            held.add(self.debian_part(package))
        for static in statics:
            held |= self.qt_binary(shipped, self.qt_path(shipped, static))
        if shipped.endswith((".exe", ".dll")):
            runtime = self.package_of(MINGW_STARTUP)
            if runtime is None:
                raise ReleaseError(f"MinGW-w64's start-up code {MINGW_STARTUP} belongs to no "
                                   "Debian package")
            held.add(self.debian_part(runtime))
        self.held[shipped] = held

    def texts(self) -> dict[str, tuple[Text, list[str]]]:
        """Every licence text once, with the parts it belongs to: path -> (Text, owners).
        An exception's text goes with the licence it is an exception to, as its parts
        take it."""
        owners: dict[str, list[str]] = {}
        planned: dict[str, Text] = {}
        contents: dict[str, str] = {}
        for part in sorted(self.parts.values(), key=lambda p: p.id):
            for text in part.texts:
                try:
                    content = Path(text.origin).read_text(encoding="utf-8", errors="replace")
                except FileNotFoundError:
                    raise ReleaseError(f"{part.id}: its licence text {text.origin} is "
                                       "missing") from None
                if contents.setdefault(text.path, content) != content:
                    raise ReleaseError(f"two different texts would be written to {text.path}")
                planned.setdefault(text.path, text)
                owners.setdefault(text.path, []).append(part.id)
        for path, text in planned.items():
            if all(spdx.is_exception(name) for name in spdx.identifiers(text.licence)):
                licence = " AND ".join(sorted({self.parts[p].licence for p in owners[path]}))
                planned[path] = Text(text.path, licence, text.holds, text.origin)
        return {path: (text, sorted(owners[path])) for path, text in planned.items()}

    def check_texts(self) -> None:
        """Every licence a part's expression names has that licence's full text among
        the part's own texts."""
        for part in sorted(self.parts.values(), key=lambda p: p.id):
            for name in spdx.licences(part.licence):
                if name != PUBLIC_DOMAIN and not PartsList.held(part, name):
                    raise ReleaseError(f"{part.id}: the folder has no text of {name}, which "
                                       f"its licence {part.licence} names")

    def release(self) -> PartsList:
        """The parts list, once every file is traced."""
        self.parts[self.qt_id] = self.qt_part()
        self.check_texts()
        texts = self.texts()
        for part in self.parts.values():
            part.texts = [texts[text.path][0] for text in part.texts]
        files: dict[str, Shipped] = {}
        for shipped, held in self.held.items():
            licences = sorted(f"({self.parts[p].licence})" if " " in self.parts[p].licence
                              else self.parts[p].licence for p in held)
            files[shipped] = Shipped(shipped, tuple(sorted(held)), " AND ".join(licences))
        for document in (PROGRAM_LICENCE_FILE, NOTICES_FILE):
            files[document] = Shipped(document, (PROGRAM,), PROGRAM_LICENCE)
        for path, (text, owners) in texts.items():
            if path != PROGRAM_LICENCE_FILE:
                files[path] = Shipped(path, tuple(owners), text.licence)
        record = self.record
        qt = QtBuild(record.version, record.debian_version, record.source_package,
                     list(record.source_files), list(record.patches()))
        return PartsList(self.program_version, qt, dict(sorted(self.parts.items())),
                       dict(sorted(files.items()))).check()


def trace(deploy: str | Path, origins: Origins, record: QtRecord, program_licence: str | Path,
          program_version: str, package_of: PackageOf,
          debian_doc: Path = Path("/usr/share/doc")) -> PartsList:

    """The parts list of the folder DEPLOY, whose files' ORIGINS are known."""
    deploy = Path(deploy)
    if not deploy.is_dir():
        raise ReleaseError(f"the program's folder {deploy} is missing: the Windows build "
                           "assembles it")
    tracer = Tracer(record, program_licence, program_version, package_of, debian_doc)
    on_disk = {p.relative_to(deploy).as_posix() for p in deploy.rglob("*") if p.is_file()}
    for shipped in sorted(origins):
        if shipped not in on_disk:
            raise ReleaseError(f"the origins name {shipped}, which the program's folder lacks")
        tracer.trace(shipped, *origins[shipped])
    release = tracer.release()
    # The documents and licence texts may be there from an earlier run.
    for shipped in sorted(on_disk - set(release.files)):
        raise ReleaseError(f"{shipped} is in the program's folder, but nothing says where it "
                           "comes from")
    return release
