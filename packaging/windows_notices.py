#!/usr/bin/env python3
"""Writes the licence notices of the Windows program's folder, from what was built.

Every file in the folder is traced to the parts it holds: a Qt binary to the
Qt modules and the bundled libraries its objects were compiled from (the
record that the Qt for Windows build keeps: every Qt source file each binary
read, with its SPDX licence line, and Qt's attribution files), a file of a
Debian package (the MinGW run-time DLLs, Qt's Hungarian translation) to that
package and its copyright file, and the program's own files to the program.
It writes, into the folder:
  LICENSE.txt               the program's own licence
  THIRD-PARTY-NOTICES.txt   every part: name, version, origin, licence,
                            copyright, the shipped files that hold it, and
                            where the corresponding source is
  licenses/                 one text per licence and per part's licence file
and, outside it, parts.json, which the release's bill of materials is made
from. It fails when a shipped file belongs to no part, when a Qt binary was
built from a file under a licence this program cannot ship under, or when a
licence it names has no text.

It also writes the text of the installer's licence page: the program's
licence, then a summary of the notices.

Usage: windows_notices.py --deploy DIR --origins FILE --qt-prefix DIR
           --program-licence FILE --program-version V --parts-json FILE
           --installer-licence FILE
"""

import argparse
import hashlib
import json
import os
import re
import subprocess
import sys
from pathlib import Path

PROGRAM = "quelt-pontszamitas"
PROGRAM_NAME = "Quelt pontszámítás"
PROGRAM_SUPPLIER = "Quelt pontszámítás developers"

# What the origins file names for a file the program's own build made.
PROGRAM_ORIGIN = "program"

# Licences offered by Qt's own files, in the order this program takes them:
# Qt under the LGPL, or a permissive licence where a file offers one.
PREFERRED = ["LGPL-3.0-only", "BSD-3-Clause", "MIT", "CC0-1.0", "FTL", "Zlib"]
# What the program may not ship a binary under: it is not under the GPL.
FORBIDDEN = re.compile(r"^(GPL|AGPL)-|^LicenseRef-Qt-Commercial$")

# Attribution licence names that are not SPDX identifiers as they stand.
PUBLIC_DOMAIN = "LicenseRef-Public-Domain"
LICENCE_NAMES = {
    "FTL or GPL-2.0": "FTL OR GPL-2.0-only",
    "ICC License": "LicenseRef-ICC-Profile",
    "GPL-2.0": "GPL-2.0-only",
    "Public Domain": PUBLIC_DOMAIN,
}

# The Debian packages whose files the folder may hold, with the licence of
# those files (read from the package's copyright file, which ships beside
# the notices in full). A file of any other package fails the build until
# its licence has been read and added here.
DEBIAN_PARTS = {
    "gcc-mingw-w64-x86-64-posix-runtime": {
        "name": "GCC run-time libraries (libstdc++, libgcc) of MinGW-w64",
        "licence": "GPL-3.0-or-later WITH GCC-exception-3.1",
        "texts": ["GPL-3.0-only"],
        "note": "Under the GCC Runtime Library Exception, which allows this program, built "
                "with GCC, to be shipped under its own licence with them.",
    },
    "mingw-w64-x86-64-dev": {
        "name": "MinGW-w64 run-time (winpthreads; start-up code in every .exe and .dll)",
        "licence": "MIT AND BSD-3-Clause AND ZPL-2.1 AND LicenseRef-Public-Domain",
        "texts": [],
        "note": "",
    },
    "qt6-translations-l10n": {
        "name": "Qt translations (Hungarian texts of Qt's own dialogs and menus)",
        "licence": "GPL-3.0-only WITH Qt-GPL-exception-1.0",
        "texts": ["GPL-3.0-only", "Qt-GPL-exception-1.0"],
        "note": "Translation data read at run time; the program is not derived from it.",
    },
}


def fail(message):
    sys.exit(f"windows_notices: {message}")


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def load_attributions(root):
    """Qt's attribution entries, each with the folder its file lives in."""
    entries = []
    for attribution in sorted((root / "src").rglob("qt_attribution.json")):
        data = json.loads(attribution.read_text(encoding="utf-8"), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            entry["_dir"] = attribution.parent.relative_to(root).as_posix()
            entries.append(entry)
    return entries


def scope_of(entry):
    """The source paths an attribution entry covers: its files, its path or its folder."""
    base = entry["_dir"]
    files = entry.get("Files")
    if files:
        names = files.replace(",", " ").split() if isinstance(files, str) else files
        return [f"{base}/{name}" for name in names], False
    path = entry.get("Path")
    if path:
        return [os.path.normpath(f"{base}/{path}")], True
    return [base], True


def covers(entry, source):
    paths, folders = scope_of(entry)
    for path in paths:
        if source == path or (folders and source.startswith(path + "/")):
            return True
    return False


def spdx_terms(expression):
    return [term for term in re.split(r"\s+(?:AND|OR|WITH)\s+|[()]", expression) if term.strip()]


def chosen_licence(expression):
    """The licence this program takes from an expression of alternatives."""
    expression = LICENCE_NAMES.get(expression, expression)
    if " OR " not in expression:
        return expression
    alternatives = [term.strip() for term in expression.split(" OR ")]
    for preferred in PREFERRED:
        if preferred in alternatives:
            return preferred
    fail(f"no licence this program can take among: {expression}")


def read_record(record):
    """Source path -> SPDX line, of the Qt source files a Qt binary was built from.

    The record lists everything the binary's build step read, which includes
    the Qt libraries it links against and Qt's own build scripts: those are
    left out, so that each part is named for the binary that holds it.
    """
    def load(path):
        lines = path.read_text(encoding="utf-8").splitlines()
        return dict(line.partition("\t")[::2] for line in lines
                    if not line.startswith("cmake/"))
    everything = load(record)
    root = record
    while root.name != "built-from":
        root = root.parent
    linked = set()
    for other in root.rglob("*.tsv"):
        if other != record and load(other).keys() <= everything.keys():
            linked |= load(other).keys()
    return {source: spdx for source, spdx in everything.items() if source not in linked}


def qt_binary_parts(record, attributions, qt_version):
    """The parts a Qt binary holds, from the record of the files it was built from."""
    qt_licences = set()
    parts = {}
    for source, spdx in sorted(read_record(record).items()):
        covering = [entry for entry in attributions if covers(entry, source)]
        for entry in covering:
            parts[f"qt6-base/{entry['Id']}"] = entry
        if spdx:
            licence = chosen_licence(spdx)
            if any(FORBIDDEN.match(term) for term in spdx_terms(licence)):
                fail(f"{record.name}: built from {source}, under {spdx}")
            # Qt's own files, wherever they are; others where no attribution has them.
            if "LicenseRef-Qt-Commercial" in spdx or not covering:
                qt_licences.add(licence)
    qt = {
        "Id": "qt6-base",
        "Name": "Qt Base (Qt Core, Qt Gui, Qt Widgets and their plugins)",
        "Version": qt_version,
        "LicenseId": " AND ".join(sorted(qt_licences)) or "LGPL-3.0-only",
        "Copyright": "Copyright (C) The Qt Company Ltd. and other contributors.",
        "Homepage": "https://www.qt.io/",
        "_dir": "",
    }
    return {"qt6-base": qt, **parts}


def debian_package_of(path):
    try:
        owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], check=True,
                               capture_output=True, text=True).stdout
    except subprocess.CalledProcessError:
        return None
    package = owner.split(":", 1)[0].strip()
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}\t${source:Package}\t"
                              "${source:Version}", package], check=True, capture_output=True,
                             text=True).stdout.split("\t")
    return {"package": package, "version": version[0], "source": version[1],
            "source_version": version[2]}


class Notices:
    def __init__(self, args):
        self.deploy = Path(args.deploy)
        self.qt_prefix = Path(args.qt_prefix)
        self.provenance = self.qt_prefix / "share" / "quelt-provenance"
        self.attribution_root = self.provenance / "attributions"
        self.attributions = load_attributions(self.attribution_root)
        self.program_version = args.program_version
        self.program_licence = Path(args.program_licence)
        self.qt_source = sorted(p.name for p in (self.provenance / "source").iterdir())
        dsc = next(name for name in self.qt_source if name.endswith(".dsc"))
        self.qt_debian_version = dsc[len("qt6-base_"):-len(".dsc")]
        self.qt_version = self.qt_debian_version.split("+")[0]
        self.parts = {}   # id -> description
        self.qt_licences = set()
        self.files = {}   # shipped path -> [part ids]

    def add_part(self, part_id, part):
        self.parts.setdefault(part_id, part)

    def program_part(self):
        self.add_part(PROGRAM, {
            "name": PROGRAM_NAME, "version": self.program_version, "licence": "MIT",
            "copyright": self.program_licence.read_text(encoding="utf-8").splitlines()[2],
            "origin": "this program's own source", "supplier": PROGRAM_SUPPLIER,
            "texts": [("LICENSE.txt", None)],
        })
        return PROGRAM

    def qt_part(self, part_id, entry):
        texts = []
        licence_files = entry.get("LicenseFiles") or (
            [entry["LicenseFile"]] if entry.get("LicenseFile") else [])
        for name in licence_files:
            path = os.path.normpath(f"{entry['_dir']}/{name}")
            if not (self.attribution_root / path).is_file():
                fail(f"{part_id}: its licence file {path} is missing")
            texts.append((f"licenses/{part_id.replace('/', '-')}.txt", path))
        offered = entry.get("LicenseId") or entry.get("License") or ""
        licence = chosen_licence(offered)
        if part_id == "qt6-base":
            # Qt's own files of every binary: the LGPL, and BSD where a file offers it.
            self.qt_licences.update(licence.split(" AND "))
            licence = " AND ".join(sorted(self.qt_licences))
            texts = [(f"licenses/{name}.txt", f"LICENSES/{name}.txt")
                     for name in ("LGPL-3.0-only", "GPL-3.0-only")]
            if "BSD-3-Clause" in self.qt_licences:
                texts.append(("licenses/BSD-3-Clause.txt", "LICENSES/BSD-3-Clause.txt"))
            if part_id in self.parts:
                self.parts[part_id]["licence"] = licence
                self.parts[part_id]["texts"] = texts
                return
        if not licence or (not texts and licence != PUBLIC_DOMAIN):
            fail(f"{part_id}: no licence or no licence text in its attribution")
        offered = LICENCE_NAMES.get(offered, offered)
        self.add_part(part_id, {
            "name": entry.get("Name") or entry["Id"],
            "version": entry.get("Version") or self.qt_version,
            "licence": licence,
            "offered": offered if offered != licence else "",
            "copyright": entry.get("Copyright", "").strip(),
            "origin": f"bundled in Qt {self.qt_version}, Debian source package qt6-base "
                      f"{self.qt_debian_version}"
                      + (f" ({entry['_dir']})" if entry["_dir"] else ""),
            "homepage": entry.get("Homepage", ""),
            "supplier": "Debian (qt6-base source package)",
            "source": "qt6-base", "source_version": self.qt_debian_version,
            "texts": texts,
        })

    def debian_part(self, package):
        known = DEBIAN_PARTS.get(package["package"])
        if known is None:
            fail(f"{package['package']}: a shipped file comes from this Debian package, whose "
                 "licence is not known here; read its copyright file and add it to DEBIAN_PARTS")
        part_id = f"debian/{package['package']}"
        copyright_file = Path("/usr/share/doc") / package["package"] / "copyright"
        texts = [(f"licenses/{package['package']}.copyright.txt", str(copyright_file))]
        # The plain texts as the Qt source has them (the GPL's is one text,
        # whether a part takes version 3 only or later ones too).
        texts += [(f"licenses/{name}.txt", f"LICENSES/{name}.txt") for name in known["texts"]]
        self.add_part(part_id, {
            "name": known["name"], "version": package["version"], "licence": known["licence"],
            "copyright": f"See {texts[0][0]}.", "note": known["note"],
            "origin": f"Debian package {package['package']} {package['version']} (source "
                      f"package {package['source']} {package['source_version']})",
            "supplier": "Debian", "source": package["source"],
            "source_version": package["source_version"], "texts": texts,
        })
        return part_id

    def qt_binary(self, shipped, path):
        """The parts of a Qt binary (a DLL, or a static library linked into SHIPPED)."""
        relative = Path(path).resolve().relative_to(self.qt_prefix.resolve()).as_posix()
        record = self.provenance / "built-from" / f"{relative}.tsv"
        if not record.is_file():
            fail(f"{shipped}: no record of what {relative} was built from")
        parts = qt_binary_parts(record, self.attributions, self.qt_version)
        for part_id, entry in parts.items():
            self.qt_part(part_id, entry)
        return list(parts)

    def trace(self, shipped, origin, statics):
        """The parts of one shipped file."""
        held = []
        if origin == PROGRAM_ORIGIN:
            held.append(self.program_part())
        elif Path(origin).resolve().is_relative_to(self.qt_prefix.resolve()):
            held += self.qt_binary(shipped, origin)
        else:
            package = debian_package_of(origin)
            if package is None:
                fail(f"{shipped}: {origin} belongs to no part")
            held.append(self.debian_part(package))
        for static in statics:
            held += self.qt_binary(shipped, static)
        if shipped.endswith((".exe", ".dll")):
            # MinGW-w64's start-up code is linked into every binary it builds.
            held.append(self.debian_part(debian_package_of(
                "/usr/x86_64-w64-mingw32/lib/libmingw32.a")))
        self.files[shipped] = sorted(set(held))

    def write_texts(self):
        written = {}
        for part_id, part in self.parts.items():
            for target, source in part["texts"]:
                if source is None:
                    continue
                path = Path(source) if source.startswith("/") else self.attribution_root / source
                if not path.is_file():
                    fail(f"{part_id}: licence text {source} is missing")
                text = path.read_text(encoding="utf-8", errors="replace")
                if written.get(target, text) != text:
                    fail(f"two different texts would be written to {target}")
                written[target] = text
        (self.deploy / "LICENSE.txt").write_text(
            self.program_licence.read_text(encoding="utf-8"), encoding="utf-8", newline="\r\n")
        for target, text in sorted(written.items()):
            path = self.deploy / target
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\r\n")
        # Every licence an expression names has its text in the folder,
        # or is a part's own licence file.
        for part_id, part in self.parts.items():
            for term in spdx_terms(part["licence"]):
                if term.startswith(("LicenseRef-", "GCC-exception", "Qt-GPL-exception")):
                    continue
                named = self.deploy / "licenses" / f"{term}.txt"
                if not named.is_file() and not part["texts"]:
                    fail(f"{part_id}: no text of {term}")

    def freetype_credit(self):
        """The credit the FreeType License asks for, with the year of the version shipped."""
        freetype = self.parts.get("qt6-base/freetype")
        if freetype is None:
            return []
        year = max(re.findall(r"\b(?:19|20)\d\d\b", freetype["copyright"]))
        return [f"Portions of this software are copyright (C) {year} The FreeType Project",
                "(www.freetype.org). All rights reserved."]

    def notice_text(self):
        by_part = {}
        for shipped, held in sorted(self.files.items()):
            for part_id in held:
                by_part.setdefault(part_id, []).append(shipped)
        qt_files = ", ".join(f for f in by_part.get("qt6-base", []) if f.endswith(".dll"))
        lines = [
            f"{PROGRAM_NAME} {self.program_version}: third-party notices",
            "",
            f"This folder holds {PROGRAM_NAME} (MIT licence, see LICENSE.txt) and the parts",
            "listed below, each under its own licence. The licence texts are in the",
            "licenses folder.",
            "",
            f"This program uses Qt {self.qt_version} (https://www.qt.io/) under the GNU Lesser",
            "General Public License version 3 (licenses/LGPL-3.0-only.txt, which adds its",
            "terms to the GNU General Public License version 3, licenses/GPL-3.0-only.txt).",
            f"Qt's libraries ({qt_files}) are separate",
            "DLLs: you may replace them with your own build of the same Qt version, for",
            "example built from the source named below with its changes, and the program",
            "will use yours.",
            "",
            "Corresponding source. Published beside this program's release files, in the",
            "same place and at no further charge:",
            f"  - {PROGRAM}-{self.program_version}-source.tar.gz: this program's source,",
            "    including the recipe that builds the Qt above: the configure options",
            "    (scripts/windows.sh) and the MinGW-w64 tool-chain file",
            "    (cmake/mingw-w64-x86_64.cmake);",
            "  - " + ", ".join(self.qt_source) + ":",
            f"    Debian's source package of the Qt that was built (Qt {self.qt_version} with",
            "    Debian's patches), exactly as the build used it;",
        ]
        translations = self.parts.get("debian/qt6-translations-l10n")
        if translations:
            version = translations["source_version"]
            lines += [
                f"  - qt6-translations_{version}.dsc: the description of Debian's source",
                f"    package qt6-translations {version}, the source of",
                "    translations/qtbase_hu.qm; Debian keeps the package with the files it",
                f"    names at https://snapshot.debian.org/package/qt6-translations/{version}/"]
        lines += [
            "Debian keeps every version of its source packages at snapshot.debian.org.",
            "",
            *self.freetype_credit(),
            "",
        ]
        for part_id in sorted(self.parts, key=lambda p: (p != PROGRAM, p != "qt6-base", p)):
            part = self.parts[part_id]
            lines += ["=" * 72, f"{part['name']} {part['version']}".rstrip(), "=" * 72]
            lines.append(f"From:      {part['origin']}")
            if part.get("homepage"):
                lines.append(f"Homepage:  {part['homepage']}")
            lines.append(f"Licence:   {part['licence']}")
            if part.get("offered"):
                lines.append(f"           (offered as: {part['offered']})")
            texts = [t for t, _ in part["texts"]]
            if texts:
                lines.append(f"Texts:     {', '.join(texts)}")
            lines.append(f"In:        {', '.join(by_part.get(part_id, []))}")
            if part.get("note"):
                lines.append(f"Note:      {part['note']}")
            if part.get("copyright"):
                lines.append("Copyright:")
                lines += [f"  {line.strip()}" for line in part["copyright"].splitlines()
                          if line.strip()]
            lines.append("")
        return "\n".join(lines)

    def write_installer_licence(self, path):
        """The program's licence, then which parts it bundles and where their notices are."""
        lines = [self.program_licence.read_text(encoding="utf-8").rstrip(), "", "",
                 f"{PROGRAM_NAME} bundles the parts below, each under its own licence. Their",
                 "full notices and licence texts are installed with the program:",
                 "THIRD-PARTY-NOTICES.txt and the licenses folder, in the installation folder.",
                 "",
                 f"Qt {self.qt_version} is used under the GNU Lesser General Public License version 3;",
                 "its DLLs may be replaced with your own build of the same version. The",
                 "corresponding source is published beside this installer.",
                 ""]
        for part_id in sorted(self.parts, key=lambda p: (p != PROGRAM, p != "qt6-base", p)):
            part = self.parts[part_id]
            lines.append(f"  - {part['name']} {part['version']}: {part['licence']}")
        lines += ["",
                  "This installer is made with NSIS (zlib licence; its LZMA decompressor is",
                  "under the Common Public License 1.0 with the NSIS exception)."]
        # NSIS reads a text without a byte order mark in the build machine's
        # code page, and wants Windows line ends.
        Path(path).write_text("\ufeff" + "\n".join(lines) + "\n", encoding="utf-8",
                              newline="\r\n")

    def write(self, parts_json):
        self.write_texts()
        (self.deploy / "THIRD-PARTY-NOTICES.txt").write_text(
            self.notice_text(), encoding="utf-8", newline="\r\n")
        documents = [p.relative_to(self.deploy).as_posix()
                     for p in [self.deploy / "LICENSE.txt", self.deploy / "THIRD-PARTY-NOTICES.txt",
                               *sorted((self.deploy / "licenses").iterdir())]]
        for document in documents:
            self.files[document] = [PROGRAM]
        listing = {
            "qt_source": self.qt_source,
            "parts": {part_id: {k: v for k, v in part.items() if k != "texts"}
                      for part_id, part in sorted(self.parts.items())},
            "files": {path: {"parts": held, "sha256": sha256(self.deploy / path)}
                      for path, held in sorted(self.files.items())},
        }
        Path(parts_json).write_text(json.dumps(listing, indent=1, ensure_ascii=False) + "\n",
                                    encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("deploy", "origins", "qt-prefix", "program-licence", "program-version",
                   "parts-json", "installer-licence"):
        parser.add_argument(f"--{option}", required=True)
    args = parser.parse_args()
    notices = Notices(args)
    origins = {}
    statics = {}
    for line in Path(args.origins).read_text(encoding="utf-8").splitlines():
        shipped, origin, *linked = line.split("\t")
        origins[shipped] = origin
        statics[shipped] = [path for path in linked if path]
    shipped_files = sorted(p.relative_to(notices.deploy).as_posix()
                           for p in notices.deploy.rglob("*") if p.is_file())
    for shipped in shipped_files:
        if shipped not in origins:
            fail(f"{shipped} is in the program's folder, but nothing says where it comes from")
        notices.trace(shipped, origins[shipped], statics[shipped])
    notices.write(args.parts_json)
    notices.write_installer_licence(args.installer_licence)


if __name__ == "__main__":
    main()
