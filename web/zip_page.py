"""Packs the assembled page's files, with its licence and notices, into a
zip, at its root, the same bytes from any clone: the files in one order,
plain modes, one time (the
release's, SOURCE_DATE_EPOCH, where it names one).

    python3 web/zip_page.py SITE_DIR OUTPUT.zip
"""

import os
import sys
import time
import zipfile
from pathlib import Path

from assemble_page import SITE_FILES

# Beside the page, not loaded by it: the licence and notices of what the
# module holds (written by quelt_release web-parts).
LEGAL_FILES = ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt")
LICENCE_FOLDER = "licenses"


def zip_time() -> tuple[int, int, int, int, int, int]:
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    # A zip's times start in 1980 and count in two seconds.
    stamp = time.gmtime(max(epoch, 315532800))
    return (stamp.tm_year, stamp.tm_mon, stamp.tm_mday, stamp.tm_hour, stamp.tm_min,
            stamp.tm_sec // 2 * 2)


def main(arguments: list[str]) -> None:
    if len(arguments) != 2:
        raise SystemExit("usage: zip_page.py SITE_DIR OUTPUT.zip")
    site, output = Path(arguments[0]), Path(arguments[1])
    when = zip_time()
    partial = output.with_name(output.name + ".part")
    with zipfile.ZipFile(partial, "w") as archive:
        legal = [*LEGAL_FILES, *(path.relative_to(site).as_posix()
                                 for path in (site / LICENCE_FOLDER).glob("*"))]
        for name in sorted({*SITE_FILES, *legal}):
            entry = zipfile.ZipInfo(name, when)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, (site / name).read_bytes(), compresslevel=9)
    partial.replace(output)


if __name__ == "__main__":
    main(sys.argv[1:])
