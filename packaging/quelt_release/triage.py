"""Where each known flaw of the bundled parts stands, from one data file.

packaging/vulnerabilities.json lists, for every part the Windows files
bundle, its identifiers (CPE and purl, as scanners match them) and every
published flaw of it at its version, each with where it was found and one
way it is answered:
  "patch": NAME              resolved by our patch NAME, which must be in the
                             series the Qt build applied and name the CVE
  "debian_patch": NAME       resolved by Debian's patch NAME (or patches, a
                             list), which must be in the series of the
                             part's Debian source built
  "code": [PATH, ...]        not affected, the code not present: no recorded
                             binary may have been compiled from the paths
                             (of the part's source: Qt's, or a library's;
                             for a part of emscripten, of emscripten's
                             source: none of the files the web module's link
                             traces into it may be, hold or be held by one)
  "feature": NAME            not affected, the code not present: the Qt
                             feature must be switched off in the record
  "fix": {"diff": PATH, "in": FOLDER}
                             not affected, the code not present: the flaw's
                             own fix (a diff kept under packaging/fixes, its
                             paths relative to the Qt source folder FOLDER)
                             changes code that no compiled file holds: no
                             hunk's old lines are in any file as compiled
  "modules": [NAME, ...]     not affected, the code not present: the record's
                             affected Qt modules, none of which is qtbase or
                             one of its modules, the only Qt module built
  "unused": {"names": [NAME, ...], "in": PATH or [PATH, ...]}
                             not affected, the code not reached: neither the
                             program's sources nor any file compiled into a
                             Qt binary (but the flawed code's own files or
                             folders, if given) use the functions, types or
                             options through which alone it is reached
  "environment": WHY         not affected, it needs another environment
                             (a 32-bit system, say): one line
  "not_in_execute_path": WHY not affected, the code not reached: one line
  "in_triage": WHY           not settled yet: one line
An entry may name the flaw's other ids (a GitHub advisory's) as "aliases".
A claim the record does not bear out fails, with a one-line message.
"""

import enum
import functools
import gzip
import io
import lzma
import re
import tarfile
from collections.abc import Callable, Collection
from dataclasses import dataclass
from pathlib import Path
from typing import Any

# Where a flaw stands, in the terms of CycloneDX's own library, which writes it.
from cyclonedx.model.impact_analysis import ImpactAnalysisJustification as Justification
from cyclonedx.model.impact_analysis import ImpactAnalysisState as State

from . import debian, jsonfile
from .buildrecord import PackageTree, QtRecord, patch_cves
from .errors import ReleaseError
from .jsonfile import JsonObject

PACKAGING = Path(__file__).resolve().parent.parent
DATA = PACKAGING / "vulnerabilities.json"
DATA_MADE_BY = "its maintainer (see SECURITY.md)"


class Way(enum.Enum):
    PATCH = "patch"
    DEBIAN_PATCH = "debian_patch"
    CODE = "code"
    FEATURE = "feature"
    FIX = "fix"
    MODULES = "modules"
    UNUSED = "unused"
    ENVIRONMENT = "environment"
    NOT_REACHED = "not_in_execute_path"
    IN_TRIAGE = "in_triage"


@dataclass(frozen=True)
class Flaw:
    id: str
    part: str
    source: str
    way: Way
    # As the list gives it, by way: a name or line, a list of names, or an object.
    argument: str | list[str] | JsonObject
    aliases: tuple[str, ...] = ()


@dataclass(frozen=True)
class Analysis:
    state: State
    detail: str
    justification: Justification | None = None
    patch: str = ""          # our patch that fixes it
    debian_patch: tuple[str, ...] = ()  # Debian's patches that fix it


@dataclass
class Data:
    identifiers: dict[str, dict[str, str]]   # part -> {"cpe": ..., "purl": ...}
    flaws: list[Flaw]


def load(path: str | Path = DATA) -> Data:
    data = jsonfile.read(path, "the list of known flaws", DATA_MADE_BY)
    where = f"the list of known flaws {path}"
    identifiers = jsonfile.field(data, "identifiers", dict, where)
    flaws = []
    for entry in jsonfile.field(data, "vulnerabilities", list, where):
        if not isinstance(entry, dict):
            raise ReleaseError(f"{where} holds a flaw that is no object: {entry!r}")
        ways = [way for way in Way if way.value in entry]
        if len(ways) != 1 or not entry.get("id") or not entry.get("source") \
                or not entry.get("part"):
            raise ReleaseError(f"{path}: {entry.get('id', '?')} needs an id, a part, a source "
                               f"and one of {', '.join(way.value for way in Way)}")
        flaws.append(Flaw(entry["id"], entry["part"], entry["source"], ways[0],
                          entry[ways[0].value], tuple(entry.get("aliases", ()))))
    return Data(identifiers, flaws)


def debian_series(tree: PackageTree) -> list[str]:
    """The patch names of the series of a part's Debian source package, in order."""
    return debian.series_patches(debian_file(tree, "debian/patches/series"))


def debian_patches(tree: PackageTree) -> dict[str, str]:
    """The patches of the series of a part's Debian source package, in order: name ->
    text (empty for one the archive does not hold)."""
    names = debian_series(tree)
    texts = debian_files(tree, [f"debian/patches/{name}" for name in names])
    return {name: texts[f"debian/patches/{name}"] or "" for name in names}


def debian_file(tree: PackageTree, name: str) -> str:
    """A file of the Debian packaging (NAME, as debian/changelog) of a part's source
    package; an error where the package has none."""
    text = debian_files(tree, [name])[name]
    if text is None:
        raise ReleaseError(f"the Debian archive of {tree.source_package} "
                           f"{tree.debian_version} holds no readable {name}")
    return text


def debian_files(tree: PackageTree, names: list[str]) -> dict[str, str | None]:
    """Files of the Debian packaging (NAME, as debian/changelog) of a part's source
    package, read in one go from its Debian archive (.debian.tar.*) or, for a package
    of the older format, from the debian/ files its .diff.gz adds: None for one it
    does not hold."""
    archives = [file for file in tree.source_files if ".debian.tar." in file]
    diffs = [file for file in tree.source_files if file.endswith(".diff.gz")]
    if len(archives) + len(diffs) != 1:
        raise ReleaseError(f"the record of {tree.source_package} holds no single Debian "
                           "archive (.debian.tar.* or .diff.gz)")
    if diffs:
        diff = gzip.decompress((tree.source_root / diffs[0]).read_bytes())
        return {name: diff_added(diff.decode("utf-8", errors="replace"), name)
                for name in names}
    raw = (tree.source_root / archives[0]).read_bytes()
    try:
        if archives[0].endswith(".xz"):
            raw = lzma.decompress(raw)
        with tarfile.open(fileobj=io.BytesIO(raw)) as archive:
            def text(name: str) -> str | None:
                try:
                    member = archive.extractfile(name)
                except KeyError:
                    return None
                return member.read().decode("utf-8", errors="replace") if member else None
            return {name: text(name) for name in names}
    except (lzma.LZMAError, tarfile.TarError) as error:
        raise ReleaseError(f"{archives[0]} holds no readable {', '.join(names)}: "
                           f"{error}") from None


def diff_added(diff_text: str, name: str) -> str | None:
    """The file NAME a diff adds whole (as a .diff.gz adds debian/ to the source), or
    None where it adds no such file."""
    lines: list[str] | None = None
    for line in diff_text.splitlines():
        if line.startswith("+++ "):
            path = line[4:].split("\t")[0].strip()
            lines = [] if path.split("/", 1)[-1] == name else None
        elif line.startswith("--- ") or line.startswith("diff "):
            if lines:
                break
        elif lines is not None and line.startswith("+"):
            lines.append(line[1:])
    if not lines:
        return None
    return "\n".join(lines) + "\n"


def hunks(diff_text: str) -> list[tuple[str, list[str]]]:
    """Each hunk of a unified diff as (path, the lines it changes as they were)."""
    found: list[tuple[str | None, list[str]]] = []
    path: str | None = None
    old: list[str] | None = None
    for line in diff_text.splitlines():
        if line.startswith("--- "):
            path = None
        elif line.startswith("+++ "):
            path = line[4:].split("\t")[0].strip()
            path = path[2:] if path.startswith(("a/", "b/")) else path
        elif line.startswith("@@"):
            old = []
            found.append((path, old))
        elif old is not None and line[:1] in (" ", "-"):
            old.append(line[1:])
        elif old is not None and line == "":
            old.append("")
    named = [(path, lines) for path, lines in found if path is not None]
    if not found or len(named) != len(found):
        raise ReleaseError("the fix is no unified diff with file names")
    return named


# The Qt built: Debian's qtbase source package, and the modules it holds.
QTBASE_SOURCE = "qt6-base"
QTBASE_MODULES = {"qtbase", "qtcore", "qtgui", "qtwidgets", "qtnetwork", "qtxml", "qtsql",
                  "qtdbus", "qtconcurrent", "qtopengl", "qtopenglwidgets", "qtprintsupport",
                  "qttest"}


def normal_module(name: str) -> str:
    """A Qt module as its repository or its name gives it: "Qt SVG" and "qtsvg" alike."""
    return re.sub(r"[^a-z0-9]", "", name.lower())


# The program's own sources, which the Windows program is compiled from.
PROGRAM_SOURCE = PACKAGING.parent
PROGRAM_FOLDERS = ("score", "controls", "mainwindow")


def program_sources() -> list[Path]:
    found = [PROGRAM_SOURCE / "main.cpp"]
    for folder in PROGRAM_FOLDERS:
        found += sorted((PROGRAM_SOURCE / folder).glob("*.[ch]*"))
    return [path for path in found if path.is_file()]


_CODE_NOISE = re.compile(r"""^[ \t]*#[ \t]*include[^\n]*|//[^\n]*|/\*.*?\*/|"""
                         r""""(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'""",
                         re.DOTALL | re.MULTILINE)


def code_only(text: str) -> str:
    """C or C++ source without its includes, comments and string and character literals.

    An include names a header, not what is used of it; Qt's own headers are
    among the files a binary was compiled from, and checked as such."""
    return _CODE_NOISE.sub(" ", text)


def name_pattern(name: str) -> str:
    """NAME as a whole name: not part of a longer word at an edge that is a letter,
    digit or underscore ("bitset<" is found in "std::bitset<8>", "crc32" not in "crc32_z")."""
    return ((r"(?<!\w)" if re.match(r"\w", name) else "") + re.escape(name) +
            (r"(?!\w)" if re.search(r"\w$", name) else ""))


def within_paths(source: str, paths: Collection[str]) -> bool:
    """Whether SOURCE is one of PATHS or in one of them (a file or a folder each)."""
    return any(source == path.rstrip("/") or source.startswith(path.rstrip("/") + "/")
               for path in paths)


def holds_lines(lines: list[str], wanted: list[str]) -> bool:
    """Whether LINES hold WANTED, one after the other."""
    return any(lines[i:i + len(wanted)] == wanted for i in range(len(lines) - len(wanted) + 1))


class Triage:
    """The analysis of every listed flaw, checked against the Qt record."""

    def __init__(self, data: Data, record: QtRecord, shipped: Collection[str] | None = None,
                 web: dict[str, list[str]] | None = None) -> None:
        self.data = data
        # Each part of emscripten the web module holds -> its sources compiled into it.
        self.web = web or {}
        self.record = record
        self._debian_series: dict[str, set[str]] = {}
        # The recorded binaries the release ships; all of them where not known.
        self.binaries = record.shipped_binaries(shipped) if shipped is not None else None

    def trees(self, but: str | None = None) -> list[tuple[str, PackageTree]]:
        """What the shipped binaries were compiled from: (name, tree) for Qt and each
        library, but the one named BUT."""
        found: list[tuple[str, PackageTree]] = [(self.record.source_package, self.record)]
        found += sorted(self.record.libraries().items())
        return [(name, tree) for name, tree in found if name != but]

    def analysis(self, flaw: Flaw) -> Analysis:
        check: Callable[[Flaw, Any], Analysis] = getattr(self, f"_{flaw.way.name.lower()}")
        return check(flaw, flaw.argument)

    def _patch(self, flaw: Flaw, name: str) -> Analysis:
        patches = self.record.patches()
        if name not in patches:
            raise ReleaseError(f"{flaw.id}: its patch {name} is not among those the Qt build "
                               "applied")
        if flaw.id not in patch_cves(patches[name]):
            raise ReleaseError(f"{flaw.id}: the header of {name} does not name it")
        return Analysis(State.RESOLVED, f"Fixed by patches/qt6-base/{name} of the program's "
                                        "source, which the Qt for Windows build applies.",
                        patch=name)

    def _debian_patch(self, flaw: Flaw, named: str | list[str]) -> Analysis:
        names = [named] if isinstance(named, str) else list(named)
        tree = self.record.tree(flaw.part)
        if tree.source_package not in self._debian_series:
            self._debian_series[tree.source_package] = set(debian_series(tree))
        for name in names or [""]:
            if name not in self._debian_series[tree.source_package]:
                raise ReleaseError(f"{flaw.id}: Debian's patch {name} is not in the series of "
                                   f"{tree.dsc}")
        listed = ", ".join(f"debian/patches/{name}" for name in names)
        return Analysis(State.RESOLVED, f"Fixed by {listed} of Debian's {tree.source_package} "
                                        f"{tree.debian_version}, which the Windows files are "
                                        "built from.", debian_patch=tuple(names))

    def _code(self, flaw: Flaw, paths: list[str]) -> Analysis:
        if flaw.part in self.web:
            return self._web_code(flaw, paths, self.web[flaw.part])
        present = [f"{source} in {binary}" for path in paths
                   for source, binary in self.record.tree(flaw.part).compiled(path)[:1]]
        if present:
            raise ReleaseError(f"{flaw.id}: said to be in code not shipped, but it is: "
                               f"{', '.join(present)}")
        return Analysis(State.NOT_AFFECTED, f"{', '.join(paths)}: compiled into no shipped "
                                            "binary, as the build's record of their sources "
                                            "shows.", Justification.CODE_NOT_PRESENT)

    def _web_code(self, flaw: Flaw, paths: list[str], compiled: list[str]) -> Analysis:
        """A part of emscripten: none of PATHS is, holds or is held by a source the
        module's link traced into it."""
        present = [source for source in compiled for path in paths
                   if within_paths(source, [path]) or within_paths(path, [source])]
        if not paths or present:
            raise ReleaseError(f"{flaw.id}: said to be in code not shipped, but "
                               f"{', '.join(present) or 'no path is named'}: the web module "
                               "holds it")
        return Analysis(State.NOT_AFFECTED, f"{', '.join(paths)}: not compiled into the web "
                                            "module, whose link map traces its code to "
                                            f"{', '.join(compiled)} alone.",
                        Justification.CODE_NOT_PRESENT)

    def _feature(self, flaw: Flaw, name: str) -> Analysis:
        if self.record.feature(name) is not False:
            raise ReleaseError(f"{flaw.id}: said to be in the Qt feature {name}, which the Qt "
                               "for Windows build does not switch off")
        return Analysis(State.NOT_AFFECTED, f"The Qt for Windows is built without the feature "
                                            f"{name} (-no-feature-{name}).",
                        Justification.CODE_NOT_PRESENT)

    def _fix(self, flaw: Flaw, fix: JsonObject) -> Analysis:
        diff = PACKAGING / fix["diff"]
        try:
            text = diff.read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            raise ReleaseError(f"{flaw.id}: its fix {fix['diff']} is missing") from None
        compiled = []
        for path, old in hunks(text):
            folder = fix["in"].rstrip("/")
            source = path if folder in ("", ".") else f"{folder}/{path}"
            as_compiled = self.record.tree(flaw.part).compiled_text(source)
            if as_compiled is None:
                continue
            compiled.append(source)
            if holds_lines(as_compiled.splitlines(), old):
                raise ReleaseError(f"{flaw.id}: said to be in code not shipped, but {source} "
                                   f"as compiled holds what {fix['diff']} changes")
        where = ", ".join(sorted(set(compiled))) or "no file it changes is compiled"
        return Analysis(State.NOT_AFFECTED, f"The code that the flaw's fix ({fix['diff']} of "
                                            "the program's source) changes is not in the files "
                                            f"as compiled ({where}): the flawed code came in a "
                                            "later version.", Justification.CODE_NOT_PRESENT)

    def _modules(self, flaw: Flaw, modules: list[str]) -> Analysis:
        built = [m for m in modules if normal_module(m) in QTBASE_MODULES]
        if not modules or built:
            raise ReleaseError(f"{flaw.id}: said to be in Qt modules not built, but "
                               f"{', '.join(built) or 'none is named'}: qtbase is built")
        if self.record.source_package != QTBASE_SOURCE:
            raise ReleaseError(f"{flaw.id}: the Qt for Windows is built from "
                               f"{self.record.source_package}, not from {QTBASE_SOURCE} alone")
        return Analysis(State.NOT_AFFECTED, f"In {', '.join(modules)}, which the release does "
                                            "not ship: its Qt is built from qtbase alone "
                                            f"(Debian's {QTBASE_SOURCE}).",
                        Justification.CODE_NOT_PRESENT)

    def _unused(self, flaw: Flaw, unused: JsonObject) -> Analysis:
        names = unused["names"]
        flawed = unused.get("in") or []
        own_code = [flawed] if isinstance(flawed, str) else list(flawed)
        pattern = re.compile("|".join(map(name_pattern, names)))
        # A library's flaw is reached from outside it: its own files do not count.
        own = flaw.part if flaw.part in self.record.libraries() else None
        # Each source with how to read it, read only as far as the search goes.
        sources: list[tuple[str, Callable[[], str | None]]] = [
            (source if tree is self.record else f"{name}: {source}",
             functools.partial(tree.compiled_text, source))
            for name, tree in self.trees(but=own)
            for source in tree.compiled_sources(self.binaries)
            if not (tree is self.record and within_paths(source, own_code))]
        sources += [(path.relative_to(PROGRAM_SOURCE).as_posix(),
                     functools.partial(path.read_text, encoding="utf-8", errors="replace"))
                    for path in program_sources()]
        for source, text in sources:
            found = pattern.search(code_only(text() or ""))
            if found:
                raise ReleaseError(f"{flaw.id}: said to be reached only through "
                                   f"{', '.join(names)}, but {source} names {found.group(0)}")
        outside = f" outside {', '.join(own_code)}" if own_code else ""
        if own:
            outside = " or any other library it is built against"
        shipped = " that the release ships" if self.binaries is not None else ""
        return Analysis(State.NOT_AFFECTED, f"Reached only through {', '.join(names)}, which "
                                            "neither the program nor any file compiled into the "
                                            f"Qt for Windows{outside}{shipped} uses.",
                        Justification.CODE_NOT_REACHABLE)

    def _environment(self, flaw: Flaw, why: str) -> Analysis:
        return Analysis(State.NOT_AFFECTED, why, Justification.REQUIRES_ENVIRONMENT)

    def _not_reached(self, flaw: Flaw, why: str) -> Analysis:
        return Analysis(State.NOT_AFFECTED, why, Justification.CODE_NOT_REACHABLE)

    def _in_triage(self, flaw: Flaw, why: str) -> Analysis:
        return Analysis(State.IN_TRIAGE, why)

    def identifiers(self, part_id: str, version: str, qt_source: str = "") -> dict[str, str]:
        """The CPE and purl of a part at its version, with QT_SOURCE the purl of the
        Qt source it comes in; fails for a part without."""
        return part_identifiers(self.data, part_id, version, qt_source)


def part_identifiers(data: Data, part_id: str, version: str, qt_source: str = ""
                     ) -> dict[str, str]:
    """The CPE and purl of a part at its version, as the list of known flaws
    writes them; fails for a part without."""
    ids = data.identifiers.get(part_id)
    if not ids:
        raise ReleaseError(f"{part_id}: no CPE or purl in {DATA.name}; add the part's "
                           "identifiers as the NVD and purl write them")
    upstream = str(version).split(":", 1)[-1].split("-", 1)[0]
    return {key: value.replace("{version}", str(version))
            .replace("{upstream_version}", upstream).replace("{qt_source}", qt_source)
            for key, value in ids.items()}


def advisory_source(flaw_id: str) -> dict[str, str]:
    """Where a flaw is published: the NVD for a CVE, GitHub for an advisory of its own."""
    if flaw_id.startswith("GHSA-"):
        return {"name": "GitHub", "url": f"https://github.com/advisories/{flaw_id}"}
    return {"name": "NVD", "url": f"https://nvd.nist.gov/vuln/detail/{flaw_id}"}


def report(data: Data, record: QtRecord, shipped: Collection[str] | None = None,
           web: dict[str, list[str]] | None = None) -> str:

    """One line a flaw: its part, where it stands, why."""
    triage = Triage(data, record, shipped, web)
    lines = []
    for flaw in sorted(data.flaws, key=lambda f: (f.part, f.id)):
        analysis = triage.analysis(flaw)
        state = analysis.state.value + (f" ({analysis.justification.value})"
                                        if analysis.justification else "")
        lines.append(f"{flaw.id:16} {flaw.part:22} {state}: {analysis.detail}")
    return "\n".join(lines)

