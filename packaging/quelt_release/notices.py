"""Writes THIRD-PARTY-NOTICES.txt, the Windows folder's notices, from the parts list:
every part with its version, origin, licence, copyright, the licence texts that
go with it and the shipped files that hold it, and where the corresponding
source is."""

from pathlib import Path

from .errors import ReleaseError
from .model import NOTICES_FILE, PROGRAM, PROGRAM_NAME, Kind, Part, PartsList

TRANSLATIONS = "debian/qt6-translations-l10n"
FREETYPE = "freetype"
# The FreeType License asks for a credit with the year of the version shipped:
# the year each FreeType release came out.
FREETYPE_YEARS = {"2.12.1": 2022, "2.13.3": 2024}


def holding(release: PartsList, part_id: str) -> list[str]:
    """The shipped files that hold a part, without the documents and licence texts."""
    texts = release.texts()
    return [path for path in release.files_of(part_id)
            if path not in texts and path != NOTICES_FILE]


def freetype_credit(release: PartsList) -> list[str]:
    """The credit the FreeType License asks for, with the year of the version shipped."""
    qt = release.one_part(Kind.QT)
    freetype = release.parts.get(FREETYPE) or release.parts.get(f"{qt.id}/{FREETYPE}")
    if freetype is None:
        return []
    year = FREETYPE_YEARS.get(freetype.version)
    if year is None:
        raise ReleaseError(f"the year FreeType {freetype.version} came out is not known: add "
                           "it to FREETYPE_YEARS in packaging/quelt_release/notices.py")
    return [f"Portions of this software are copyright (C) {year} The FreeType Project",
            "(www.freetype.org). All rights reserved."]


def header(release: PartsList) -> list[str]:
    qt = release.one_part(Kind.QT)
    version = release.qt_build().version
    dlls = ", ".join(path for path in holding(release, qt.id) if path.endswith(".dll"))
    lines = [
        f"{PROGRAM_NAME} {release.program_version}: third-party notices",
        "",
        f"This folder holds {PROGRAM_NAME} (MIT licence, see LICENSE.txt) and the parts",
        "listed below, each under its own licence. The licence texts are in the",
        "licenses folder.",
        "",
        f"This program uses Qt {version} (https://www.qt.io/) under the GNU Lesser",
        "General Public License version 3 (licenses/LGPL-3.0-only.txt, which adds its",
        "terms to the GNU General Public License version 3, licenses/GPL-3.0-only.txt).",
        f"Qt's libraries ({dlls}) are separate",
        "DLLs: you may replace them with your own build of the same Qt version, for",
        "example built from the source named below with its changes, and the program",
        "will use yours.",
        "",
    ]
    libraries = [part for part in release.ordered_parts() if part.kind is Kind.LIBRARY]
    if libraries:
        lines += [
            "Qt is built against these libraries, each a DLL of its own, built from its",
            "Debian source package with Debian's patches:",
            *[f"  {part.name} {part.version}: "
              f"{', '.join(p for p in holding(release, part.id) if p.endswith('.dll'))}"
              for part in libraries],
            "",
        ]
    if release.qt_build().patches:
        lines += [
            "Qt is modified: it was built from Debian's source with these patches",
            "applied, in this order (each patch's header names where it comes from and",
            "what it fixes or changes; all are in patches/qt6-base of",
            f"{PROGRAM}-{release.program_version}-source.tar.gz):",
            *[f"  {name}" for name in release.qt_build().patches],
            "",
        ]
    lines += [
        "Corresponding source. Published beside this program's release files, in the",
        "same place and at no further charge:",
        f"  - {PROGRAM}-{release.program_version}-source.tar.gz: this program's source,",
        "    including the recipe that builds the Qt and the libraries above: the",
        "    configure options (scripts/lib/windows-qt.sh), the patches",
        "    (patches/qt6-base), zlib's DLL build (cmake/zlib-windows) and the",
        "    MinGW-w64 tool-chain file (cmake/mingw-w64-x86_64.cmake);",
        "  - " + ", ".join(release.qt_build().source_files) + ":",
        f"    Debian's source package of the Qt that was built (Qt {version} with",
        "    Debian's patches), exactly as the build used it;",
    ]
    for part in libraries:
        lines += [
            "  - " + ", ".join(part.source_files) + ":",
            f"    Debian's source package {part.source} {part.source_version}, the source of",
            f"    {part.name} {part.version}, exactly as the build used it;",
        ]
    translations = release.parts.get(TRANSLATIONS)
    if translations:
        source_version = translations.source_version
        lines += [
            f"  - qt6-translations_{source_version}.dsc: the description of Debian's source",
            f"    package qt6-translations {source_version}, the source of",
            "    translations/qtbase_hu.qm; Debian keeps the package with the files it",
            "    names at https://snapshot.debian.org/package/qt6-translations/"
            f"{source_version}/"]
    lines += [
        "Debian keeps every version of its source packages at snapshot.debian.org.",
        "",
        *freetype_credit(release),
        "",
    ]
    return lines


def part_entry(release: PartsList, part: Part) -> list[str]:
    lines = ["=" * 72, f"{part.name} {part.version}".rstrip(), "=" * 72,
             f"From:      {part.origin}"]
    if part.homepage:
        lines.append(f"Homepage:  {part.homepage}")
    lines.append(f"Licence:   {part.licence}")
    if part.offered:
        lines.append(f"           (offered as: {part.offered})")
    if part.texts:
        lines.append(f"Texts:     {', '.join(text.path for text in part.texts)}")
    lines.append(f"In:        {', '.join(holding(release, part.id))}")
    if part.note:
        lines.append(f"Note:      {part.note}")
    if part.copyright:
        lines.append("Copyright:")
        lines += [f"  {line.strip()}" for line in part.copyright.splitlines() if line.strip()]
    lines.append("")
    return lines


def text(release: PartsList) -> str:
    """The notices, as the folder holds them (before Windows line ends)."""
    if release.part_of_kind(Kind.QT) is None:
        raise ReleaseError("the parts list names no Qt")
    lines = header(release)
    for part in release.ordered_parts():
        lines += part_entry(release, part)
    return "\n".join(lines)


def write(release: PartsList, folder: str | Path) -> None:
    path = Path(folder) / NOTICES_FILE
    if not path.parent.is_dir():
        raise ReleaseError(f"the program's folder {path.parent} is missing")
    path.write_text(text(release), encoding="utf-8", newline="\r\n")
