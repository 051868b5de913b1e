"""What the Qt for Windows build recorded beside the Qt: PREFIX/share/quelt-provenance.

The build keeps raw files only (scripts/lib/windows-qt.sh,
quelt_record_qt_build):
  source/PACKAGE/  each Debian source package the build used: Qt's and those of
                   the libraries it is built against
  sources.txt    each of them: PACKAGE, Debian version, upstream version
  patches/       our patches applied to Qt, and their series, in order
  configure-options.txt, config.summary
  attributions/  Qt's LICENSES folder, debian/copyright, and every folder that
                 holds a qt_attribution.json with the files beside it
  built-from/    for each Qt binary, the Qt source paths its build read
  tree/          those source files, as compiled
  libraries.tsv  each library DLL and the source package it is built from
  libraries/PACKAGE/  that library's debian/copyright, its upstream licence
                 files (licences/), and built-from/ and tree/ as for Qt
Every claim made from it needs it whole: a missing or empty piece stops the
command, naming what is missing and what makes it.
"""

import json
import os
import re
from collections.abc import Collection
from pathlib import Path

from .errors import ReleaseError
from .jsonfile import JsonObject

REBUILD = "./scripts/build-windows builds the Qt for Windows again with it"


class Attribution:
    """One entry of one of Qt's qt_attribution.json files."""

    def __init__(self, entry: JsonObject, folder: str) -> None:
        self.entry = entry
        self.folder = folder
        self.id = str(entry["Id"])

    def covers(self, source: str) -> bool:
        """Whether a Qt source path is covered: by the entry's files, its path or its folder."""
        files = self.entry.get("Files")
        if files:
            names = files.replace(",", " ").split() if isinstance(files, str) else files
            return source in {f"{self.folder}/{name}" for name in names}
        path = self.entry.get("Path")
        base = os.path.normpath(f"{self.folder}/{path}") if path else self.folder
        return source == base or source.startswith(base + "/")

    def licence_files(self) -> list[str]:
        names = self.entry.get("LicenseFiles") or (
            [self.entry["LicenseFile"]] if self.entry.get("LicenseFile") else [])
        return [os.path.normpath(f"{self.folder}/{name}") for name in names]


def patch_header(text: str) -> dict[str, str]:
    """The fields of a patch's header (Description, CVE, Origin, Part), continuation lines
    joined."""
    fields: dict[str, str] = {}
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


def patch_cves(text: str) -> set[str]:
    return set(re.findall(r"CVE-\d{4}-\d+", patch_header(text).get("CVE", "")))


def spdx_line(path: Path) -> str:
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


class BuiltTree:
    """What some binaries were compiled from: built-from/BINARY.txt lists the
    source paths each read, tree/ holds those files as compiled."""

    def __init__(self, root: Path, what: str) -> None:
        self.tree_root = Path(root)
        self.what = what
        self._built_from: dict[str, set[str]] = {}
        self._binaries: list[str] | None = None

    def binaries(self) -> list[str]:
        """The binaries recorded, as paths under built-from/."""
        if self._binaries is None:
            folder = self.tree_root / "built-from"
            self._binaries = sorted(p.relative_to(folder).as_posix()[:-len(".txt")]
                                    for p in folder.rglob("*.txt")) if folder.is_dir() else []
            if not self._binaries:
                raise ReleaseError(f"{folder} records no binary of {self.what}; {REBUILD}")
        return self._binaries

    def built_from(self, binary: str) -> set[str]:
        """Every source path the binary's build read (bar Qt's own build scripts)."""
        if binary not in self._built_from:
            if binary not in self.binaries():
                raise ReleaseError(f"no record of what {binary} was built from")
            path = self.tree_root / "built-from" / f"{binary}.txt"
            lines = path.read_text(encoding="utf-8").splitlines()
            if not lines:
                raise ReleaseError(f"{path} is empty; {REBUILD}")
            self._built_from[binary] = {line for line in lines
                                        if line and not line.startswith("cmake/")}
        return self._built_from[binary]

    def compiled(self, path: str) -> list[tuple[str, str]]:
        """The recorded binaries' sources at PATH or under it: [(source, binary)]."""
        prefix = path.rstrip("/") + "/"
        return [(source, binary) for binary in self.binaries()
                for source in sorted(self.built_from(binary))
                if source == path or source.startswith(prefix)]

    def compiled_sources(self, binaries: Collection[str] | None = None) -> list[str]:
        """Every source path some recorded binary (of BINARIES, if given) was compiled from."""
        chosen = [b for b in self.binaries() if binaries is None or b in binaries]
        return sorted(set[str]().union(*(self.built_from(b) for b in chosen)))

    def compiled_text(self, source: str) -> str | None:
        """A compiled source file's text as compiled; None where no binary read it."""
        if not any(source in self.built_from(binary) for binary in self.binaries()):
            return None
        path = self.tree_root / "tree" / source
        try:
            return path.read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            raise ReleaseError(f"the record of {self.what} has no copy of {source}, which a "
                               f"binary was compiled from; {REBUILD}") from None


def sources_list(text: str, where: Path, hint: str = "") -> dict[str, tuple[str, str]]:
    """The source packages the Windows files are built from, as packaging/windows-sources.txt
    names them and the record keeps them: name -> (Debian version, upstream version).
    Each line is PACKAGE VERSION UPSTREAM, after a # a comment; HINT ends a message."""
    found = {}
    for line in text.splitlines():
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        if len(fields) != 3:
            raise ReleaseError(f"{where}: {line!r} is not PACKAGE VERSION UPSTREAM{hint}")
        found[fields[0]] = (fields[1], fields[2])
    return found


def source_listing(folder: Path) -> list[str]:
    names = sorted(p.name for p in folder.iterdir()) if folder.is_dir() else []
    if not names:
        raise ReleaseError(f"{folder} is missing or empty; {REBUILD}")
    if sum(name.endswith(".dsc") for name in names) != 1:
        raise ReleaseError(f"{folder} holds no single .dsc file; {REBUILD}")
    return names


class PackageTree(BuiltTree):
    """What was compiled from one Debian source package, whose files the record
    keeps under source/PACKAGE/."""

    def __init__(self, root: Path, tree_root: Path, what: str, package: str,
                 debian_version: str, version: str) -> None:
        super().__init__(tree_root, what)
        self.source_package = package
        self.debian_version = debian_version
        self.version = version
        self.source_root = root / "source" / package
        self.source_files = source_listing(self.source_root)
        self.dsc = next(name for name in self.source_files if name.endswith(".dsc"))


class LibraryRecord(PackageTree):
    """A library the Qt is built against, from its own Debian source package."""

    def __init__(self, root: Path, package: str, debian_version: str, version: str,
                 dlls: list[str]) -> None:
        super().__init__(root, root / "libraries" / package, f"the library {package}", package,
                         debian_version, version)
        self.dlls = dlls

    def copyright(self) -> Path:
        path = self.tree_root / "copyright"
        if not path.is_file():
            raise ReleaseError(f"{path} is missing; {REBUILD}")
        return path

    def licence_file(self, name: str) -> Path:
        path = self.tree_root / "licences" / name
        if not path.is_file():
            raise ReleaseError(f"the record of {self.source_package} has no licence file "
                               f"{name}; {REBUILD}")
        return path


QT_SOURCE = "qt6-base"


class QtRecord(PackageTree):
    """The record of one Qt for Windows build."""

    def __init__(self, prefix: str | Path) -> None:
        self.prefix = Path(prefix)
        self.root = self.prefix / "share" / "quelt-provenance"
        if not self.root.is_dir():
            raise ReleaseError(f"{self.root} is missing: the Qt for Windows was built without "
                               f"its record; {REBUILD}")
        self.attribution_root = self.root / "attributions"
        versions = self.versions()
        if QT_SOURCE not in versions:
            raise ReleaseError(f"{self.root / 'sources.txt'} names no {QT_SOURCE}; {REBUILD}")
        super().__init__(self.root, self.root, "the Qt", QT_SOURCE, *versions[QT_SOURCE])
        self._attributions: list[Attribution] | None = None
        self._patches: dict[str, str] | None = None
        self._libraries: dict[str, LibraryRecord] | None = None

    def versions(self) -> dict[str, tuple[str, str]]:
        """Each source package built: name -> (Debian version, upstream version)."""
        return sources_list(self._file("sources.txt"), self.root / "sources.txt", f"; {REBUILD}")

    def libraries(self) -> dict[str, LibraryRecord]:
        """The libraries the Qt is built against: package -> LibraryRecord."""
        if self._libraries is None:
            dlls: dict[str, list[str]] = {}
            for line in self._file("libraries.tsv").splitlines():
                dll, _, package = line.partition("\t")
                if not dll or not package:
                    raise ReleaseError(f"{self.root / 'libraries.tsv'}: {line!r} is not DLL "
                                       f"and PACKAGE; {REBUILD}")
                dlls.setdefault(package, []).append(dll)
            versions = self.versions()
            self._libraries = {}
            for package in sorted(dlls):
                if package not in versions:
                    raise ReleaseError(f"{package}, whose DLLs the record lists, is not in "
                                       f"{self.root / 'sources.txt'}; {REBUILD}")
                debian_version, version = versions[package]
                self._libraries[package] = LibraryRecord(self.root, package, debian_version,
                                                         version, sorted(dlls[package]))
        return self._libraries

    def library_of_dll(self, name: str) -> LibraryRecord | None:
        """The library whose DLL NAME is; None for a Qt binary."""
        return next((library for library in self.libraries().values()
                     if name in library.dlls), None)

    def shipped_binaries(self, shipped: Collection[str]) -> set[str]:
        """The recorded binaries among the files a folder ships (paths in the folder):
        Qt's DLLs sit at its top as in bin/, the plugins as under the prefix, and
        the entry point is linked into the program."""
        return ({f"bin/{path}" for path in shipped if "/" not in path} | set(shipped)
                | {"lib/libQt6EntryPoint.a"})

    def tree(self, part_id: str) -> PackageTree:
        """What a part was compiled from: a library's record, or Qt's for Qt's parts."""
        return self.libraries().get(part_id, self)

    def _file(self, name: str) -> str:
        path = self.root / name
        try:
            text = path.read_text(encoding="utf-8")
        except FileNotFoundError:
            raise ReleaseError(f"{path} is missing; {REBUILD}") from None
        if not text.strip():
            raise ReleaseError(f"{path} is empty; {REBUILD}")
        return text

    def attributions(self) -> list[Attribution]:
        if self._attributions is None:
            self._attributions = []
            for path in sorted((self.attribution_root / "src").rglob("qt_attribution.json")):
                try:
                    data = json.loads(path.read_text(encoding="utf-8"), strict=False)
                except json.JSONDecodeError as error:
                    raise ReleaseError(f"{path} is no valid JSON: {error}") from None
                folder = path.parent.relative_to(self.attribution_root).as_posix()
                for entry in data if isinstance(data, list) else [data]:
                    if not isinstance(entry, dict) or "Id" not in entry:
                        raise ReleaseError(f"{path} holds an entry without an Id")
                    self._attributions.append(Attribution(entry, folder))
            if not self._attributions:
                raise ReleaseError(f"{self.attribution_root} holds no qt_attribution.json; "
                                   f"{REBUILD}")
        return self._attributions

    def own_sources(self, binary: str) -> set[str]:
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

    def spdx(self, source: str) -> str:
        return spdx_line(self.root / "tree" / source)

    def configure_options(self) -> list[str]:
        return self._file("configure-options.txt").split()

    def feature(self, name: str) -> bool | None:
        """A Qt feature's state as configured: True, False, or None if unnamed."""
        options = self.configure_options()
        if f"-no-feature-{name}" in options:
            return False
        if f"-feature-{name}" in options:
            return True
        return None

    def patches(self) -> dict[str, str]:

        """The patches the build applied, in order: name -> text."""
        if self._patches is None:
            series = self._file("patches/series").split()
            self._patches = {}
            for name in series:
                path = self.root / "patches" / name
                if not path.is_file():
                    raise ReleaseError(f"{path}, named in the series, is missing; {REBUILD}")
                self._patches[name] = path.read_text(encoding="utf-8", errors="replace")
        return self._patches
