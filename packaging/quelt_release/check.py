"""The release files, checked from outside as a distributor would.

The files are unpacked first (the zip with Python, the installer with 7-Zip,
the Qt source with dpkg-source); then, on the unpacked folders alone:
- the zip and the installer hold the same files, and each of them is in the
  bill of materials with its SHA-256, a licence and the parts it holds;
- the notices shipped are the notices of the parts the bill of materials
  lists, word for word, and every licence those parts name has its full text
  among their shipped licence texts;
- the Qt source beside the release unpacks and is the Qt the bill of
  materials names, which Qt6Core.dll carries; so does the Debian source
  package of each library Qt is built against, of the version it names;
- every flaw is answered, one resolved by a patch of its part's pedigree, and
  every patch of a pedigree is in the sources: ours in the program's source
  archive, Debian's in the series of the part's source package;
- SHA256SUMS covers every release file, and each sum holds.
"""

import shutil
import subprocess
import tarfile
import tempfile
import zipfile
from dataclasses import dataclass
from pathlib import Path

from cyclonedx.model import ExternalReferenceType

from . import bom as bom_file, debian, notices, spdx, web
from .errors import ReleaseError
from .jsonfile import JsonObject
from .model import NOTICES_FILE, Kind, Part, PartsList, sha256
from .trace import PUBLIC_DOMAIN

SOURCE_DISTRIBUTION = ExternalReferenceType.SOURCE_DISTRIBUTION
# What NSIS adds to the installer besides the program's folder: the helpers it
# unpacks for itself, and the uninstaller it writes.
INSTALLER_OWN = ("$", "Uninstall.exe")


@dataclass
class ReleaseFolder:
    """The release folder's files, each found once."""
    folder: Path
    zip: Path
    installer: Path
    bom: Path
    qt_dsc: Path
    source: Path
    sums: Path
    web: Path


def one(folder: Path, pattern: str) -> Path:
    found = sorted(folder.glob(pattern))
    if len(found) != 1:
        raise ReleaseError(f"{folder} holds {len(found)} files named {pattern}, not one")
    return found[0]


def find(path: str | Path) -> ReleaseFolder:
    folder = Path(path).resolve()
    if not folder.is_dir():
        raise ReleaseError(f"{folder} is no folder of release files")
    sums = folder / "SHA256SUMS"
    if not sums.is_file():
        raise ReleaseError(f"{sums} is missing: ./scripts/release writes it")
    return ReleaseFolder(folder, one(folder, "*-windows-x64.zip"),
                         one(folder, "*-windows-x64-setup.exe"), one(folder, "*.cdx.json"),
                         one(folder, "qt6-base_*.dsc"), one(folder, "*-source.tar.gz"), sums,
                         one(folder, "*-web.zip"))


def tool(name: str, package: str) -> None:
    if shutil.which(name) is None:
        raise ReleaseError(f"{name} is missing: install Debian's {package}")


def files_under(folder: Path) -> dict[str, Path]:
    return {p.relative_to(folder).as_posix(): p for p in Path(folder).rglob("*") if p.is_file()}


def unzip(zip_file: Path, into: Path) -> Path:
    """Unpacks the zip, whose one folder is the program's; returns that folder."""
    try:
        with zipfile.ZipFile(zip_file) as archive:
            archive.extractall(into)
    except (zipfile.BadZipFile, OSError) as error:
        raise ReleaseError(f"{zip_file.name} is no zip that can be read: {error}") from None
    folders = [p for p in Path(into).iterdir()]
    if len(folders) != 1 or not folders[0].is_dir():
        raise ReleaseError(f"{zip_file.name} does not hold the program's folder alone")
    return folders[0]


def patches_in(source_archive: Path) -> set[str]:
    try:
        with tarfile.open(source_archive) as source:
            return {Path(name).name for name in source.getnames() if "/patches/qt6-base/" in name}
    except (tarfile.TarError, OSError) as error:
        raise ReleaseError(f"{source_archive.name} is no source archive that can be read: "
                           f"{error}") from None


def sum_problems(release: ReleaseFolder) -> list[str]:
    """SHA256SUMS covers every other release file, and each sum holds."""
    problems = []
    named: dict[str, str] = {}
    for number, line in enumerate(release.sums.read_text(encoding="utf-8").splitlines(), 1):
        digest, separator, name = line.partition("  ")
        if not separator or len(digest) != 64:
            problems.append(f"SHA256SUMS, line {number}, is no checksum line")
            continue
        named[name] = digest
    others = {p.name for p in release.folder.iterdir() if p.name != "SHA256SUMS"}
    if set(named) != others:
        problems.append(f"SHA256SUMS covers other files: {sorted(set(named) ^ others)}")
    for name, digest in sorted(named.items()):
        if name in others and sha256(release.folder / name) != digest:
            problems.append(f"the sum of {name} in SHA256SUMS does not hold")
    return problems


def file_problems(bom: JsonObject, container: str, files: dict[str, Path]) -> list[str]:
    """The files of one container against what the bill of materials lists for it."""
    problems = []
    components = {c["bom-ref"]: c for c in bom["components"]}
    listed = {c.get("name"): c for c in components.get(f"release:{container}", {})
              .get("components", [])}
    if set(listed) != set(files):
        problems.append(f"{container}: the bill of materials lists other files: "
                        f"{sorted(set(listed) ^ set(files))}")
    depends = {d["ref"]: d.get("dependsOn", []) for d in bom["dependencies"]}
    for name, path in sorted(files.items()):
        entry = listed.get(name)
        if entry is None:
            continue
        digests = [h.get("content") for h in entry.get("hashes", []) if h.get("alg") == "SHA-256"]
        if digests != [sha256(path)]:
            problems.append(f"{container}: {name} has another SHA-256 than the bill of "
                            "materials says")
        if not bom_file.expression(entry):
            problems.append(f"{container}: {name} has no licence")
        parts = depends.get(entry.get("bom-ref"), [])
        if not parts or not all(p in components for p in parts):
            problems.append(f"{container}: {name} belongs to no part in the bill of materials")
    return problems


def licence_problems(release: PartsList) -> list[str]:
    """Every licence a part names has its full text among the part's shipped texts, and
    each text is declared under the licences whose text it is."""
    problems = []
    for part in release.ordered_parts():
        for name in spdx.licences(part.licence):
            if name != PUBLIC_DOMAIN and not release.held(part, name):
                problems.append(f"{part.id}: none of its shipped licence texts is the text of "
                                f"{name}, which its licence {part.licence} names")
    for path, text in sorted(release.texts().items()):
        declared = spdx.identifiers(text.licence) if text.licence else []
        if any(name not in declared for name in text.holds):
            problems.append(f"{path} is declared under {text.licence or 'no licence'}, not "
                            f"under {', '.join(text.holds)}, whose text it is")
    return problems


def notice_problems(release: PartsList, folder: Path) -> list[str]:
    shipped = Path(folder) / NOTICES_FILE
    if not shipped.is_file():
        return [f"the program's folder has no {NOTICES_FILE}"]
    text = shipped.read_bytes().decode("utf-8", errors="replace").replace("\r\n", "\n")
    if text != notices.text(release):
        return [f"{NOTICES_FILE} is not the notices of the parts the bill of materials lists"]
    return []


def qt_problems(release: PartsList, folder: Path, dsc: Path, unpacked: Path) -> list[str]:
    """The Qt source beside the release is the Qt the bill of materials names."""
    problems = []
    qt = release.one_part(Kind.QT)
    version = dsc.name[len(f"{qt.source}_"):-len(".dsc")]
    if qt.source_version != version:
        problems.append(f"the bill of materials names another Qt source ({qt.source} "
                        f"{qt.source_version}) than {dsc.name}")
    core = Path(folder) / "Qt6Core.dll"
    if not core.is_file() or f"{qt.version}.0".encode("utf-16-le") not in core.read_bytes():
        problems.append(f"Qt6Core.dll does not carry the version {qt.version} the bill of "
                        "materials names")
    return problems + unpacked_problems(unpacked, dsc.name, "Qt", version)


def unpacked_problems(unpacked: Path, dsc: str, what: str, version: str) -> list[str]:
    """The Debian source package unpacked from DSC is of VERSION, as the first line of
    its changelog says; WHAT names it in the message."""
    changelog = Path(unpacked) / "debian" / "changelog"
    if not changelog.is_file():
        return [f"{dsc} does not unpack to a Debian source package"]
    if f"({version})" not in changelog.read_text(encoding="utf-8").splitlines()[0]:
        return [f"the unpacked {what} source is of another version than {version}"]
    return []


def source_dsc(part: Part) -> str:
    """The name of the .dsc of a part's Debian source package (its version without
    the epoch, as Debian names the files)."""
    return f"{part.source}_{part.source_version.split(':', 1)[-1]}.dsc"


def library_problems(release: PartsList, folder: Path, unpacked: dict[str, Path]) -> list[str]:
    """Each library's source package is beside the release files, unpacked to its version."""
    problems = []
    for part in release.ordered_parts():
        if part.kind is not Kind.LIBRARY:
            continue
        dsc = source_dsc(part)
        missing = [name for name in [dsc, *part.source_files]
                   if not (Path(folder) / name).is_file()]
        if missing:
            problems.append(f"{part.id}: its source {', '.join(missing)} is not beside the "
                            "release files")
            continue
        problems += unpacked_problems(unpacked[part.id], dsc, part.source, part.source_version)
    return problems


def series_of(unpacked: Path) -> set[str]:
    series = Path(unpacked) / "debian" / "patches" / "series"
    return set(debian.series_patches(series.read_text(encoding="utf-8"))) if series.is_file() \
        else set()


def pedigree_problems(bom: JsonObject, source_patches: set[str], unpacked: dict[str, Path]
                      ) -> tuple[list[str], set[tuple[str, str]]]:
    """Every patch of a part's pedigree is in the sources: ours in the program's source
    archive, Debian's in the series of the part's source package as UNPACKED has it.
    With the problems, (flaw, part) for each flaw a patch there resolves."""
    problems = []
    resolved: set[tuple[str, str]] = set()
    for component in bom["components"]:
        ref = component.get("bom-ref", "")
        if not ref.startswith("part:") or not component.get("pedigree"):
            continue
        part = ref[len("part:"):]
        sources = bom_file.references(component, SOURCE_DISTRIBUTION)
        archive = bom_file.debian_archive(sources)
        debian_base = bom_file.DEBIAN_PATCHES.format(archive=archive) if archive else None
        series = series_of(unpacked[part]) if part in unpacked else set()
        for url, resolves in bom_file.pedigree_patches(component):
            if url.startswith(bom_file.OWN_PATCHES):
                if url[len(bom_file.OWN_PATCHES):] not in source_patches:
                    problems.append(f"{part}: its patch {url} is not in the program's source "
                                    "archive")
            elif url in sources:
                pass    # Debian's changes as one diff (format 1.0), among its source files
            elif debian_base and url.startswith(debian_base):
                if url[len(debian_base):] not in series:
                    problems.append(f"{part}: Debian's patch {url[len(debian_base):]} is not in "
                                    f"the series of {part}'s source")
            else:
                problems.append(f"{part}: its patch {url} is neither the program's nor one "
                                "of its source files'")
                continue
            resolved |= {(flaw_id, part) for flaw_id in resolves}
    return problems, resolved


def flaw_problems(bom: JsonObject, source_patches: set[str], unpacked: dict[str, Path]
                  ) -> list[str]:
    """Every flaw is answered; one resolved, by a patch of the pedigree of its part or
    of the part whose source it comes in (Qt's, for the libraries bundled in it), and
    every patch of a pedigree is in the sources."""
    problems, resolved = pedigree_problems(bom, source_patches, unpacked)
    for flaw in bom.get("vulnerabilities", []):
        state = flaw.get("analysis", {}).get("state")
        part = next((ref.get("ref", "")[len("part:"):] for ref in flaw.get("affects", [])), "")
        if state not in ("resolved", "not_affected"):
            problems.append(f"{flaw.get('id')} is not answered: its state is {state}")
        elif state == "resolved" and not {(flaw.get("id"), part),
                                          (flaw.get("id"), part.split("/")[0])} & resolved:
            problems.append(f"{flaw.get('id')} is resolved by no patch of {part or 'its part'}'s "
                            "pedigree")
    return problems


def installed_files(folder: Path) -> dict[str, Path]:
    return {name: path for name, path in files_under(folder).items()
            if not name.startswith(INSTALLER_OWN[0]) and name != INSTALLER_OWN[1]}


def web_zip_files(web_zip: Path, into: Path) -> dict[str, Path]:
    """The web zip unpacked into INTO: its files, by their paths from its root."""
    try:
        with zipfile.ZipFile(web_zip) as archive:
            archive.extractall(into)
    except (zipfile.BadZipFile, OSError) as error:
        raise ReleaseError(f"{web_zip.name} is no zip that can be read: {error}") from None
    return files_under(into)


def web_problems(bom: JsonObject, release: ReleaseFolder, files: dict[str, Path],
                 unpacked: dict[str, Path]) -> list[str]:
    """The web zip's files, licence texts and notices against the bill of materials; the
    source package of each part of emscripten beside the release, unpacked to its
    version, and each licence text the file of that source it is copied from."""
    problems = file_problems(bom, release.web.name, files)
    try:
        parts = bom_file.release_of(bom, release.web.name)
    except ReleaseError as error:
        return problems + [str(error)]
    problems += licence_problems(parts)
    notices_file = files.get(NOTICES_FILE)
    if notices_file is None or notices_file.read_text(encoding="utf-8") != \
            web.notices_text(parts):
        problems.append(f"{release.web.name}: {NOTICES_FILE} is not the notices of the parts "
                        "the bill of materials lists")
    sources = web.text_sources()
    for part in parts.ordered_parts():
        if part.kind is not Kind.EMSCRIPTEN:
            continue
        dsc = source_dsc(part)
        missing = [name for name in [dsc, *part.source_files]
                   if not (release.folder / name).is_file()]
        if missing or part.id not in unpacked:
            problems.append(f"{part.id}: its source {', '.join(missing) or dsc} is not beside "
                            "the release files")
            continue
        problems += unpacked_problems(unpacked[part.id], dsc, part.source, part.source_version)
        for text in part.texts:
            origin = unpacked[part.id] / sources.get(text.path, "?")
            if text.path not in files or not origin.is_file() or \
                    files[text.path].read_bytes() != origin.read_bytes():
                problems.append(f"{release.web.name}: {text.path} is not {part.id}'s "
                                f"{sources.get(text.path, 'licence text')} from its source")
    return problems


def verify(release: ReleaseFolder, bom: JsonObject, zipped_root: Path, installed_root: Path,
           sources: dict[str, Path], web_root: Path) -> list[str]:
    """Every problem of the unpacked release, one line each."""
    zipped = files_under(zipped_root)
    installed = installed_files(installed_root)
    problems = []
    if set(zipped) != set(installed):
        problems.append("the zip and the installer hold other files: "
                        f"{sorted(set(zipped) ^ set(installed))}")
    problems += file_problems(bom, release.zip.name, zipped)
    problems += file_problems(bom, release.installer.name, installed)
    try:
        parts = bom_file.release_of(bom, release.zip.name)
    except ReleaseError as error:
        return problems + [str(error)]
    problems += notice_problems(parts, zipped_root)
    problems += licence_problems(parts)
    qt = parts.one_part(Kind.QT)
    problems += qt_problems(parts, zipped_root, release.qt_dsc, sources[qt.id])
    problems += library_problems(parts, release.folder, sources)
    problems += flaw_problems(bom, patches_in(release.source), sources)
    problems += web_problems(bom, release, files_under(web_root), sources)
    problems += sum_problems(release)
    return problems


def check(folder: str | Path) -> tuple[list[str], int]:
    """(problems, how many files the zip holds); unpacking failures raise."""
    release = find(folder)
    bom = bom_file.read(release.bom)
    patches_in(release.source)
    tool("7z", "p7zip-full")
    tool("dpkg-source", "dpkg-dev")
    with tempfile.TemporaryDirectory(prefix="release-check.") as scratch:
        work = Path(scratch)
        zipped_root = unzip(release.zip, work / "zip")
        unpacked = subprocess.run(["7z", "x", "-y", f"-o{work / 'installer'}",
                                   str(release.installer)], capture_output=True, text=True)
        if unpacked.returncode != 0:
            raise ReleaseError(f"7-Zip cannot unpack {release.installer.name}: "
                               f"{(unpacked.stderr or unpacked.stdout).strip()[-300:]}")
        # Each part's Debian source package, unpacked: Qt's and each library's.
        parts = bom_file.release_of(bom, release.zip.name)
        web_root = work / "web"
        web_zip_files(release.web, web_root)
        dscs = {parts.one_part(Kind.QT).id: release.qt_dsc}
        for part in [*parts.ordered_parts(),
                     *bom_file.release_of(bom, release.web.name).ordered_parts()]:
            if part.kind in (Kind.LIBRARY, Kind.EMSCRIPTEN):
                dscs[part.id] = release.folder / source_dsc(part)
        sources: dict[str, Path] = {}
        failures = []

        (work / "sources").mkdir()
        # Each source package once: emscripten's parts share one.
        for part_id, dsc in dscs.items():
            sources[part_id] = work / "sources" / dsc.name
            if not dsc.is_file() or sources[part_id].exists():
                continue
            extracted = subprocess.run(["dpkg-source", "-x", str(dsc), str(sources[part_id])],
                                       capture_output=True, text=True)
            if extracted.returncode != 0:
                failures.append(f"{dsc.name} does not unpack: "
                                f"{extracted.stderr.strip()[-300:]}")
        problems = failures + verify(release, bom, zipped_root, work / "installer", sources,
                                     web_root)
        return problems, len(files_under(zipped_root))
