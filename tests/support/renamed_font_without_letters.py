#!/usr/bin/env python3
"""Copies a TrueType font under another family name, without some letters.

Usage: renamed_font_without_letters.py SOURCE DESTINATION FAMILY LETTERS

The copy has no character map entry for any of LETTERS, so that a program
asking for FAMILY finds it installed but cannot draw those letters in it.
"""

import sys

from fontTools.ttLib import TTFont

# Name records that carry the family: family, full name, PostScript name,
# and the typographic family where the font has one.
FAMILY_NAME_IDS = (1, 4, 16)
POSTSCRIPT_NAME_ID = 6


def main():
    source, destination, family, letters = sys.argv[1:5]
    font = TTFont(source, recalcTimestamp=False)
    dropped = {ord(letter) for letter in letters}
    for table in font["cmap"].tables:
        for code_point in dropped:
            table.cmap.pop(code_point, None)
    names = font["name"]
    for record in names.names:
        if record.nameID in FAMILY_NAME_IDS:
            names.setName(family, record.nameID, record.platformID, record.platEncID,
                          record.langID)
        elif record.nameID == POSTSCRIPT_NAME_ID:
            names.setName(family.replace(" ", ""), record.nameID, record.platformID,
                          record.platEncID, record.langID)
    font.save(destination)
    # The copy must really lack them, or the case using it proves nothing.
    kept = dropped & set(TTFont(destination).getBestCmap())
    if kept:
        sys.exit(f"{destination} still maps {sorted(hex(c) for c in kept)}")


if __name__ == "__main__":
    main()
