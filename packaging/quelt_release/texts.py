"""Writes the licence texts into the Windows folder: LICENSE.txt and licenses/."""

from pathlib import Path

from .errors import ReleaseError
from .model import PartsList


def write(release: PartsList, folder: str | Path) -> None:
    """Every licence text of the parts list, copied with Windows line ends."""
    folder = Path(folder)
    if not folder.is_dir():
        raise ReleaseError(f"the program's folder {folder} is missing")
    for path, text in sorted(release.texts().items()):
        if not text.origin:
            raise ReleaseError(f"the parts list says not where {path} is copied from")
        try:
            content = Path(text.origin).read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            raise ReleaseError(f"{text.origin}, the text of {path}, is missing") from None
        target = folder / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(content, encoding="utf-8", newline="\r\n")
