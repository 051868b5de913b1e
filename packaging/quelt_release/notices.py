"""The licence notices of the Windows program's folder, from what was built.

Every file in the folder is traced to the parts it holds: a Qt binary to the
Qt modules and the bundled libraries its objects were compiled from (the Qt
record: every Qt source file each binary read, with the file as compiled, and
Qt's attribution files), a file of a Debian package (the MinGW run-time DLLs,
Qt's Hungarian translation) to that package and its copyright file, and the
program's own files to the program. It writes, into the folder:
  LICENSE.txt               the program's own licence
  THIRD-PARTY-NOTICES.txt   every part: name, version, origin, licence,
                            copyright, the shipped files that hold it, and
                            where the corresponding source is
  licenses/                 one text per licence and per part's licence file
and, outside it, the parts list the bill of materials is made from, and the
text of the installer's licence page.
"""

import json
import os
import re
import subprocess
from pathlib import Path

from .model import (FORBIDDEN, LICENCE_NAMES, NO_TEXT_NEEDED, PROGRAM, PROGRAM_COPYRIGHT,
                    PROGRAM_LICENCE, PROGRAM_NAME, PROGRAM_SUPPLIER, PUBLIC_DOMAIN, QtRecord,
                    ReleaseError, chosen_licence, sha256, spdx_terms)

# What the origins file names for a file the program's own build made.
PROGRAM_ORIGIN = "program"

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
        # Licences whose full text the package's copyright file holds
        # (there "expat", "BSD-3-clause" and "ZPL-2.1").
        "copyright_holds": ["MIT", "BSD-3-Clause", "ZPL-2.1"],
        "note": "",
    },
    "qt6-translations-l10n": {
        "name": "Qt translations (Hungarian texts of Qt's own dialogs and menus)",
        "licence": "GPL-3.0-only WITH Qt-GPL-exception-1.0",
        "texts": ["GPL-3.0-only", "Qt-GPL-exception-1.0"],
        "note": "Translation data read at run time; the program is not derived from it.",
    },
}

# The GPL's text is one whether a part takes version 3 only or later ones too.
TEXT_OF = {"GPL-3.0-or-later": "GPL-3.0-only"}


def dpkg_owner(path):
    """The Debian package a file belongs to, with its versions; None if none."""
    try:
        owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], check=True,
                               capture_output=True, text=True).stdout
    except (subprocess.CalledProcessError, FileNotFoundError):
        return None
    package = owner.split(":", 1)[0].strip()
    fields = subprocess.run(["dpkg-query", "-W", "-f=${Version}\t${source:Package}\t"
                             "${source:Version}", package], check=True, capture_output=True,
                            text=True).stdout.split("\t")
    return {"package": package, "version": fields[0], "source": fields[1],
            "source_version": fields[2]}


class Notices:
    """The parts of the folder's files, and the documents written from them."""

    def __init__(self, deploy, record, program_licence, program_version,
                 package_of=dpkg_owner, debian_doc=Path("/usr/share/doc")):
        self.deploy = Path(deploy)
        self.record = record
        self.program_licence = Path(program_licence)
        self.program_version = program_version
        self.package_of = package_of
        self.debian_doc = Path(debian_doc)
        self.parts = {}   # id -> description
        self.qt_licences = set()
        self.files = {}   # shipped path -> [part ids]

    def add_part(self, part_id, part):
        self.parts.setdefault(part_id, part)

    def program_part(self):
        self.add_part(PROGRAM, {
            "name": PROGRAM_NAME, "version": self.program_version, "licence": PROGRAM_LICENCE,
            "copyright": PROGRAM_COPYRIGHT, "origin": "this program's own source",
            "supplier": PROGRAM_SUPPLIER, "texts": [("LICENSE.txt", None)],
        })
        return PROGRAM

    def qt_licence_texts(self):
        """The texts of the licences Qt's own files are under: the LGPL with the GPL it
        adds its terms to, and each other licence as Qt's LICENSES folder has it."""
        names = sorted({"GPL-3.0-only"} | {term for licence in self.qt_licences
                                           for term in spdx_terms(licence)
                                           if not NO_TEXT_NEEDED.search(term)})
        return [(f"licenses/{name}.txt", f"LICENSES/{name}.txt") for name in names]

    def qt_module_part(self):
        self.qt_licences.add("LGPL-3.0-only")
        self.parts["qt6-base"] = {
            "name": "Qt Base (Qt Core, Qt Gui, Qt Widgets and their plugins)",
            "version": self.record.version,
            "licence": " AND ".join(sorted(self.qt_licences)),
            "copyright": "Copyright (C) The Qt Company Ltd. and other contributors.",
            "origin": f"Debian source package {self.record.source_package} "
                      f"{self.record.debian_version}, with the patches named in the notices",
            "homepage": "https://www.qt.io/", "supplier": "Debian (qt6-base source package)",
            "source": self.record.source_package,
            "source_version": self.record.debian_version,
            "texts": self.qt_licence_texts(),
        }

    def bundled_part(self, attribution):
        part_id = f"qt6-base/{attribution.id}"
        if part_id in self.parts:
            return part_id
        texts = []
        for path in attribution.licence_files():
            if not (self.record.attribution_root / path).is_file():
                raise ReleaseError(f"{part_id}: its licence file {path} is missing")
            texts.append((f"licenses/{part_id.replace('/', '-')}.txt", path))
        offered = attribution.entry.get("LicenseId") or attribution.entry.get("License") or ""
        licence = chosen_licence(offered)
        if not licence or (not texts and licence != PUBLIC_DOMAIN):
            raise ReleaseError(f"{part_id}: no licence or no licence text in its attribution")
        offered = LICENCE_NAMES.get(offered, offered)
        self.add_part(part_id, {
            "name": attribution.entry.get("Name") or attribution.id,
            "version": attribution.entry.get("Version") or self.record.version,
            "licence": licence,
            "offered": offered if offered != licence else "",
            "copyright": attribution.entry.get("Copyright", "").strip(),
            "origin": f"bundled in Qt {self.record.version}, Debian source package "
                      f"{self.record.source_package} {self.record.debian_version} "
                      f"({attribution.folder})",
            "homepage": attribution.entry.get("Homepage", ""),
            "supplier": "Debian (qt6-base source package)",
            "source": self.record.source_package,
            "source_version": self.record.debian_version,
            "texts": texts,
        })
        return part_id

    def qt_binary(self, shipped, binary):
        """The parts of a Qt binary (a DLL, or a static library linked into SHIPPED)."""
        held = {"qt6-base"}
        for source in sorted(self.record.own_sources(binary)):
            covering = [a for a in self.record.attributions() if a.covers(source)]
            held.update(self.bundled_part(a) for a in covering)
            spdx = self.record.spdx(source)
            if not spdx:
                continue
            licence = chosen_licence(spdx)
            if any(FORBIDDEN.match(term) for term in spdx_terms(licence)):
                raise ReleaseError(f"{shipped}: {binary} was built from {source}, under {spdx}")
            # Qt's own files, wherever they are; others where no attribution has them.
            if "LicenseRef-Qt-Commercial" in spdx or not covering:
                self.qt_licences.add(licence)
        self.qt_module_part()
        return held

    def debian_part(self, package):
        known = DEBIAN_PARTS.get(package["package"])
        if known is None:
            raise ReleaseError(
                f"{package['package']}: a shipped file comes from this Debian package, whose "
                "licence is not known here; read its copyright file and add it to DEBIAN_PARTS")
        part_id = f"debian/{package['package']}"
        copyright_file = self.debian_doc / package["package"] / "copyright"
        texts = [(f"licenses/{package['package']}.copyright.txt", str(copyright_file))]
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

    def trace(self, shipped, origin, statics):
        """The parts of one shipped file."""
        held = set()
        prefix = self.record.prefix.resolve()
        if origin == PROGRAM_ORIGIN:
            held.add(self.program_part())
        elif Path(origin).resolve().is_relative_to(prefix):
            held |= self.qt_binary(shipped, Path(origin).resolve().relative_to(prefix).as_posix())
        else:
            package = self.package_of(origin)
            if package is None:
                raise ReleaseError(f"{shipped}: {origin} belongs to no Debian package, and so to "
                                   "no part")
            held.add(self.debian_part(package))
        for static in statics:
            held |= self.qt_binary(shipped, Path(static).resolve().relative_to(prefix).as_posix())
        if shipped.endswith((".exe", ".dll")):
            # MinGW-w64's start-up code is linked into every binary it builds.
            runtime = self.package_of("/usr/x86_64-w64-mingw32/lib/libmingw32.a")
            if runtime is None:
                raise ReleaseError("MinGW-w64's start-up code belongs to no Debian package")
            held.add(self.debian_part(runtime))
        self.files[shipped] = sorted(held)

    def texts(self):
        """Each licence text the folder gets: its path there -> (the text, what it is)."""
        written = {}
        for part_id, part in sorted(self.parts.items()):
            for target, source in part["texts"]:
                if source is None:
                    continue
                path = Path(source) if source.startswith("/") else \
                    self.record.attribution_root / source
                if not path.is_file():
                    raise ReleaseError(f"{part_id}: licence text {source} is missing")
                text = path.read_text(encoding="utf-8", errors="replace")
                if target in written and written[target][0] != text:
                    raise ReleaseError(f"two different texts would be written to {target}")
                written.setdefault(target, (text, set()))[1].add(part_id)
        return written

    def text_licence(self, target):
        """The licence a licence text in the folder is: its own for a plain text, its
        part's for a part's own licence file or a Debian package's copyright file."""
        name = Path(target).name[:-len(".txt")]
        if name.endswith(".copyright"):
            return self.parts[f"debian/{name[:-len('.copyright')]}"]["licence"]
        if name.startswith("qt6-base-"):
            return self.parts[f"qt6-base/{name[len('qt6-base-'):]}"]["licence"]
        return name

    def check_texts(self, written):
        """Every licence an expression names has that licence's own text in the folder:
        a text of its name, the part's own licence file from its attribution, or,
        where its entry says so, the full text in a Debian package's copyright file."""
        for part_id, part in sorted(self.parts.items()):
            own_file = any(target.startswith("licenses/qt6-base-") for target, _ in part["texts"])
            in_copyright = set(DEBIAN_PARTS.get(part_id.partition("/")[2], {})
                               .get("copyright_holds", [])) if part_id.startswith("debian/") \
                else set()
            for term in spdx_terms(part["licence"]):
                if NO_TEXT_NEEDED.search(term) or (part_id == PROGRAM and term == PROGRAM_LICENCE):
                    continue
                if f"licenses/{TEXT_OF.get(term, term)}.txt" in written or own_file \
                        or term in in_copyright:
                    continue
                raise ReleaseError(f"{part_id}: the folder has no text of {term}, which its "
                                   f"licence {part['licence']} names")

    def freetype_credit(self):
        """The credit the FreeType License asks for, with the year of the version shipped."""
        freetype = self.parts.get("qt6-base/freetype")
        if freetype is None:
            return []
        year = max(re.findall(r"\b(?:19|20)\d\d\b", freetype["copyright"]))
        return [f"Portions of this software are copyright (C) {year} The FreeType Project",
                "(www.freetype.org). All rights reserved."]

    def ordered_parts(self):
        return sorted(self.parts, key=lambda p: (p != PROGRAM, p != "qt6-base", p))

    def notice_text(self):
        by_part = {}
        for shipped, held in sorted(self.files.items()):
            for part_id in held:
                by_part.setdefault(part_id, []).append(shipped)
        qt_files = ", ".join(f for f in by_part.get("qt6-base", []) if f.endswith(".dll"))
        version = self.record.version
        patches = list(self.record.patches())
        lines = [
            f"{PROGRAM_NAME} {self.program_version}: third-party notices",
            "",
            f"This folder holds {PROGRAM_NAME} (MIT licence, see LICENSE.txt) and the parts",
            "listed below, each under its own licence. The licence texts are in the",
            "licenses folder.",
            "",
            f"This program uses Qt {version} (https://www.qt.io/) under the GNU Lesser",
            "General Public License version 3 (licenses/LGPL-3.0-only.txt, which adds its",
            "terms to the GNU General Public License version 3, licenses/GPL-3.0-only.txt).",
            f"Qt's libraries ({qt_files}) are separate",
            "DLLs: you may replace them with your own build of the same Qt version, for",
            "example built from the source named below with its changes, and the program",
            "will use yours.",
            "",
        ]
        if patches:
            lines += [
                "Qt and the libraries bundled in it are modified: the Qt was built from",
                "Debian's source with these security fixes applied, in this order (each",
                "patch's header names where it comes from and what it fixes; all are in",
                f"patches/qt6-base of {PROGRAM}-{self.program_version}-source.tar.gz):",
                *[f"  {name}" for name in patches],
                "",
            ]
        lines += [
            "Corresponding source. Published beside this program's release files, in the",
            "same place and at no further charge:",
            f"  - {PROGRAM}-{self.program_version}-source.tar.gz: this program's source,",
            "    including the recipe that builds the Qt above: the configure options",
            "    (scripts/windows.sh), the patches (patches/qt6-base) and the MinGW-w64",
            "    tool-chain file (cmake/mingw-w64-x86_64.cmake);",
            "  - " + ", ".join(self.record.source_files) + ":",
            f"    Debian's source package of the Qt that was built (Qt {version} with",
            "    Debian's patches), exactly as the build used it;",
        ]
        translations = self.parts.get("debian/qt6-translations-l10n")
        if translations:
            source_version = translations["source_version"]
            lines += [
                f"  - qt6-translations_{source_version}.dsc: the description of Debian's source",
                f"    package qt6-translations {source_version}, the source of",
                "    translations/qtbase_hu.qm; Debian keeps the package with the files it",
                "    names at https://snapshot.debian.org/package/qt6-translations/"
                f"{source_version}/"]
        lines += [
            "Debian keeps every version of its source packages at snapshot.debian.org.",
            "",
            *self.freetype_credit(),
            "",
        ]
        for part_id in self.ordered_parts():
            part = self.parts[part_id]
            lines += ["=" * 72, f"{part['name']} {part['version']}".rstrip(), "=" * 72]
            lines.append(f"From:      {part['origin']}")
            if part.get("homepage"):
                lines.append(f"Homepage:  {part['homepage']}")
            lines.append(f"Licence:   {part['licence']}")
            if part.get("offered"):
                lines.append(f"           (offered as: {part['offered']})")
            texts = [target for target, _ in part["texts"]]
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

    def installer_licence(self):
        """The program's licence, then which parts it bundles and where their notices are."""
        lines = [self.program_licence.read_text(encoding="utf-8").rstrip(), "", "",
                 f"{PROGRAM_NAME} bundles the parts below, each under its own licence. Their",
                 "full notices and licence texts are installed with the program:",
                 "THIRD-PARTY-NOTICES.txt and the licenses folder, in the installation folder.",
                 "",
                 f"Qt {self.record.version} is used under the GNU Lesser General Public License "
                 "version 3;",
                 "its DLLs may be replaced with your own build of the same version. The",
                 "corresponding source is published beside this installer.",
                 ""]
        for part_id in self.ordered_parts():
            part = self.parts[part_id]
            lines.append(f"  - {part['name']} {part['version']}: {part['licence']}")
        lines += ["",
                  "This installer is made with NSIS (zlib licence; its LZMA decompressor is",
                  "under the Common Public License 1.0 with the NSIS exception)."]
        # NSIS reads a text without a byte order mark in the build machine's
        # code page, and wants Windows line ends.
        return "\ufeff" + "\n".join(lines) + "\n"

    def write(self, parts_json, installer_licence):
        written = self.texts()
        self.check_texts(written)
        (self.deploy / "LICENSE.txt").write_text(
            self.program_licence.read_text(encoding="utf-8"), encoding="utf-8", newline="\r\n")
        for target, (text, _) in sorted(written.items()):
            path = self.deploy / target
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\r\n")
        (self.deploy / "THIRD-PARTY-NOTICES.txt").write_text(
            self.notice_text(), encoding="utf-8", newline="\r\n")
        files = {shipped: {"parts": held,
                           "licence": " AND ".join(sorted(
                               f"({self.parts[p]['licence']})" if " " in self.parts[p]["licence"]
                               else self.parts[p]["licence"] for p in held))}
                 for shipped, held in self.files.items()}
        # The documents: the notices and the program's licence are the
        # program's; a licence text is under the licence it is, and belongs to
        # the parts whose text it is.
        for document in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
            files[document] = {"parts": [PROGRAM], "licence": PROGRAM_LICENCE}
        for target, (_, owners) in written.items():
            licence = self.text_licence(target)
            if NO_TEXT_NEEDED.search(licence):
                # An exception's text is no licence of its own: it goes with the
                # licence it is an exception to, as its parts take it.
                licence = " AND ".join(sorted({self.parts[p]["licence"] for p in owners}))
            files[target] = {"parts": sorted(owners), "licence": licence}
        on_disk = {p.relative_to(self.deploy).as_posix() for p in self.deploy.rglob("*")
                   if p.is_file()}
        if on_disk != set(files):
            raise ReleaseError("files of the folder belong to no part: "
                               + ", ".join(sorted(on_disk ^ set(files))))
        for entry_path, entry in files.items():
            entry["sha256"] = sha256(self.deploy / entry_path)
        listing = {
            "qt": {"source": self.record.source_files, "version": self.record.version,
                   "debian_version": self.record.debian_version,
                   "patches": list(self.record.patches())},
            "parts": {part_id: {k: v for k, v in part.items() if k != "texts"}
                      for part_id, part in sorted(self.parts.items())},
            "files": dict(sorted(files.items())),
        }
        Path(parts_json).write_text(json.dumps(listing, indent=1, ensure_ascii=False) + "\n",
                                    encoding="utf-8")
        Path(installer_licence).write_text(self.installer_licence(), encoding="utf-8",
                                           newline="\r\n")


def read_origins(path):
    """Shipped path -> (where it comes from, the static libraries linked into it)."""
    origins = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        shipped, origin, *linked = line.split("\t")
        origins[shipped] = (origin, [p for p in linked if p])
    return origins


def run(args):
    record = QtRecord(args.qt_prefix)
    notices = Notices(args.deploy, record, args.program_licence, args.program_version)
    origins = read_origins(args.origins)
    for path in sorted(Path(args.deploy).rglob("*")):
        if not path.is_file():
            continue
        shipped = path.relative_to(args.deploy).as_posix()
        if shipped not in origins:
            raise ReleaseError(f"{shipped} is in the program's folder, but nothing says where it "
                               "comes from")
        notices.trace(shipped, *origins[shipped])
    notices.write(args.parts_json, args.installer_licence)
