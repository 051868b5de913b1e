"""The web zip's parts list: the page's files, and which parts of Debian's
emscripten its module (quelt-score.wasm) holds.

What the module holds is read from its link, never assumed from the link line:
wasm-ld's map (--Map: every function and datum of the output, with the input
it came from) and its account of the archive members it took (--why-extract).
Link-time optimisation merges bitcode members into one input (lto.tmp), so a
symbol of lto.tmp is traced to the member taken that defines it (llvm-nm);
code of libc++'s headers (std::) that our own sources instantiate is libc++'s
too. Each member is traced to its source file in emscripten's system/lib, and
the folder that file is in names the part.
"""

import fnmatch
import re
import subprocess
from collections.abc import Iterable
from dataclasses import dataclass
from pathlib import Path

from .errors import ReleaseError
from .model import (NOTICES_FILE, PROGRAM, PROGRAM_COPYRIGHT, PROGRAM_LICENCE,
                    PROGRAM_LICENCE_FILE, PROGRAM_NAME, PROGRAM_SUPPLIER, Kind, Part,
                    PartsList, Shipped, Text)

MODULE = "quelt-score.wasm"
LTO_INPUT = "lto.tmp"
# Every part of emscripten is named so.
PART_PREFIX = "emscripten/"
# Where Debian's emscripten keeps its system libraries: every other input of
# the link is the program's own.
EMSCRIPTEN_PREFIX = "/usr/share/emscripten/"
DEBIAN_COPYRIGHT = "licenses/emscripten-debian-copyright.txt"
SOURCE_SUFFIXES = (".c", ".cpp", ".S", ".s")
# Where a file of emscripten's source tree comes from, by its folder: the
# first match holds. (id, name, licence, its text in the source, its text in
# the zip, what the text holds)
FOLDER_PARTS: tuple[tuple[str, str, str, str, str, str, str], ...] = (
    ("system/lib/libc/musl/", "emscripten/musl", "musl libc (emscripten's copy)", "MIT",
     "system/lib/libc/musl/COPYRIGHT", "licenses/musl-COPYRIGHT.txt", "MIT"),
    ("system/lib/libcxxabi/", "emscripten/libc++abi", "LLVM libc++abi (emscripten's copy)",
     "Apache-2.0 WITH LLVM-exception", "system/lib/libcxxabi/LICENSE.TXT",
     "licenses/libcxxabi-LICENSE.txt", "Apache-2.0 WITH LLVM-exception"),
    ("system/lib/libcxx/", "emscripten/libc++", "LLVM libc++ (emscripten's copy)",
     "Apache-2.0 WITH LLVM-exception", "system/lib/libcxx/LICENSE.TXT",
     "licenses/libcxx-LICENSE.txt", "Apache-2.0 WITH LLVM-exception"),
    ("system/lib/compiler-rt/", "emscripten/compiler-rt", "LLVM compiler-rt (emscripten's copy)",
     "Apache-2.0 WITH LLVM-exception", "system/lib/compiler-rt/LICENSE.TXT",
     "licenses/compiler-rt-LICENSE.txt", "Apache-2.0 WITH LLVM-exception"),
    ("system/lib/", "emscripten", "emscripten's system libraries", "MIT OR NCSA",
     "LICENSE", "licenses/emscripten-LICENSE.txt", "MIT AND NCSA"),
)
LIBCXX_HEADERS = "system/lib/libcxx/include"
# Where a copy says its own version: (part, file, what precedes it). A part
# without one is named by emscripten's version. libc++abi and compiler-rt come
# in the same import of LLVM as libc++ (emscripten's ChangeLog: all three at
# LLVM 18.1.2 since 3.1.57) and say no version of their own, so libc++'s
# stands for LLVM's; it carries no patch level (every 18.1.x says 180100).
LLVM_VERSION = ("system/lib/libcxx/include/__config", "#  define _LIBCPP_VERSION ")
VERSION_FILES = {"emscripten/musl": ("system/lib/libc/musl/VERSION", ""),
                 "emscripten/libc++": LLVM_VERSION, "emscripten/libc++abi": LLVM_VERSION,
                 "emscripten/compiler-rt": LLVM_VERSION}


def copy_version(part_id: str, tree: Path, fallback: str) -> str:
    """The upstream version of emscripten's copy of a part (musl's 1.2.5, LLVM's
    18.1.0 from _LIBCPP_VERSION 180100), as its own files say."""
    if part_id not in VERSION_FILES:
        return fallback
    path, prefix = VERSION_FILES[part_id]
    try:
        text = (tree / path).read_text(encoding="utf-8")
    except FileNotFoundError:
        raise ReleaseError(f"{part_id}: its version file {path} is not in the source") from None
    found = re.search(re.escape(prefix) + r"(\S+)", text) if prefix else \
        re.match(r"\s*(\S+)", text)
    if not found:
        raise ReleaseError(f"{part_id}: {path} says no version")
    value = found.group(1)
    if prefix and value.isdigit():
        number = int(value)
        value = f"{number // 10000}.{number // 100 % 100}.{number % 100}"
    return value


@dataclass(frozen=True)
class Member:
    """An input of the link: an archive's member (libc.a, strlen.o) or an object."""
    archive: str
    name: str

    def __str__(self) -> str:
        return f"{self.archive}({self.name})" if self.archive else self.name


def member_of(text: str) -> Member:
    """The member a link names by its path: /x/libc.a(strlen.o) or /x/crt1.o."""
    found = re.fullmatch(r"(.*?)\(([^()]+)\)", text)
    if found:
        return Member(Path(found.group(1)).name, found.group(2))
    return Member("", Path(text).name)


def map_symbols(map_text: str) -> dict[str, set[str]]:
    """Input -> the symbols of it that the output holds, from wasm-ld's map."""
    found: dict[str, set[str]] = {}
    current = ""
    for line in map_text.splitlines():
        columns = re.match(r"\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+( +)(\S.*)$", line)
        if not columns:
            continue
        depth, rest = len(columns.group(1)), columns.group(2)
        # An input is indented one step under its section, its symbols one more.
        if depth == 9:
            where = re.fullmatch(r"(.*?):\(.*\)", rest)
            current = where.group(1) if where else ""
            if current:
                found.setdefault(current, set())
        elif depth > 9 and current:
            found[current].add(rest)
    if not found:
        raise ReleaseError("the module's link map names no input: it is no wasm-ld map")
    return found


def extracted(why_extract: str) -> set[Member]:
    """The archive members the link took, from wasm-ld's --why-extract file."""
    members = set()
    for line in why_extract.splitlines()[1:]:
        columns = line.split("\t")
        if len(columns) == 3 and columns[1].startswith(EMSCRIPTEN_PREFIX):
            members.add(member_of(columns[1]))
    return members


def definitions(nm_output: str) -> dict[str, set[Member]]:
    """Symbol -> the members that define it, from llvm-nm -C --defined-only -A."""
    found: dict[str, set[Member]] = {}
    for line in nm_output.splitlines():
        columns = re.fullmatch(r"(.+?):(?:([^:]+):)? \S+ ([A-Za-z]) (.+)", line)
        if not columns:
            continue
        path, name, kind, symbol = columns.groups()
        member = Member(Path(path).name, name) if name else Member("", Path(path).name)
        found.setdefault(symbol, set()).add(member)
    return found


def contributors(map_text: str, why_extract: str, nm_output: str) -> tuple[set[Member], bool]:
    """The members whose code or data the module holds, and whether it holds code of
    libc++'s headers. A symbol of the merged input that no member taken defines is
    ours, or libc++'s headers' where it is in namespace std."""
    taken = extracted(why_extract)
    defined = definitions(nm_output)
    members: set[Member] = set()
    headers = False
    for name, symbols in map_symbols(map_text).items():
        if name != LTO_INPUT:
            if name.startswith(EMSCRIPTEN_PREFIX):
                members.add(member_of(name))
            continue
        for symbol in symbols:
            defining = defined.get(symbol, set()) & taken
            if defining:
                members |= defining
            elif re.match(r"(.*\s)?std::", symbol):
                headers = True
    return members, headers


def source_file(member: Member, system_lib: Path) -> str:
    """The source of a member in emscripten's tree (system/lib/...): emscripten's own
    file where it has one in place of musl's (its build leaves musl's out then)."""
    stem = Path(member.name).stem
    found = sorted(str(path.relative_to(system_lib.parent.parent)) for path in
                   system_lib.rglob(f"{stem}.*") if path.suffix in SOURCE_SUFFIXES)
    own = [path for path in found if "/musl/" not in path]
    chosen = own or found
    if len(chosen) != 1:
        raise ReleaseError(f"{member}: {len(chosen)} source files in {system_lib} "
                           f"could be its ({', '.join(chosen) or 'none'})")
    return chosen[0]


def folder_part(source: str) -> tuple[str, str, str, str, str, str, str]:
    for entry in FOLDER_PARTS:
        if source.startswith(entry[0]):
            return entry
    raise ReleaseError(f"{source} is in no folder of emscripten's system libraries")


def debian_copyright(copyright_text: str, paths: Iterable[str]) -> str:
    """The copyright lines Debian's copyright file gives for PATHS (the last stanza
    whose Files match each, as the format says), each once, in order."""
    stanzas: list[tuple[list[str], list[str]]] = []
    for block in re.split(r"\n\s*\n", copyright_text):
        fields: dict[str, list[str]] = {}
        key = ""
        for line in block.splitlines():
            if line and not line[0].isspace() and ":" in line:
                key, _, value = line.partition(":")
                fields[key] = [value.strip()] if value.strip() else []
            elif key and line.strip() and line.strip() != ".":
                fields[key].append(line.strip())
        if "Files" in fields:
            globs = [glob for entry in fields["Files"] for glob in entry.split()]
            stanzas.append((globs, fields.get("Copyright", [])))
    lines: list[str] = []
    for path in paths:
        matching = [held for globs, held in stanzas
                    if any(fnmatch.fnmatchcase(path, glob) for glob in globs)]
        if not matching:
            raise ReleaseError(f"Debian's copyright file of emscripten covers not {path}")
        lines += [line for line in matching[-1] if line not in lines]
    return "\n".join(lines)


@dataclass(frozen=True)
class Emscripten:
    """Debian's emscripten the module is built with: its source package and the
    folder its source is unpacked in (licence texts, Debian's copyright file)."""
    source: str
    version: str
    unpacked: Path
    system_lib: Path
    source_files: tuple[str, ...] = ()   # the .dsc and its archives, kept beside the zip


def web_parts(site_files: Iterable[str], members: set[Member], headers: bool,
              emscripten: Emscripten, program_version: str, program_licence: Path) -> PartsList:
    """The parts list of the web zip: the program's files, and the module with the
    parts of emscripten it holds."""
    sources: dict[str, list[str]] = {}
    for member in sorted(members, key=str):
        source = source_file(member, emscripten.system_lib)
        sources.setdefault(folder_part(source)[1], []).append(source)
    if headers:
        sources.setdefault("emscripten/libc++", []).append(LIBCXX_HEADERS)
    copyright_text = (emscripten.unpacked / "debian" / "copyright").read_text(encoding="utf-8")
    debian_text = Text(DEBIAN_COPYRIGHT, "LicenseRef-Debian-Copyright-Emscripten", (),
                       str(emscripten.unpacked / "debian" / "copyright"))
    program_text = Text(PROGRAM_LICENCE_FILE, PROGRAM_LICENCE, (PROGRAM_LICENCE,),
                        str(program_licence))
    parts = {PROGRAM: Part(PROGRAM, Kind.PROGRAM, PROGRAM_NAME, program_version,
                           PROGRAM_LICENCE, PROGRAM_SUPPLIER, "program",
                           copyright=PROGRAM_COPYRIGHT, texts=[program_text])}
    files: dict[str, Shipped] = {}
    for _, part_id, name, licence, origin, path, holds in FOLDER_PARTS:
        if part_id not in sources:
            continue
        text = Text(path, holds, tuple(holds.split(" AND ")) if " WITH " not in holds
                    else (holds.split(" WITH ")[0], holds.split(" WITH ")[1]),
                    str(emscripten.unpacked / origin))
        parts[part_id] = Part(
            part_id, Kind.EMSCRIPTEN, name, copy_version(part_id, emscripten.unpacked,
                                                          emscripten.version),
            licence, "Debian",
            f"Debian's emscripten {emscripten.version}, compiled into {MODULE}",
            copyright=debian_copyright(copyright_text, (
                f"{s}/x.h" if s == LIBCXX_HEADERS else s for s in sources[part_id])),
            homepage="https://emscripten.org/", source=emscripten.source,
            source_version=emscripten.version, source_files=list(emscripten.source_files),
            compiled=sources[part_id], texts=[text, debian_text])
    for path in site_files:
        held = tuple(sorted(parts)) if path == MODULE else (PROGRAM,)
        files[path] = Shipped(path, held, PROGRAM_LICENCE if path != MODULE else
                              " AND ".join(parts[p].licence if " OR " not in parts[p].licence
                                           else f"({parts[p].licence})" for p in held))
    files[NOTICES_FILE] = Shipped(NOTICES_FILE, (PROGRAM,), PROGRAM_LICENCE)
    for part in parts.values():
        for text in part.texts:
            holders = tuple(sorted(p.id for p in parts.values() if text in p.texts))
            files[text.path] = Shipped(text.path, holders, text.licence)
    return PartsList(program_version, None, parts, files).check()


def text_sources() -> dict[str, str]:
    """Each licence text the zip may hold -> the file of emscripten's source it is."""
    return {DEBIAN_COPYRIGHT: "debian/copyright",
            **{entry[5]: entry[4] for entry in FOLDER_PARTS}}


def emscripten_system(unpacked: Path, kept: Path) -> Emscripten:
    """Debian's installed emscripten, with its source unpacked in UNPACKED and its
    source package's files in KEPT."""
    try:
        source, version = subprocess.run(
            ["dpkg-query", "-W", "-f=${source:Package} ${source:Version}", "emscripten"],
            check=True, capture_output=True, text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError, ValueError):
        raise ReleaseError("dpkg-query names no installed emscripten") from None
    files = tuple(sorted(path.name for path in kept.glob(f"{source}_*")))
    if f"{source}_{version.split(':', 1)[-1]}.dsc" not in files:
        raise ReleaseError(f"{kept} holds no .dsc of {source} {version}")
    return Emscripten(source, version, unpacked, Path("/usr/share/emscripten/system/lib"), files)


def notices_text(release: PartsList) -> str:
    """The web zip's notices, written from its parts list."""
    lines = [f"{PROGRAM_NAME} {release.program_version} (web page): third-party notices", "",
             f"This zip holds {PROGRAM_NAME}'s web page (MIT licence, see {PROGRAM_LICENCE_FILE}).",
             f"Its module, {MODULE}, is compiled by Debian's emscripten and holds the",
             "parts of emscripten's system libraries listed below, each under its own",
             "licence; the texts are in the licenses folder, beside Debian's copyright",
             "file of emscripten. The corresponding source is Debian's source package",
             "named with each part, which the release keeps beside this zip; Debian keeps",
             "every version at https://snapshot.debian.org/.", ""]
    for part in release.ordered_parts():
        if part.kind is not Kind.EMSCRIPTEN:
            continue
        lines += ["=" * 72, f"{part.name} {part.version}", "=" * 72,
                  f"From:      {part.origin}", f"Licence:   {part.licence}",
                  f"Texts:     {', '.join(text.path for text in part.texts)}",
                  f"Compiled:  {', '.join(part.compiled)}", "Copyright:",
                  *[f"  {line}" for line in part.copyright.splitlines()], ""]
    return "\n".join(lines)


def symbols_of(members: Iterable[Member], archives: dict[str, Path]) -> str:
    """llvm-nm's account of the symbols every archive of MEMBERS defines."""
    output = []
    for name in sorted({member.archive or member.name for member in members}):
        if name not in archives:
            raise ReleaseError(f"the link map names {name}, which is not among the inputs")
        try:
            output.append(subprocess.run(
                ["llvm-nm-19", "-C", "--defined-only", "--print-file-name", str(archives[name])],
                check=True, capture_output=True, text=True).stdout)
        except FileNotFoundError:
            raise ReleaseError("llvm-nm-19 is missing: install Debian's llvm-19") from None
        except subprocess.CalledProcessError as error:
            raise ReleaseError(f"llvm-nm cannot read {archives[name]}: "
                               f"{error.stderr.strip()}") from None
    return "".join(output)


def inputs_of(map_text: str, why_extract: str) -> dict[str, Path]:
    """Every archive or object of emscripten's the link names, by its file name."""
    paths = [line.split("\t")[1] for line in why_extract.splitlines()[1:]
             if len(line.split("\t")) == 3]
    paths += list(map_symbols(map_text))
    return {path.name: path for path in (Path(re.sub(r"\([^()]+\)$", "", text))
                                         for text in paths
                                         if text.startswith(EMSCRIPTEN_PREFIX))}


def write(site: Path, link_map: Path, why_extract: Path, emscripten: Emscripten,
          program_version: str, program_licence: Path, site_files: Iterable[str],
          parts_file: Path) -> PartsList:
    """Traces the module's parts, writes the notices and licence texts into the
    page's folder, and keeps the parts list in PARTS_FILE."""
    map_text = link_map.read_text(encoding="utf-8")
    why = why_extract.read_text(encoding="utf-8")
    members, headers = contributors(map_text, why, symbols_of(
        extracted(why), inputs_of(map_text, why)))
    release = web_parts(site_files, members, headers, emscripten, program_version,
                        program_licence)
    write_folder(release, site)
    release.save(parts_file)
    return release


def write_folder(release: PartsList, site: Path) -> None:
    """The licence texts, as they are in their source, and the notices, into SITE."""
    for path, text in sorted(release.texts().items()):
        target = site / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(Path(text.origin).read_bytes())
    (site / NOTICES_FILE).write_text(notices_text(release), encoding="utf-8")
