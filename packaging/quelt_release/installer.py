"""Writes the installer's licence page: the program's licence, then the parts it
bundles and where their notices are."""

from pathlib import Path

from .errors import ReleaseError
from .model import PROGRAM_NAME, Kind, PartsList


def text(release: PartsList, program_licence: str) -> str:
    qt = release.one_part(Kind.QT)
    lines = [program_licence.rstrip(), "", "",
             f"{PROGRAM_NAME} bundles the parts below, each under its own licence. Their",
             "full notices and licence texts are installed with the program:",
             "THIRD-PARTY-NOTICES.txt and the licenses folder, in the installation folder.",
             "",
             f"Qt {qt.version} is used under the GNU Lesser General Public License version 3;",
             "its DLLs may be replaced with your own build of the same version. The",
             "corresponding source is published beside this installer.",
             ""]
    for part in release.ordered_parts():
        lines.append(f"  - {part.name} {part.version}: {part.licence}")
    lines += ["",
              "This installer is made with NSIS (zlib licence; its LZMA decompressor is",
              "under the Common Public License 1.0 with the NSIS exception)."]
    # NSIS reads a text without a byte order mark in the build machine's
    # code page, and wants Windows line ends.
    return "\ufeff" + "\n".join(lines) + "\n"


def write(release: PartsList, program_licence: str | Path, output: str | Path) -> None:
    try:
        licence = Path(program_licence).read_text(encoding="utf-8")
    except FileNotFoundError:
        raise ReleaseError(f"the program's licence {program_licence} is missing") from None
    Path(output).write_text(text(release, licence), encoding="utf-8", newline="\r\n")
