"""The release's licence and security tools on a tiny made-up release.

The fixture is a Qt prefix whose record says that Qt6Core.dll was built from
one Qt file (Qt's usual licence line) and zlib's crc32.c (no licence line,
covered by zlib's attribution), with one patch applied and one feature off,
and that the Qt is built against libpng, whose libpng16.dll comes from a
Debian source package of its own with one Debian patch; a program folder
holding the program, those DLLs, a MinGW run-time DLL and a translation from
made-up Debian packages; and, for the check, the release folder made from
them as ./scripts/release makes it, with the installer already unpacked (as
7-Zip would) and the Debian sources already unpacked (as dpkg-source would).
Every guard of the package has a case here that fails without it.
"""

import contextlib
import dataclasses
import io
import json
import lzma
import os
import shutil
import tarfile
import tempfile
import unittest
import zipfile
from pathlib import Path
from unittest import mock

from quelt_release import (cli, bom, check, debian, installer, jsonfile, notices,
                           records, spdx, texts, trace, triage, updates, validate)
from quelt_release.errors import ReleaseError
from quelt_release.model import PROGRAM_COPYRIGHT, PartsList
from quelt_release.record import QtRecord, spdx_line

ROOT = Path(__file__).resolve().parents[2]
QT_LICENCE = "LicenseRef-Qt-Commercial OR LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only"
PATCH = """Description: zlib: a negative length is refused
CVE: CVE-2026-27171
Origin: written for the test
 on two lines
Part: zlib 1.2.13

--- a/src/3rdparty/zlib/src/crc32.c
+++ b/src/3rdparty/zlib/src/crc32.c
@@ -1 +1 @@
-old
+new
"""
CRC32 = "/* crc32.c */\nuLong ZEXPORT crc32(uLong crc, const Bytef *buf, uInt len)\n{\n" \
        "    return crc32_z(crc, buf, len);\n}\n"
# A fix whose old lines crc32.c holds as compiled, and one whose it does not.
FIX_PRESENT = "--- a/src/crc32.c\n+++ b/src/crc32.c\n@@ -2,3 +2,3 @@\n" \
              " uLong ZEXPORT crc32(uLong crc, const Bytef *buf, uInt len)\n {\n" \
              "-    return crc32_z(crc, buf, len);\n+    return len ? crc32_z(crc, buf, len) : crc;\n"
FIX_ABSENT = "--- a/src/gzwrite.c\n+++ b/src/gzwrite.c\n@@ -1,2 +1,2 @@\n" \
             " local int gz_vacate(gz_statep state)\n-    old\n+    new\n" \
             "--- a/src/crc32.c\n+++ b/src/crc32.c\n@@ -9,2 +9,2 @@\n" \
             " uLong crc32_later(void)\n-    old\n+    new\n"
DATA = {
    "identifiers": {"qt6-base": {"cpe": "cpe:2.3:a:qt:qt:{version}:*:*:*:*:*:*:*"},
                    "libpng1.6": {"cpe": "cpe:2.3:a:libpng:libpng:{version}:*:*:*:*:*:*:*"},
                    "qt6-base/zlib": {"cpe": "cpe:2.3:a:zlib:zlib:{version}:*:*:*:*:*:*:*",
                                      "purl": "pkg:github/madler/zlib@v{version}"}},
    "vulnerabilities": [
        {"id": "CVE-2026-27171", "part": "qt6-base/zlib", "source": "test",
         "patch": "0001-zlib.patch"},
        {"id": "CVE-2023-32763", "part": "qt6-base", "source": "test",
         "debian_patch": "cve-2023-32763.diff"},
        {"id": "CVE-2023-1", "part": "qt6-base", "source": "test", "code": ["src/network"]},
        {"id": "CVE-2026-46675", "part": "libpng1.6", "source": "test",
         "debian_patch": "CVE-2026-46675.patch"}]}


def write(path, text):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
    return path


def debian_archive(series):
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w") as archive:
        data = series.encode()
        info = tarfile.TarInfo("debian/patches/series")
        info.size = len(data)
        archive.addfile(info, io.BytesIO(data))
    return lzma.compress(raw.getvalue())


def package_of(path):
    """The made-up Debian database: which package a file belongs to."""
    if path.endswith(".qm"):
        return debian.Package("qt6-translations-l10n", "6.4.2-1", "qt6-translations",
                              "6.4.2-1")
    if "mingw" in path or "winpthread" in path:
        return debian.Package("mingw-w64-x86-64-dev", "10.0.0-3", "mingw-w64", "10.0.0-3")
    return None


class Fixture(unittest.TestCase):
    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quelt-release-test."))
        self.addCleanup(shutil.rmtree, self.work)
        self.prefix = self.work / "qt"
        self.root = self.prefix / "share" / "quelt-provenance"
        record = self.root
        write(record / "sources.txt", "libpng1.6 1.6.48-1+deb13u6 1.6.48\n"
                                      "qt6-base 6.4.2+dfsg-10 6.4.2\n")
        write(record / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg-10.dsc", "dsc\n")
        write(record / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg.orig.tar.xz", "orig\n")
        (record / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg-10.debian.tar.xz").write_bytes(
            debian_archive("# fixed upstream\ncve-2023-32763.diff\n"))
        # libpng, a library Qt is built against, from its own source package.
        png = record / "source" / "libpng1.6"
        write(png / "libpng1.6_1.6.48-1+deb13u6.dsc", "png dsc\n")
        write(png / "libpng1.6_1.6.48.orig.tar.gz", "png orig\n")
        (png / "libpng1.6_1.6.48-1+deb13u6.debian.tar.xz").write_bytes(
            debian_archive("CVE-2026-46675.patch\n"))
        write(record / "libraries.tsv", "libpng16.dll\tlibpng1.6\n")
        library = record / "libraries" / "libpng1.6"
        write(library / "copyright", "libpng's Debian copyright file\n")
        write(library / "licences" / "LICENSE", "libpng's licence\n")
        write(library / "built-from" / "libpng16.dll.txt", "png.c\npngrutil.c\n")
        write(library / "tree" / "png.c", "/* png.c */\nint png_sig_cmp(void);\n")
        write(library / "tree" / "pngrutil.c", "/* pngrutil.c */\nint n = png_get_uint_31(p, b);\n")
        write(record / "patches" / "0001-zlib.patch", PATCH)
        write(record / "patches" / "series", "0001-zlib.patch\n")
        write(record / "configure-options.txt", "-release\n-no-feature-xmlstreamreader\n")
        attributions = record / "attributions"
        for name in ("LGPL-3.0-only", "GPL-3.0-only", "BSD-3-Clause", "Qt-GPL-exception-1.0"):
            write(attributions / "LICENSES" / f"{name}.txt", f"The {name} text\n")
        write(attributions / "src/3rdparty/zlib/qt_attribution.json", json.dumps({
            "Id": "zlib", "Name": "Data Compression Library (zlib)", "Version": "1.2.13",
            "LicenseId": "Zlib", "LicenseFile": "LICENSE", "Copyright": "(C) 1995-2022 Gailly"}))
        write(attributions / "src/3rdparty/zlib/LICENSE", "zlib's licence\n")
        write(record / "built-from" / "bin" / "Qt6Core.dll.txt",
              "cmake/QtBuild.cmake\nsrc/corelib/qdataurl.cpp\nsrc/3rdparty/zlib/src/crc32.c\n")
        write(record / "tree/src/corelib/qdataurl.cpp",
              f"// Copyright (C) 2016 The Qt Company Ltd.\n// SPDX-License-Identifier: {QT_LICENCE}\n"
              "// gzwrite is named in a comment, \"gzwrite\" in a string, and its header\n"
              "// included: none is a use.\n#include <gzwrite.h>\n"
              "static const char *const name = \"gzwrite\"; /* gzwrite */\n"
              "QByteArray data = qt_fromBase64(name);\n")
        write(record / "tree/src/3rdparty/zlib/src/crc32.c", CRC32)

        self.deploy = self.work / "deploy"
        write(self.deploy / "quelt-pontszamitas.exe", "program")
        (self.deploy / "Qt6Core.dll").write_bytes(b"core " + "6.4.2.0".encode("utf-16-le"))
        write(self.deploy / "libpng16.dll", "png")
        write(self.deploy / "libwinpthread-1.dll", "pthread")
        write(self.deploy / "translations" / "qtbase_hu.qm", "hu")
        self.doc = self.work / "doc"
        write(self.doc / "mingw-w64-x86-64-dev" / "copyright", "MinGW-w64's copyright file\n")
        write(self.doc / "qt6-translations-l10n" / "copyright", "The translations' copyright\n")
        self.origins = {
            "quelt-pontszamitas.exe": ("program", []),
            "Qt6Core.dll": (str(self.prefix / "bin" / "Qt6Core.dll"), []),
            "libpng16.dll": (str(self.prefix / "bin" / "libpng16.dll"), []),
            "libwinpthread-1.dll": ("/usr/lib/libwinpthread-1.dll", []),
            "translations/qtbase_hu.qm": ("/usr/share/qt6/translations/qtbase_hu.qm", []),
        }
        self.licence = write(self.work / "LICENSE", f"MIT License\n\n{PROGRAM_COPYRIGHT}\n")

    def record(self):
        return QtRecord(self.prefix)

    def fake_tool(self, name, script):
        """A tool of that name, first on the PATH, running the shell SCRIPT."""
        tool = write(self.work / "bin" / name, f"#!/bin/sh\n{script}\n")
        tool.chmod(0o755)
        path = mock.patch.dict(os.environ, {"PATH": f"{tool.parent}:{os.environ['PATH']}"})
        path.start()
        self.addCleanup(path.stop)

    def trace(self, package=package_of):
        return trace.trace(self.deploy, self.origins, self.record(), self.licence, "1.0.0",
                           package, self.doc)

    def folder(self):
        """The program's folder with everything the build writes into it."""
        release = self.trace()
        texts.write(release, self.deploy)
        notices.write(release, self.deploy)
        return release

    def triage(self, data=None):
        data = data or DATA
        return triage.Triage(triage.Data(data["identifiers"], triage.load(
            write(self.work / "flaws.json", json.dumps(data))).flaws), self.record())


class LicenceTest(Fixture):
    def test_each_file_belongs_to_its_parts_under_its_licence(self):
        release = self.folder()
        files = release.files
        self.assertEqual(files["Qt6Core.dll"].parts,
                         ("debian/mingw-w64-x86-64-dev", "qt6-base", "qt6-base/zlib"))
        self.assertEqual(files["quelt-pontszamitas.exe"].parts,
                         ("debian/mingw-w64-x86-64-dev", "quelt-pontszamitas"))
        # A licence text is under the licence it is, and belongs to the parts
        # whose text it is; the notices are the program's.
        self.assertEqual(files["licenses/LGPL-3.0-only.txt"].licence, "LGPL-3.0-only")
        self.assertEqual(files["licenses/GPL-3.0-only.txt"].parts,
                         ("debian/qt6-translations-l10n", "qt6-base"))
        self.assertEqual(files["licenses/qt6-base-zlib.txt"].licence, "Zlib")
        # An exception's text goes with the licence it is an exception to.
        self.assertEqual(files["licenses/Qt-GPL-exception-1.0.txt"].licence,
                         "GPL-3.0-only WITH Qt-GPL-exception-1.0")
        self.assertEqual(files["licenses/mingw-w64-x86-64-dev.copyright.txt"].licence,
                         release.parts["debian/mingw-w64-x86-64-dev"].licence)
        self.assertEqual(files["THIRD-PARTY-NOTICES.txt"].parts, ("quelt-pontszamitas",))
        self.assertEqual(files["Qt6Core.dll"].licence,
                         "(MIT AND BSD-3-Clause AND ZPL-2.1 AND LicenseRef-Public-Domain) AND "
                         "LGPL-3.0-only AND Zlib")
        self.assertEqual(release.parts["qt6-base"].licence, "LGPL-3.0-only")
        self.assertEqual(release.qt.patches, ["0001-zlib.patch"])
        # The folder holds exactly the files of the parts list, texts with Windows line ends.
        on_disk = {p.relative_to(self.deploy).as_posix() for p in self.deploy.rglob("*")
                   if p.is_file()}
        self.assertEqual(on_disk, set(files))
        self.assertEqual((self.deploy / "licenses/qt6-base-zlib.txt").read_bytes(),
                         b"zlib's licence\r\n")
        notice = (self.deploy / "THIRD-PARTY-NOTICES.txt").read_bytes().decode()
        self.assertIn("\r\n  0001-zlib.patch\r\n", notice)
        self.assertIn("Licence:   Zlib\r\nTexts:     licenses/qt6-base-zlib.txt\r\n"
                      "In:        Qt6Core.dll\r\n", notice)
        self.assertIn("Texts:     LICENSE.txt\r\nIn:        quelt-pontszamitas.exe\r\n", notice)

    def test_a_library_and_an_attribution_without_a_file_have_their_texts(self):
        write(self.root / "attributions/LICENSES/Zlib.txt", "The Zlib text\n")
        write(self.root / "attributions/src/3rdparty/zlib/qt_attribution.json",
              json.dumps({"Id": "zlib", "LicenseId": "Zlib",
                          "Copyright": ["(C) 1995 Gailly", "(C) 1995 Adler"]}))
        release = self.trace()
        self.assertEqual(release.parts["qt6-base/zlib"].copyright,
                         "(C) 1995 Gailly\n(C) 1995 Adler")
        self.assertEqual([text.path for text in release.parts["qt6-base/zlib"].texts],
                         ["licenses/Zlib.txt"])
        png = release.parts["libpng1.6"]
        self.assertEqual((png.kind, png.version, png.licence, png.source, png.source_version),
                         (trace.Kind.LIBRARY, "1.6.48", "libpng-2.0", "libpng1.6",
                          "1.6.48-1+deb13u6"))
        self.assertEqual([(text.path, text.holds) for text in png.texts],
                         [("licenses/libpng1.6-LICENSE.txt", ("libpng-2.0",)),
                          ("licenses/libpng1.6.copyright.txt", ())])
        self.assertEqual(png.source_files, ["libpng1.6_1.6.48-1+deb13u6.debian.tar.xz",
                                            "libpng1.6_1.6.48-1+deb13u6.dsc",
                                            "libpng1.6_1.6.48.orig.tar.gz"])
        self.assertEqual(release.files["libpng16.dll"].parts,
                         ("debian/mingw-w64-x86-64-dev", "libpng1.6"))

    def test_the_parts_list_reads_back_as_written(self):
        release = self.trace()
        release.save(self.work / "parts.json")
        again = PartsList.load(self.work / "parts.json")
        self.assertEqual(again, release)
        self.assertEqual(notices.text(again), notices.text(release))

    def test_tracing_refuses_what_it_cannot_account_for(self):
        def gpl_source():
            write(self.root / "tree/src/corelib/qdataurl.cpp",
                  "// SPDX-License-Identifier: GPL-3.0-only\n")

        def bsd_source_without_text():
            write(self.root / "tree/src/corelib/qdataurl.cpp",
                  "// SPDX-License-Identifier: LicenseRef-Qt-Commercial OR BSD-3-Clause\n")
            (self.root / "attributions/LICENSES/BSD-3-Clause.txt").unlink()

        def zlib_attribution(**fields):
            entry = {"Id": "zlib", "LicenseId": "Zlib", "LicenseFile": "LICENSE", **fields}
            write(self.root / "attributions/src/3rdparty/zlib/qt_attribution.json",
                  json.dumps({k: v for k, v in entry.items() if v is not None}))

        def debian_part(**fields):
            patched = dataclasses.replace(trace.DEBIAN_PARTS["mingw-w64-x86-64-dev"], **fields)
            stub = mock.patch.dict(trace.DEBIAN_PARTS, {"mingw-w64-x86-64-dev": patched})
            stub.start()
            self.addCleanup(stub.stop)

        cases = [
            ("a file of the folder nothing names",
             lambda: write(self.deploy / "stray.dll", "x"), "stray.dll is in the program's"),
            ("an origin the folder lacks",
             lambda: self.origins.update({"gone.dll": ("program", [])}),
             "the origins name gone.dll"),
            ("a file of no Debian package",
             lambda: self.origins.update(
                 {"libwinpthread-1.dll": ("/elsewhere/pthread.dll", [])}),
             "belongs to no Debian package"),
            ("a Debian package whose licence is not known",
             lambda: trace.DEBIAN_PARTS.pop("qt6-translations-l10n"),
             "qt6-translations-l10n: a shipped file comes from this Debian package"),
            ("a Qt file under the GPL alone", gpl_source, "under GPL-3.0-only"),
            ("a Qt licence without its text", bsd_source_without_text,
             "BSD-3-Clause.txt is missing"),
            ("an attribution without a licence", lambda: zlib_attribution(LicenseId=""),
             "qt6-base/zlib: its attribution names no licence"),
            ("an attribution's licence file missing",
             lambda: (self.root / "attributions/src/3rdparty/zlib/LICENSE").unlink(),
             "its licence file src/3rdparty/zlib/LICENSE is not in the Qt record"),
            ("an attribution without a licence file", lambda: zlib_attribution(LicenseFile=None),
             "names no licence file, and Qt's LICENSES folder holds no text of its licence"),
            ("a library whose licence is not known",
             lambda: trace.LIBRARY_PARTS.pop("libpng1.6"),
             "libpng1.6: the Qt is built against this library, whose licence is not known"),
            ("a library's licence file not in the record",
             lambda: (self.root / "libraries/libpng1.6/licences/LICENSE").unlink(),
             "the record of libpng1.6 has no licence file LICENSE"),
            ("a library DLL of a source package the record does not name",
             lambda: write(self.root / "sources.txt", "qt6-base 6.4.2+dfsg-10 6.4.2\n"),
             "libpng1.6, whose DLLs the record lists, is not in"),
            ("an attribution of no licence this program can take",
             lambda: zlib_attribution(LicenseId="GPL-2.0-only OR GPL-3.0-only"),
             "no licence this program can take"),
            ("a licence named without its text",
             lambda: debian_part(licence="MIT AND MPL-2.0"),
             "debian/mingw-w64-x86-64-dev: the folder has no text of MPL-2.0"),
            ("a static library of no Qt",
             lambda: self.origins.update(
                 {"quelt-pontszamitas.exe": ("program", [str(self.work / "other.a")])}),
             "other.a is not of the Qt for Windows"),
            ("no package for the start-up code",
             lambda: setattr(self, "package_of", lambda path: None if "libmingw32" in path
                             else package_of(path)),
             "start-up code /usr/x86_64-w64-mingw32/lib/libmingw32.a belongs to no"),
            ("a Qt binary the record does not know",
             lambda: self.origins.update({"Qt6Core.dll": (str(self.prefix / "bin/Qt6Gui.dll"),
                                                          [])}),
             "no record of what bin/Qt6Gui.dll was built from"),
            ("no program folder", lambda: shutil.rmtree(self.deploy),
             "the program's folder .* is missing"),
        ]
        for name, breaks, message in cases:
            with self.subTest(name):
                self.setUp()
                self.package_of = package_of
                with mock.patch.dict(trace.DEBIAN_PARTS), mock.patch.dict(trace.LIBRARY_PARTS):
                    breaks()
                    with self.assertRaisesRegex(ReleaseError, message):
                        self.trace(self.package_of)
                mock.patch.stopall()

    def test_two_texts_for_one_file_fail(self):
        tracer = trace.Tracer(self.record(), self.licence, "1.0.0", package_of, self.doc)
        other = write(self.work / "other-gpl.txt", "Another GPL text\n")
        tracer.parts["x"] = trace.Part("x", trace.Kind.DEBIAN, "x", "1", "GPL-3.0-only", "s",
                                       "o", texts=[trace.Text("licenses/GPL-3.0-only.txt",
                                                              "GPL-3.0-only", (), str(other))])
        tracer.parts["y"] = trace.Part("y", trace.Kind.DEBIAN, "y", "1", "GPL-3.0-only", "s",
                                       "o", texts=[tracer.licence_text("GPL-3.0-only")])
        with self.assertRaisesRegex(ReleaseError, "two different texts would be written to "
                                                  "licenses/GPL-3.0-only.txt"):
            tracer.texts()

    def test_the_origins_file_is_read_whole(self):
        path = write(self.work / "origins.tsv",
                     "a.dll\t/qt/bin/a.dll\t/qt/lib/b.a\t\nqt.conf\tprogram\t\n")
        self.assertEqual(trace.read_origins(path),
                         {"a.dll": ("/qt/bin/a.dll", ["/qt/lib/b.a"]), "qt.conf": ("program", [])})
        for name, text, message in [("no origin", "a.dll\n", "line 1: no origin for a.dll"),
                                    ("empty", "", "is empty"),
                                    ("missing", None, "is missing: the Windows build")]:
            with self.subTest(name):
                if text is None:
                    path.unlink()
                else:
                    write(path, text)
                with self.assertRaisesRegex(ReleaseError, message):
                    trace.read_origins(path)

    def test_a_record_not_whole_stops_the_command(self):
        def empty(name):
            return lambda: write(self.root / name, "")

        cases = [
            ("no record", lambda: shutil.rmtree(self.root), "built without its record"),
            ("no source package",
             lambda: (self.root / "source/qt6-base/qt6-base_6.4.2+dfsg-10.dsc").unlink(),
             "holds no single .dsc file"),
            ("no source package folder", lambda: shutil.rmtree(self.root / "source"),
             "source/qt6-base is missing or empty"),
            ("an attribution that is no JSON",
             lambda: write(self.root / "attributions/src/3rdparty/zlib/qt_attribution.json", "{"),
             "qt_attribution.json is no valid JSON"),
            ("an attribution without an id",
             lambda: write(self.root / "attributions/src/3rdparty/zlib/qt_attribution.json",
                           '[{"Name": "zlib"}]'), "holds an entry without an Id"),
            ("no list of what was built",
             lambda: shutil.rmtree(self.root / "built-from"), "records no binary of the Qt"),
            ("an empty list of what a binary was built from",
             empty("built-from/bin/Qt6Core.dll.txt"), "Qt6Core.dll.txt is empty"),
            ("no series", lambda: (self.root / "patches/series").unlink(),
             "patches/series is missing"),
            ("an empty series", empty("patches/series"), "patches/series is empty"),
            ("a patch of the series missing",
             lambda: (self.root / "patches/0001-zlib.patch").unlink(),
             "0001-zlib.patch, named in the series, is missing"),
            ("no configure options", lambda: (self.root / "configure-options.txt").unlink(),
             "configure-options.txt is missing"),
            ("no attributions", lambda: shutil.rmtree(self.root / "attributions/src"),
             "holds no qt_attribution.json"),
            ("a compiled file not kept",
             lambda: (self.root / "tree/src/corelib/qdataurl.cpp").unlink(),
             "no copy of .*qdataurl.cpp"),
        ]
        for name, breaks, message in cases:
            with self.subTest(name):
                self.setUp()
                breaks()
                with self.assertRaisesRegex(ReleaseError, message):
                    self.trace()
                    self.triage().analysis(triage.Flaw("CVE-1", "qt6-base", "t", triage.Way.FEATURE,
                                                       "xmlstreamreader"))

    def test_licence_expressions_are_parsed(self):
        preferred = trace.PREFERRED
        for expression, chosen in [
                (QT_LICENCE, "LGPL-3.0-only"),
                ("FTL OR GPL-2.0-only", "FTL"),
                ("(MIT OR GPL-2.0-only) AND Zlib", "MIT AND Zlib"),
                ("BSD-3-Clause OR MIT", "BSD-3-Clause"),
                ("MIT AND BSD-3-Clause AND LicenseRef-Public-Domain",
                 "MIT AND BSD-3-Clause AND LicenseRef-Public-Domain")]:
            with self.subTest(expression):
                self.assertEqual(spdx.choose(expression, preferred), chosen)
        self.assertEqual(spdx.licences("GPL-3.0-or-later WITH GCC-exception-3.1"),
                         ["GPL-3.0-or-later"])
        for expression, message in [("GPL-2.0-only OR GPL-3.0-only", "no licence this program"),
                                    ("MIT AND", "no SPDX licence expression"),
                                    ("MIT OR Foo", "names what is no SPDX licence: Foo"),
                                    ("", "empty text")]:
            with self.subTest(expression), self.assertRaisesRegex(ReleaseError, message):
                spdx.choose(expression, preferred)
        path = write(self.work / "a.c", "/* SPDX-License-Identifier: BSD-3-Clause */\n")
        self.assertEqual(spdx_line(path), "BSD-3-Clause")

    def test_the_writers_say_what_they_lack(self):
        release = self.trace()
        release.save(self.work / "parts.json")
        output = self.work / "installer.txt"
        installer.write(release, self.licence, output)
        page = output.read_bytes().decode("utf-8")
        self.assertTrue(page.startswith("\ufeffMIT License\r\n"))
        self.assertIn("  - Data Compression Library (zlib) 1.2.13: Zlib\r\n", page)
        cases = [
            ("no parts list", lambda: PartsList.load(self.work / "none.json"),
             "the parts list .* is missing: quelt_release trace"),
            ("a parts list of another shape",
             lambda: PartsList.load(write(self.work / "bad.json", '{"qt": {}}')),
             "is not as quelt_release writes it"),
            ("a parts list naming no part",
             lambda: PartsList.load(write(self.work / "bad.json", json.dumps(
                 {**json.loads((self.work / "parts.json").read_text()), "parts": {}}))),
             "lists no files or no parts"),
            ("a text that is no file",
             lambda: PartsList.load(write(self.work / "bad.json", json.dumps(
                 {**json.loads((self.work / "parts.json").read_text()),
                  "files": {"a.dll": {"parts": ["qt6-base"], "licence": "MIT"}}}))),
             "its licence text .* is no file"),
            ("a file of a part that is none",
             lambda: PartsList.load(write(self.work / "bad.json", json.dumps(
                 {**json.loads((self.work / "parts.json").read_text()),
                  "files": {"a.dll": {"parts": ["qt6-base/png"], "licence": "MIT"}}}))),
             "a.dll belongs to qt6-base/png, which is no part"),
            ("a file of no part",
             lambda: PartsList.load(write(self.work / "bad.json", json.dumps(
                 {**json.loads((self.work / "parts.json").read_text()),
                  "files": {"a.dll": {"parts": [], "licence": "MIT"}}}))),
             "a.dll belongs to no part"),
            ("a parts list that cannot be read",
             lambda: PartsList.load(self.work), "cannot be read"),
            ("notices without Qt", lambda: notices.text(PartsList(
                "1.0.0", release.qt, {k: v for k, v in release.parts.items() if k != "qt6-base"},
                {})), "the parts list names no Qt"),
            ("texts into no folder", lambda: texts.write(release, self.work / "none"),
             "folder .*none is missing"),
            ("a text of unknown source",
             lambda: texts.write(PartsList(release.program_version, release.qt, {
                 "x": trace.Part("x", trace.Kind.PROGRAM, "x", "1", "MIT", "s", "o",
                                 texts=[trace.Text("LICENSE.txt", "MIT", ("MIT",))])}, {}),
                 self.deploy), "says not where LICENSE.txt is copied from"),
            ("a text's source gone", lambda: (self.licence.unlink(), texts.write(
                release, self.deploy)), "the text of LICENSE.txt, is missing"),
            ("no folder to write into", lambda: notices.write(release, self.work / "none"),
             "folder .*none is missing"),
            ("no program licence for the installer",
             lambda: installer.write(release, self.work / "none", output),
             "the program's licence .* is missing"),
            ("a FreeType of an unknown year",
             lambda: notices.freetype_credit(self.with_freetype(release, "9.9")),
             "the year FreeType 9.9 came out is not known"),
        ]
        for name, act, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                act()
        self.assertEqual(notices.freetype_credit(self.with_freetype(release, "2.12.1"))[0],
                         "Portions of this software are copyright (C) 2022 The FreeType "
                         "Project")

    @staticmethod
    def with_freetype(release, version):
        part = release.parts["qt6-base/zlib"]
        changed = PartsList(release.program_version, release.qt, dict(release.parts),
                          release.files)
        changed.parts["qt6-base/freetype"] = type(part)(**{**vars(part), "id": "qt6-base/freetype",
                                                          "version": version})
        return changed

    def test_the_programs_copyright_is_its_licences(self):
        self.assertEqual((ROOT / "LICENSE").read_text(encoding="utf-8").splitlines()[2],
                         PROGRAM_COPYRIGHT)


class TriageTest(Fixture):
    def test_each_way_is_checked_against_the_record(self):
        fixes = self.work / "fixes"
        write(fixes / "absent.diff", FIX_ABSENT)
        made = self.triage()
        cases = [
            ({"patch": "0001-zlib.patch"}, "resolved", None, "CVE-2026-27171"),
            ({"debian_patch": "cve-2023-32763.diff"}, "resolved", None, "CVE-2023-32763"),
            ({"code": ["src/network", "src/3rdparty/zlib/contrib"]}, "not_affected",
             "code_not_present", "CVE-1"),
            ({"feature": "xmlstreamreader"}, "not_affected", "code_not_present", "CVE-2"),
            ({"fix": {"diff": str(fixes / "absent.diff"), "in": "src/3rdparty/zlib"}},
             "not_affected", "code_not_present", "CVE-8"),
            ({"modules": ["qtsvg", "Qt Quick"]}, "not_affected", "code_not_present", "CVE-5"),
            ({"unused": {"names": ["gzwrite", "crc32"], "in": "src/3rdparty/zlib"}},
             "not_affected", "code_not_reachable", "CVE-6"),
            ({"environment": "On 32-bit systems only."}, "not_affected", "requires_environment",
             "CVE-7"),
            ({"not_in_execute_path": "Never called."}, "not_affected", "code_not_reachable",
             "CVE-3"),
            ({"in_triage": "Not read yet."}, "in_triage", None, "CVE-4"),
            # A library's flaw, against that library's record: its Debian patches, its
            # files, and uses outside it (its own use of the name does not count).
            ({"debian_patch": "CVE-2026-46675.patch"}, "resolved", None, "CVE-2026-46675",
             "libpng1.6"),
            ({"debian_patch": ["CVE-2026-46675.patch"]}, "resolved", None, "CVE-2026-46675",
             "libpng1.6"),
            ({"code": ["contrib/pngminus"]}, "not_affected", "code_not_present", "CVE-20",
             "libpng1.6"),
            ({"unused": {"names": ["png_get_uint_31"]}}, "not_affected", "code_not_reachable",
             "CVE-21", "libpng1.6"),
        ]
        for way, state, justification, flaw_id, *part in cases:
            with self.subTest(way=way, part=part):
                [flaw] = triage.load(write(self.work / "one.json", json.dumps(
                    {"identifiers": {}, "vulnerabilities": [
                        {"id": flaw_id, "part": (part or ["qt6-base"])[0], "source": "t",
                         **way}]}))).flaws
                analysis = made.analysis(flaw)
                self.assertEqual(analysis.state.value, state)
                self.assertEqual(analysis.justification and analysis.justification.value,
                                 justification)

    def test_claims_the_record_does_not_bear_out_fail(self):
        fixes = self.work / "fixes"
        write(fixes / "present.diff", FIX_PRESENT)
        write(fixes / "nodiff.diff", "Just words.\n")
        made = self.triage()
        cases = [
            # A patch left out of the series the build applied.
            ("CVE-2026-27171", {"patch": "0002-left-out.patch"}, "not among those"),
            ("CVE-2099-1", {"patch": "0001-zlib.patch"}, "does not name it"),
            ("CVE-5", {"debian_patch": "cve-2099-1.diff"}, "not in the series"),
            ("CVE-6", {"code": ["src/3rdparty/zlib/src"]},
             "src/3rdparty/zlib/src/crc32.c in bin/Qt6Core.dll"),
            ("CVE-7", {"feature": "gif"}, "does not switch off"),
            ("CVE-9", {"fix": {"diff": str(fixes / "present.diff"), "in": "src/3rdparty/zlib"}},
             "src/3rdparty/zlib/src/crc32.c as compiled holds what"),
            ("CVE-13", {"modules": ["Qt Network"]}, "Qt Network: qtbase is built"),
            ("CVE-14", {"modules": []}, "none is named"),
            ("CVE-15", {"unused": {"names": ["crc32"]}},
             "src/3rdparty/zlib/src/crc32.c names crc32"),
            ("CVE-18", {"unused": {"names": ["crc32_z("]}},
             "src/3rdparty/zlib/src/crc32.c names crc32_z\\("),
            ("CVE-16", {"unused": {"names": ["qt_fromBase64"], "in": "src/3rdparty/zlib"}},
             "src/corelib/qdataurl.cpp names qt_fromBase64"),
            ("CVE-17", {"unused": {"names": ["PBNumEdit1Change"]}},
             "mainwindow/tform1.\\w+ names PBNumEdit1Change"),
            # A library's claims, against its record, and the libraries' files in a Qt claim.
            ("CVE-22", {"code": ["png.c"]}, "png.c in libpng16.dll", "libpng1.6"),
            ("CVE-23", {"unused": {"names": ["png_get_uint_31"]}},
             "libpng1.6: pngrutil.c names png_get_uint_31"),
            ("CVE-24", {"debian_patch": ["CVE-2026-46675.patch", "CVE-2099-2.patch"]},
             "CVE-2099-2.patch is not in the series of libpng1.6_1.6.48-1\\+deb13u6.dsc",
             "libpng1.6"),
            ("CVE-10", {"fix": {"diff": str(fixes / "none.diff"), "in": "src"}}, "is missing"),
            ("CVE-12", {"fix": {"diff": str(fixes / "present.diff"), "in": "src/3rdparty/zlib"}},
             "no copy of src/3rdparty/zlib/src/crc32.c, which a binary was compiled from"),
            ("CVE-11", {"fix": {"diff": str(fixes / "nodiff.diff"), "in": "src"}},
             "no unified diff"),
        ]
        for flaw_id, way, message, *part in cases:
            if flaw_id == "CVE-12":
                (self.root / "tree/src/3rdparty/zlib/src/crc32.c").unlink()
            flaw = triage.Flaw(flaw_id, (part or ["qt6-base"])[0], "t", *next(
                (w, value) for w in triage.Way for key, value in way.items() if key == w.value))
            with self.subTest(flaw=flaw_id), self.assertRaisesRegex(ReleaseError, message):
                made.analysis(flaw)
        # A Qt built from more than qtbase may hold the modules a claim names.
        made.record.source_package = "qt6-everywhere"
        with self.assertRaisesRegex(ReleaseError, "not from qt6-base alone"):
            made.analysis(triage.Flaw("CVE-19", "qt6-base", "t", triage.Way.MODULES, ["qtsvg"]))

    def test_only_the_binaries_shipped_count_where_the_folder_is_known(self):
        write(self.root / "built-from/bin/Qt6Test.dll.txt", "src/testlib/catch_p.h\n")
        write(self.root / "tree/src/testlib/catch_p.h", "std::ofstream out;\n")
        flaw = triage.Flaw("CVE-25", "qt6-base", "t", triage.Way.UNUSED, {"names": ["ofstream"]})
        with self.assertRaisesRegex(ReleaseError, "src/testlib/catch_p.h names ofstream"):
            self.triage().analysis(flaw)
        shipped = triage.Triage(self.triage().data, self.record(),
                                {"Qt6Core.dll", "libpng16.dll", "quelt-pontszamitas.exe"})
        self.assertIn("that the release ships", shipped.analysis(flaw).detail)

    def test_debians_series_is_read_from_its_archive(self):
        flaw = triage.Flaw("CVE-2023-32763", "qt6-base", "t", triage.Way.DEBIAN_PATCH,
                           "cve-2023-32763.diff")
        def archive():
            return self.root / "source/qt6-base/qt6-base_6.4.2+dfsg-10.debian.tar.xz"

        cases = [("an archive that is none", lambda: archive().write_bytes(b"no archive"),
                  "holds no readable debian/patches/series"),
                 ("no archive", lambda: archive().unlink(), "holds no single Debian archive")]
        for name, breaks, message in cases:
            with self.subTest(name):
                self.setUp()
                breaks()
                with self.assertRaisesRegex(ReleaseError, message):
                    self.triage().analysis(flaw)

    def test_the_flaws_other_ids_are_kept(self):
        [flaw] = triage.load(write(self.work / "one.json", json.dumps(
            {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-2026-86145", "aliases": ["GHSA-3r4p-g7gg-ppmf"], "part": "p",
                 "source": "s", "in_triage": "t"}]}))).flaws
        self.assertEqual(flaw.aliases, ("GHSA-3r4p-g7gg-ppmf",))

    def test_a_bad_data_file_says_so_in_a_line(self):
        cases = [
            ("no way", {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-1", "part": "x", "source": "y"}]}, "CVE-1 needs an id, a part"),
            ("two ways", {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-1", "part": "x", "source": "y", "code": [], "feature": "f"}]},
             "CVE-1 needs an id"),
            ("no source", {"identifiers": {}, "vulnerabilities": [
                {"id": "CVE-1", "part": "x", "code": []}]}, "CVE-1 needs an id"),
            ("a flaw that is no object", {"identifiers": {}, "vulnerabilities": ["CVE-1"]},
             "holds a flaw that is no object"),
            ("no list of flaws", {"identifiers": {}}, "has no vulnerabilities"),
            ("a list that is none", {"identifiers": {}, "vulnerabilities": {}},
             "vulnerabilities is a dict, not a list"),
        ]
        for name, data, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                triage.load(write(self.work / "bad.json", json.dumps(data)))
        with self.assertRaisesRegex(ReleaseError, "is missing"):
            triage.load(self.work / "none.json")
        with self.assertRaisesRegex(ReleaseError, "no valid JSON"):
            triage.load(write(self.work / "bad.json", "{"))
        with self.assertRaisesRegex(ReleaseError, "qt6-base/png: no CPE or purl"):
            self.triage().identifiers("qt6-base/png", "1.6.39")

    def test_the_data_file_holds_together(self):
        data = triage.load()
        series = [line.split("#")[0].strip() for line in
                  (ROOT / "patches/qt6-base/series").read_text(encoding="utf-8").splitlines()]
        series = [name for name in series if name]
        for flaw in data.flaws:
            with self.subTest(flaw=flaw.id):
                if flaw.way is triage.Way.PATCH:
                    self.assertIn(flaw.argument, series)
                    text = (ROOT / "patches/qt6-base" / flaw.argument).read_text(
                        encoding="utf-8", errors="replace")
                    self.assertIn(flaw.id, triage.patch_cves(text))
                if flaw.way is triage.Way.FIX:
                    triage.hunks((triage.PACKAGING / flaw.argument["diff"]).read_text())
                self.assertIn(flaw.part, data.identifiers)
        for part_id, ids in data.identifiers.items():
            with self.subTest(part=part_id):
                self.assertTrue({"cpe", "purl"} & set(ids))
        # Every patch fixes something the data file lists, or says it has no CVE.
        listed = {flaw.argument for flaw in data.flaws if flaw.way is triage.Way.PATCH}
        for name in series:
            text = (ROOT / "patches/qt6-base" / name).read_text(encoding="utf-8",
                                                                errors="replace")
            with self.subTest(patch=name):
                self.assertTrue(name in listed or "CVE: none" in text)


class ReleaseFixture(Fixture):
    """The release folder as ./scripts/release makes it, already unpacked."""

    def make_release(self):
        release = self.folder()
        folder = self.work / "release"
        folder.mkdir()
        name = "quelt-pontszamitas-1.0.0-windows-x64"
        with zipfile.ZipFile(folder / f"{name}.zip", "w") as archive:
            for path in sorted(self.deploy.rglob("*")):
                if path.is_file():
                    archive.write(path, f"{name}/{path.relative_to(self.deploy).as_posix()}")
        write(folder / f"{name}-setup.exe", "installer")
        write(folder / "quelt-pontszamitas_1.0.0_amd64.deb", "deb")
        write(folder / "qt6-base_6.4.2+dfsg-10.dsc", "dsc")
        for path in (self.root / "source" / "libpng1.6").iterdir():
            shutil.copy(path, folder)
        source = self.work / "source"
        write(source / "patches/qt6-base/0001-zlib.patch", PATCH)
        with tarfile.open(folder / "quelt-pontszamitas-1.0.0-source.tar.gz", "w:gz") as archive:
            archive.add(source, "quelt-pontszamitas-1.0.0")
        self.installed = self.work / "installer"
        shutil.copytree(self.deploy, self.installed)
        write(self.installed / "Uninstall.exe", "NSIS's own")
        write(self.installed / "$PLUGINSDIR/System.dll", "NSIS's own")
        self.qt_source = self.work / "qt-source"
        write(self.qt_source / "debian/changelog",
              "qt6-base (6.4.2+dfsg-10) unstable; urgency=medium\n")
        write(self.qt_source / "debian/patches/series", "cve-2023-32763.diff\n")
        self.png_source = self.work / "png-source"
        write(self.png_source / "debian/changelog",
              "libpng1.6 (1.6.48-1+deb13u6) trixie-security; urgency=medium\n")
        write(self.png_source / "debian/patches/series", "CVE-2026-46675.patch\n")
        self.release = check.ReleaseFolder(folder, folder / f"{name}.zip", folder / f"{name}-setup.exe",
                                     folder / "quelt-pontszamitas-1.0.0.cdx.json",
                                     folder / "qt6-base_6.4.2+dfsg-10.dsc",
                                     folder / "quelt-pontszamitas-1.0.0-source.tar.gz",
                                     folder / "SHA256SUMS")
        self.bom = self.bill(release)
        self.write_sums()
        return release

    def bill(self, release, data=None):
        with mock.patch.object(bom, "deb_dependencies", lambda deb, distro: []):
            document = bom.bill_of_materials(
                release, self.triage(data), self.release.zip, self.release.installer,
                self.release.folder / "quelt-pontszamitas_1.0.0_amd64.deb",
                [self.release.qt_dsc, self.release.source], 0, "debian-12")
        jsonfile.write(self.release.bom, document)
        return document

    def write_sums(self):
        lines = [f"{check.sha256(p)}  {p.name}" for p in sorted(self.release.folder.iterdir())
                 if p.name != "SHA256SUMS"]
        write(self.release.sums, "\n".join(lines) + "\n")

    def verify(self):
        return check.verify(self.release, json.loads(self.release.bom.read_text()),
                            self.work / "zip-root", self.installed,
                            {"qt6-base": self.qt_source, "libpng1.6": self.png_source})

    def unzip(self):
        root = check.unzip(self.release.zip, self.work / "zip")
        shutil.copytree(root, self.work / "zip-root")


class BillOfMaterialsTest(ReleaseFixture):
    def test_parts_carry_identifiers_texts_and_flaws_their_triage(self):
        release = self.make_release()
        document = self.bom
        self.assertEqual(validate.errors(document), [])
        parts = {c["bom-ref"]: c for c in document["components"]}
        self.assertEqual(parts["part:qt6-base/zlib"]["cpe"],
                         "cpe:2.3:a:zlib:zlib:1.2.13:*:*:*:*:*:*:*")
        self.assertEqual(parts["part:qt6-base/zlib"]["purl"], "pkg:github/madler/zlib@v1.2.13")
        self.assertEqual(parts["part:qt6-base"]["cpe"], "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*")
        files = {c["name"]: c for c in
                 parts["release:quelt-pontszamitas-1.0.0-windows-x64.zip"]["components"]}
        self.assertEqual(files["licenses/GPL-3.0-only.txt"]["licenses"],
                         [{"expression": "GPL-3.0-only"}])
        self.assertEqual(files["Qt6Core.dll"]["hashes"][0]["content"],
                         check.sha256(self.deploy / "Qt6Core.dll"))
        flaws = {flaw["id"]: flaw for flaw in document["vulnerabilities"]}
        self.assertEqual(flaws["CVE-2026-27171"]["analysis"]["state"], "resolved")
        self.assertEqual(bom.property_value(flaws["CVE-2026-27171"], "patch"), "0001-zlib.patch")
        self.assertEqual(flaws["CVE-2026-27171"]["affects"], [{"ref": "part:qt6-base/zlib"}])
        # The parts list reads back from it, and with it the notices.
        again = bom.release_of(document, self.release.zip.name)
        self.assertEqual(notices.text(again), notices.text(release))

    def test_what_the_bill_of_materials_cannot_say_fails(self):
        release = self.make_release()
        no_zlib_ids = {**DATA, "identifiers": {key: DATA["identifiers"][key]
                                               for key in ("qt6-base", "libpng1.6")}}
        no_png_ids = {**DATA, "identifiers": {key: value for key, value
                                              in DATA["identifiers"].items()
                                              if key != "libpng1.6"}}
        stray = {**DATA, "vulnerabilities": DATA["vulnerabilities"] + [
            {"id": "CVE-1", "part": "qt6-base/png", "source": "t", "code": ["x"]}]}
        cases = [
            ("a bundled part without identifiers", lambda: self.bill(release, no_zlib_ids),
             "qt6-base/zlib: no CPE or purl"),
            ("a library without identifiers", lambda: self.bill(release, no_png_ids),
             "libpng1.6: no CPE or purl"),
            ("a flaw of a part not shipped", lambda: self.bill(release, stray),
             "its part qt6-base/png is not in the release"),
            ("a zip of other files", lambda: (write(self.deploy / "stray.txt", "x"),
                                              self.make_zip_again(), self.bill(release)),
             "holds other files than the parts list: stray.txt"),
            ("a zip that is none", lambda: (write(self.release.zip, "no zip"),
                                            self.bill(release)), "is no zip that can be read"),
            ("a release file missing", lambda: bom.release_file(self.work / "none.zip", "zip"),
             "release file .* is missing"),
            ("a bundled part without a purl",
             lambda: self.bill(release, {**DATA, "identifiers": {
                 **DATA["identifiers"], "qt6-base/zlib": {"cpe": "cpe:2.3:a:zlib:zlib:1"}}}),
             "qt6-base/zlib: no purl among its identifiers"),
            ("a system of no name", lambda: bom.debian_release(
                write(self.work / "os-release", "PRETTY_NAME=x\n")),
             "names no distribution and version"),
            ("a package that is none",
             lambda: bom.deb_dependencies(write(self.work / "a.deb", "no deb"), "debian-12"),
             "is no Debian package dpkg-deb can read"),
            ("no dpkg-deb", lambda: mock.patch.dict(os.environ, {"PATH": str(self.work)}).start()
             and None or bom.deb_dependencies(self.work / "a.deb", "debian-12"),
             "dpkg-deb is missing"),
        ]
        for name, act, message in cases:
            with self.subTest(name), self.assertRaisesRegex(ReleaseError, message):
                act()
            mock.patch.stopall()
        self.assertEqual(bom.debian_release(write(
            self.work / "os-release", 'ID=debian\nVERSION_ID="12"\n')), "debian-12")

    def make_zip_again(self):
        self.release.zip.unlink()
        name = self.release.zip.stem
        with zipfile.ZipFile(self.release.zip, "w") as archive:
            for path in sorted(self.deploy.rglob("*")):
                archive.write(path, f"{name}/{path.relative_to(self.deploy).as_posix()}")

    def test_its_time_is_the_source_date(self):
        for value, message in [(None, "SOURCE_DATE_EPOCH is not set"),
                               ("yesterday", "not seconds since 1970")]:
            with self.subTest(value), mock.patch.dict(os.environ, {}, clear=True):
                if value:
                    os.environ["SOURCE_DATE_EPOCH"] = value
                with self.assertRaisesRegex(ReleaseError, message):
                    bom.source_date_epoch()
        with mock.patch.dict(os.environ, {"SOURCE_DATE_EPOCH": "1700000000"}):
            self.assertEqual(bom.source_date_epoch(), 1700000000)

    def test_the_schema_check_can_fail(self):
        self.assertTrue(any("bomFormat" in error for error in validate.errors(
            {"specVersion": "1.5", "bomFormat": "Other"})))
        with self.assertRaisesRegex(ReleaseError, "is CycloneDX 1.4"):
            validate.validate(write(self.work / "old.json", '{"specVersion": "1.4"}'))


class CheckTest(ReleaseFixture):
    def test_a_sound_release_passes(self):
        self.make_release()
        self.unzip()
        self.assertEqual(self.verify(), [])

    def test_each_fault_is_named(self):
        def edit_bom(change):
            def act():
                document = json.loads(self.release.bom.read_text())
                change(document)
                jsonfile.write(self.release.bom, document)
            return act

        def zipped(name):
            return self.work / "zip-root" / name

        def component(document, ref):
            return next(c for c in document["components"] if c["bom-ref"] == ref)

        def zip_file(document, name):
            return next(c for c in component(document, f"release:{self.release.zip.name}")
                        ["components"] if c["name"] == name)

        def flaw(document, flaw_id):
            return next(v for v in document["vulnerabilities"] if v["id"] == flaw_id)

        def depends(document, ref):
            return next(d for d in document["dependencies"] if d["ref"] == ref)

        cases = [
            ("a file only in the installer", lambda: write(self.installed / "extra.dll", "x"),
             "the zip and the installer hold other files: \\['extra.dll'\\]"),
            ("a file the bill of materials lacks",
             edit_bom(lambda d: component(d, f"release:{self.release.zip.name}")["components"]
                      .remove(zip_file(d, "Qt6Core.dll"))),
             "zip: the bill of materials lists other files: \\['Qt6Core.dll'\\]"),
            ("a file changed after the bill of materials",
             lambda: write(zipped("quelt-pontszamitas.exe"), "changed"),
             "zip: quelt-pontszamitas.exe has another SHA-256"),
            ("a file without its licence",
             edit_bom(lambda d: zip_file(d, "quelt-pontszamitas.exe").pop("licenses")),
             "zip: quelt-pontszamitas.exe has no licence"),
            ("a file of no part",
             edit_bom(lambda d: depends(d, "zip:quelt-pontszamitas.exe").update(dependsOn=[])),
             "zip: quelt-pontszamitas.exe belongs to no part"),
            ("notices other than the parts'",
             lambda: write(zipped("THIRD-PARTY-NOTICES.txt"),
                           zipped("THIRD-PARTY-NOTICES.txt").read_text().replace("Zlib", "MIT")),
             "THIRD-PARTY-NOTICES.txt is not the notices of the parts"),
            ("no notices", lambda: zipped("THIRD-PARTY-NOTICES.txt").unlink(),
             "the program's folder has no THIRD-PARTY-NOTICES.txt"),
            ("a licence text under another licence",
             edit_bom(lambda d: zip_file(d, "licenses/GPL-3.0-only.txt").update(
                 licenses=[{"expression": "MIT"}])),
             "licenses/GPL-3.0-only.txt is declared under MIT, not under GPL-3.0-only, whose text"),
            ("a part's licence text not shipped",
             edit_bom(lambda d: component(d, "part:qt6-base")["properties"].append(
                 {"name": "quelt:licence-text", "value": "licenses/MPL-2.0.txt"})),
             "its licence text licenses/MPL-2.0.txt is no file"),
            ("another Qt source",
             edit_bom(lambda d: [p for p in component(d, "part:qt6-base")["properties"]
                                 if p["name"] == "quelt:source-version"][0]
                      .update(value="6.4.2+dfsg-11")),
             "names another Qt source"),
            ("a Qt6Core.dll of another version",
             lambda: zipped("Qt6Core.dll").write_bytes(b"6.5.0"),
             "does not carry the version 6.4.2"),
            ("a Qt source that does not unpack",
             lambda: shutil.rmtree(self.qt_source / "debian"),
             "does not unpack to a Debian source package"),
            ("a Qt source of another version",
             lambda: write(self.qt_source / "debian/changelog", "qt6-base (6.5.0-1) unstable\n"),
             "the unpacked Qt source is of another version"),
            ("a library's source not beside the release",
             lambda: (self.release.folder / "libpng1.6_1.6.48.orig.tar.gz").unlink(),
             "libpng1.6: its source libpng1.6_1.6.48.orig.tar.gz is not beside"),
            ("a library's source that does not unpack",
             lambda: shutil.rmtree(self.png_source / "debian"),
             "libpng1.6_1.6.48-1\\+deb13u6.dsc does not unpack to a Debian source package"),
            ("a library's source of another version",
             lambda: write(self.png_source / "debian/changelog", "libpng1.6 (1.6.50-1) sid\n"),
             "the unpacked libpng1.6 source is of another version than 1.6.48-1\\+deb13u6"),
            ("a Debian patch not in the library's source",
             lambda: write(self.png_source / "debian/patches/series", "other.patch\n"),
             "CVE-2026-46675: Debian's patch CVE-2026-46675.patch is not in the series of "
             "libpng1.6's source"),
            ("a flaw not answered",
             edit_bom(lambda d: flaw(d, "CVE-2023-1")["analysis"].update(state="in_triage")),
             "CVE-2023-1 is not answered: its state is in_triage"),
            ("a flaw resolved by nothing named",
             edit_bom(lambda d: flaw(d, "CVE-2026-27171").update(properties=[])),
             "CVE-2026-27171 is resolved by no patch"),
            ("a patch not in the source archive",
             edit_bom(lambda d: flaw(d, "CVE-2026-27171")["properties"][1].update(
                 value="0009-gone.patch")),
             "its patch 0009-gone.patch is not in the program's source archive"),
            ("a Debian patch not in the Qt source",
             lambda: write(self.qt_source / "debian/patches/series", "other.diff\n"),
             "Debian's patch cve-2023-32763.diff is not in the series of qt6-base's source"),
            ("a release file SHA256SUMS leaves out",
             lambda: write(self.release.folder / "extra.txt", "x"),
             "SHA256SUMS covers other files: \\['extra.txt'\\]"),
            ("a sum that does not hold",
             lambda: write(self.release.folder / "qt6-base_6.4.2+dfsg-10.dsc", "other"),
             "the sum of qt6-base_6.4.2\\+dfsg-10.dsc in SHA256SUMS does not hold"),
            ("a line that is no sum", lambda: write(self.release.sums, "nonsense\n"),
             "line 1, is no checksum line"),
            ("a part without its licence text",
             edit_bom(lambda d: component(d, "part:qt6-base/zlib").update(properties=[
                 p for p in component(d, "part:qt6-base/zlib")["properties"]
                 if p["name"] != "quelt:licence-text"])),
             "qt6-base/zlib: none of its shipped licence texts is the text of Zlib"),
            ("no zip in the bill of materials",
             edit_bom(lambda d: d["components"].remove(
                 component(d, f"release:{self.release.zip.name}"))),
             "the bill of materials does not list quelt-pontszamitas-1.0.0-windows-x64.zip"),
            ("a part of no kind",
             edit_bom(lambda d: component(d, "part:qt6-base/zlib").update(properties=[])),
             "part:qt6-base/zlib in the bill of materials has no kind"),
            ("no Qt", edit_bom(lambda d: d["components"].remove(component(d, "part:qt6-base"))),
             "names no Qt"),
        ]
        for name, breaks, message in cases:
            with self.subTest(name):
                self.setUp()
                self.make_release()
                self.unzip()
                breaks()
                self.assertRegex("\n".join(self.verify()), message)

    def test_inputs_are_looked_at_before_tools(self):
        def broken(change):
            def folder():
                change()
                return self.release.folder
            return folder

        cases = [
            ("no folder", lambda: self.work / "none", "is no folder of release files"),
            ("no checksums", broken(lambda: self.release.sums.unlink()),
             "SHA256SUMS is missing"),
            ("two zips", broken(lambda: shutil.copy(self.release.zip, self.release.folder /
                                                    "b-windows-x64.zip")),
             "holds 2 files named \\*-windows-x64.zip"),
            ("no bill of materials", broken(lambda: self.release.bom.unlink()),
             "holds 0 files named \\*.cdx.json"),
            ("a bill of materials that is no JSON", broken(lambda: write(self.release.bom, "{")),
             "is no valid JSON"),
            ("a bill of materials of another shape",
             broken(lambda: write(self.release.bom, '{"components": {}}')),
             "components is a dict, not a list"),
            ("a component without its reference",
             broken(lambda: write(self.release.bom, '{"components": [{}], "dependencies": [], '
                                                    '"metadata": {}}')),
             "holds a component or dependency without its reference"),
            ("a source archive that is none",
             broken(lambda: write(self.release.source, "no tar")),
             "is no source archive that can be read"),
            # Inputs whole: now the tools are looked for.
            ("no 7-Zip", broken(lambda: None), "7z is missing: install Debian's p7zip-full"),
        ]
        for name, folder, message in cases:
            with self.subTest(name):
                self.setUp()
                self.make_release()
                with mock.patch.object(check.shutil, "which", lambda tool: None), \
                        self.assertRaisesRegex(ReleaseError, message):
                    check.check(folder())

    def test_the_whole_check_with_what_the_tools_unpack(self):
        """7-Zip and dpkg-source stand-ins unpack the prepared folders."""
        def tools(seven_zip_status=0, dpkg_source_status=0):
            self.fake_tool("7z", f'for a; do case $a in -o*) cp -r "{self.installed}/." '
                                 f'"${{a#-o}}";; esac; done; exit {seven_zip_status}')
            self.fake_tool("dpkg-source", f'case $2 in *libpng*) from="{self.png_source}";; '
                                          f'*) from="{self.qt_source}";; esac; cp -r "$from" "$3"; '
                                          f'echo unpacking failed >&2; exit {dpkg_source_status}')

        self.make_release()
        tools()
        problems, count = check.check(self.release.folder)
        self.assertEqual((problems, count), ([], len(self.trace().files)))
        tools(dpkg_source_status=2)
        problems, _ = check.check(self.release.folder)
        self.assertEqual(problems, ["qt6-base_6.4.2+dfsg-10.dsc does not unpack: "
                                    "unpacking failed",
                                    "libpng1.6_1.6.48-1+deb13u6.dsc does not unpack: "
                                    "unpacking failed"])
        tools(seven_zip_status=2)
        with self.assertRaisesRegex(ReleaseError, "7-Zip cannot unpack .*-setup.exe"):
            check.check(self.release.folder)

    def test_a_zip_that_is_none_or_of_no_folder_is_named(self):
        self.make_release()
        write(self.release.zip, "no zip")
        with self.assertRaisesRegex(ReleaseError, "is no zip that can be read"):
            check.unzip(self.release.zip, self.work / "z1")
        with zipfile.ZipFile(self.release.zip, "w") as archive:
            archive.writestr("a.txt", "loose")
            archive.writestr("b.txt", "loose")
        with self.assertRaisesRegex(ReleaseError, "does not hold the program's folder alone"):
            check.unzip(self.release.zip, self.work / "z2")


class DebianTest(Fixture):
    def test_dpkg_failures_are_errors_not_answers(self):
        self.assertTrue(debian.newer("1.6.39-2+deb12u10", "1.6.39-2+deb12u6"))
        self.assertFalse(debian.newer("1.6.39-2", "1.6.39-2+deb12u6"))
        with self.assertRaisesRegex(ReleaseError, "dpkg cannot compare the versions 1:"):
            debian.newer("1:", "1.0")
        self.assertIsNone(debian.owner(self.work / "no-package-has-this"))
        self.assertEqual(debian.owner("/usr/bin/dpkg").package, "dpkg")
        with mock.patch.dict(os.environ, {"PATH": str(self.work)}):
            with self.assertRaisesRegex(ReleaseError, "dpkg-query is missing"):
                debian.owner("/usr/bin/dpkg")
            with self.assertRaisesRegex(ReleaseError, "dpkg is missing"):
                debian.newer("1", "2")

    def test_what_dpkg_query_says_is_read_or_refused(self):
        cases = [
            ("a failure", 'echo "dpkg-query: error: broken database" >&2; exit 2',
             "dpkg-query -S .* failed: dpkg-query: error: broken database"),
            ("an answer of no package", 'echo "diversion by x from: /a"; exit 0',
             "named no package"),
            ("no versions", 'case $1 in -S) echo "gcc: /usr/bin/x";; *) exit 1;; esac',
             "dpkg-query -W gcc failed"),
        ]
        for name, script, message in cases:
            with self.subTest(name):
                self.fake_tool("dpkg-query", script)
                with self.assertRaisesRegex(ReleaseError, message):
                    debian.owner("/usr/bin/x")
        self.fake_tool("dpkg-query", 'case $1 in -S) echo "gcc:amd64: /usr/bin/x";; '
                                     '*) printf "12.2.0-14\tgcc-12\t12.2.0-14";; esac')
        self.assertEqual(debian.owner("/usr/bin/x"),
                         debian.Package("gcc", "12.2.0-14", "gcc-12", "12.2.0-14"))

    def test_apts_versions_are_read_or_refused(self):
        self.fake_tool("apt-cache", "echo 'Package: zlib'; echo 'Version: 1:1.2.13.dfsg-1'")
        self.assertEqual(updates.offered("zlib"), ["1:1.2.13.dfsg-1"])
        for name, script, message in [("a failure", "exit 100", "apt-cache cannot tell"),
                                      ("no version", "echo 'Package: zlib'", "know no version")]:
            with self.subTest(name):
                self.fake_tool("apt-cache", script)
                with self.assertRaisesRegex(ReleaseError, message):
                    updates.offered("zlib")

    def test_a_missing_library_is_named(self):
        with mock.patch.dict("sys.modules", {"license_expression": None}):
            spdx._licensing.cache_clear()
            self.addCleanup(spdx._licensing.cache_clear)
            with self.assertRaisesRegex(ReleaseError, "install Debian's python3-license-"):
                spdx.choose("MIT", ["MIT"])
        with mock.patch.dict("sys.modules", {"jsonschema": None}), \
                self.assertRaisesRegex(ReleaseError, "install Debian's python3-jsonschema"):
            validate.errors({})

    def test_a_newer_debian_version_is_named(self):
        sources = write(self.work / "windows-sources.txt",
                        "# what is built\nlibpng1.6 1.6.39-2+deb12u6 1.6.39\n\n")
        taken = updates.origins(sources)
        self.assertEqual(taken, {"libpng1.6": "1.6.39-2+deb12u6"})
        offered = {"libpng1.6": ["1.6.39-2+deb12u6", "1.6.39-2+deb12u10", "1.6.39-2"]}
        self.assertEqual(updates.compare(taken, offered.get),
                         [("libpng1.6", "1.6.39-2+deb12u6", ["1.6.39-2+deb12u10"])])
        self.assertEqual(updates.compare(taken, lambda package: ["1.6.39-2+deb12u6"]),
                         [("libpng1.6", "1.6.39-2+deb12u6", [])])
        for text, message in (("# nothing\n", "names no source package"),
                              ("libpng1.6 1.6.39-2\n", "is not PACKAGE VERSION UPSTREAM")):
            with self.subTest(text=text), self.assertRaisesRegex(ReleaseError, message):
                updates.origins(write(self.work / "sources.txt", text))
        with self.assertRaisesRegex(ReleaseError, "is missing"):
            updates.origins(self.work / "none.txt")


def cve_record(cve_id, affected=(), cpe_matches=(), state="PUBLISHED"):
    """A CVE JSON 5 record with the given affected entries and CPE matches."""
    return {"dataType": "CVE_RECORD", "cveMetadata": {"cveId": cve_id, "state": state},
            "containers": {"cna": {"affected": list(affected), "cpeApplicability": [
                {"nodes": [{"operator": "OR", "negate": False,
                            "cpeMatch": list(cpe_matches)}]}]}}}


class RecordsTest(unittest.TestCase):
    """Which CVE records match the release's identifiers, and whether each is answered."""

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="quelt-records-test."))
        self.addCleanup(shutil.rmtree, self.work)
        self.bom = write(self.work / "bom.json", json.dumps({
            "metadata": {}, "dependencies": [], "components": [
                {"bom-ref": "part:qt6-base", "cpe": "cpe:2.3:a:qt:qt:6.4.2:*:*:*:*:*:*:*"},
                {"bom-ref": "part:qt6-base/pcre2",
                 "cpe": "cpe:2.3:a:pcre:pcre2:10.40:*:*:*:*:*:*:*"},
                {"bom-ref": "part:qt6-base/tinycbor", "purl": "pkg:github/intel/tinycbor"}]}))
        self.cves = self.work / "cves"

    def add(self, record, name=None):
        flaw_id = record.get("cveMetadata", {}).get("cveId") or record.get("id")
        write(self.cves / (name or f"{flaw_id}.json"), json.dumps(record))

    def data(self, *flaws):
        return triage.Data({}, [triage.Flaw(i, part, "t", way, arg)
                                for i, part, way, arg in flaws])

    def test_a_record_matches_by_its_ranges_and_cpes(self):
        qt = {"vendor": "qt", "product": "Qt", "defaultStatus": "unaffected"}
        cases = [
            # (name, record, the parts it matches)
            ("a range that takes the version in", cve_record("CVE-1", [
                {**qt, "versions": [{"version": "5.0.0", "lessThan": "6.8.9",
                                     "status": "affected"}]}]), ["qt6-base"]),
            ("a range that ends before it", cve_record("CVE-2", [
                {**qt, "versions": [{"version": "6.5.0", "lessThanOrEqual": "6.8.9",
                                     "status": "affected"}]}]), []),
            ("a range up to and with it", cve_record("CVE-3", [
                {**qt, "versions": [{"version": "6.0", "lessThanOrEqual": "6.4.2",
                                     "status": "affected"}]}]), ["qt6-base"]),
            ("an unaffected range over an affected default", cve_record("CVE-4", [
                {**qt, "defaultStatus": "affected", "versions": [
                    {"version": "6.0.0", "lessThan": "6.6.0", "status": "unaffected"}]}]), []),
            ("an affected default no named version overrides", cve_record("CVE-5", [
                {"vendor": "FreeType", "product": "Qt", "defaultStatus": "affected",
                 "versions": [{"version": "6.8.0", "lessThan": "6.9", "status": "affected"}]}]),
             ["qt6-base"]),
            ("a version named exactly", cve_record("CVE-6", [
                {**qt, "versions": [{"version": "6.4.2", "status": "affected"}]}]),
             ["qt6-base"]),
            ("a version range of unknown status", cve_record("CVE-7", [
                {**qt, "versions": [{"version": "0", "lessThan": "6.8.0", "status": "unknown"}]}]),
             []),
            ("a CPE range of another version order", cve_record("CVE-8", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
                 "versionStartIncluding": "10.34", "versionEndExcluding": "10.48"}]),
             ["qt6-base/pcre2"]),
            ("a CPE range starting after it", cve_record("CVE-9", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
                 "versionStartIncluding": "10.45", "versionEndExcluding": "10.48"}]), []),
            ("a CPE range whose start it is, excluded", cve_record("CVE-10", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
                 "versionStartExcluding": "10.40"}]), []),
            ("a CPE that is not vulnerable", cve_record("CVE-11", cpe_matches=[
                {"vulnerable": False, "criteria": "cpe:2.3:a:qt:qt:*:*:*:*:*:*:*:*"}]), []),
            ("another vendor's product of the same name", cve_record("CVE-12", cpe_matches=[
                {"vulnerable": True, "criteria": "cpe:2.3:a:other:qt:*:*:*:*:*:*:*:*"}]), []),
            ("a rejected record", cve_record("CVE-13", [
                {**qt, "versions": [{"version": "0", "lessThan": "7", "status": "affected"}]}],
                state="REJECTED"), []),
            ("an NVD item", {"id": "CVE-14", "configurations": [{"nodes": [{"cpeMatch": [
                {"vulnerable": True, "criteria": "cpe:2.3:a:qt:qt:*:*:*:*:*:*:*:*",
                 "versionStartIncluding": "6.3.0", "versionEndExcluding": "6.5.1"}]}]}]},
             ["qt6-base"]),
        ]
        identities = records.identities(json.loads(self.bom.read_text()))
        for name, record, parts in cases:
            with self.subTest(name):
                self.assertEqual([m.part for m in records.matches(record, identities)], parts)

    def test_the_report_names_what_is_not_answered(self):
        self.add(cve_record("CVE-2026-1", [{"vendor": "qt", "product": "qt", "modules": ["qtsvg"],
                                            "versions": [{"version": "6.0", "lessThan": "6.9",
                                                          "status": "affected"}]}]))
        self.add(cve_record("CVE-2026-2", [{"vendor": "qt", "product": "qt",
                                            "modules": ["qtbase"],
                                            "versions": [{"version": "6.0", "lessThan": "6.9",
                                                          "status": "affected"}]}]))
        self.add(cve_record("CVE-2026-3", cpe_matches=[
            {"vulnerable": True, "criteria": "cpe:2.3:a:pcre:pcre2:*:*:*:*:*:*:*:*",
             "versionEndExcluding": "10.48"}]))
        self.add(cve_record("CVE-2026-4", [{"vendor": "qt", "product": "qt",
                                            "modules": ["qtdeclarative"],
                                            "versions": [{"version": "6.0", "lessThan": "6.9",
                                                          "status": "affected"}]}]))
        # Qt 5 Compat's in Qt 6, qtbase's only before Qt 6: qtbase 6.4.2 is not named.
        self.add(cve_record("CVE-2026-5", [
            {"vendor": "Qt", "product": "Qt", "modules": ["Qt5Compat (Core5Compat)"],
             "versions": [{"version": "6.0.0", "lessThan": "6.8.8", "status": "affected"}]},
            {"vendor": "Qt", "product": "Qt", "modules": ["qtbase"],
             "versions": [{"version": "4.0.0", "lessThan": "6.0.0", "status": "affected"}]}]))
        data = self.data(("CVE-2026-1", "qt6-base", triage.Way.MODULES, ["Qt SVG"]),
                         ("CVE-2026-5", "qt6-base", triage.Way.MODULES,
                          ["Qt5Compat (Core5Compat)"]),
                         ("CVE-2026-2", "qt6-base", triage.Way.MODULES, ["qtsvg"]),
                         ("CVE-2026-4", "qt6-base", triage.Way.MODULES, ["qtsvg"]),
                         ("CVE-2099-9", "qt6-base", triage.Way.IN_TRIAGE, "t"))
        lines, wrong = records.report(self.cves, self.bom, data)
        text = "\n".join(lines)
        self.assertRegex(text, r"answered +CVE-2026-1 ")
        self.assertRegex(text, r"CONTRADICTED +CVE-2026-2 .*the record names qtbase, and qtbase "
                               r"is built")
        self.assertRegex(text, r"UNANSWERED +CVE-2026-3 +qt6-base/pcre2")
        self.assertRegex(text, r"CONTRADICTED +CVE-2026-4 .*names the modules qtdeclarative")
        self.assertRegex(text, r"answered +CVE-2026-5 ")
        self.assertRegex(text, r"not matched +CVE-2099-9")
        self.assertEqual(wrong, 3)
        # Answered by an alias, as the list names a GitHub advisory's flaw.
        aliased = triage.Data({}, [triage.Flaw("GHSA-x", "qt6-base/pcre2", "t",
                                               triage.Way.IN_TRIAGE, "t", ("CVE-2026-3",))])
        self.assertRegex("\n".join(records.report(self.cves, self.bom, aliased)[0]),
                         r"answered +CVE-2026-3 ")

    def test_bad_inputs_are_named(self):
        with self.assertRaisesRegex(ReleaseError, "holds no CVE records"):
            records.scan(self.cves, [])
        write(self.cves / "CVE-2026-9.json", "{")
        with self.assertRaisesRegex(ReleaseError, "CVE-2026-9.json is no CVE record"):
            records.scan(self.cves, [])
        with self.assertRaisesRegex(ReleaseError, "names no part with a CPE"):
            records.identities({"components": [{"bom-ref": "part:x"}]})
        with self.assertRaisesRegex(ReleaseError, "is no CPE 2.3 name"):
            records.identities({"components": [{"bom-ref": "part:x", "cpe": "qt 6.4.2"}]})


class CommandTest(Fixture):
    def test_a_bad_input_is_one_line_and_status_1(self):
        bad = write(self.work / "list.json", "[1]")
        cases = [
            (["validate", str(bad)], "holds a JSON list, not an object"),
            (["triage", "--qt-prefix", str(self.work / "none")], "built without its record"),
            (["notices", "--parts", str(self.work / "none.json"), "--deploy", str(self.work)],
             "the parts list .* is missing"),
            (["check", str(self.work / "none")], "is no folder of release files"),
        ]
        for argv, message in cases:
            with self.subTest(argv[0]):
                error = io.StringIO()
                with contextlib.redirect_stderr(error):
                    self.assertEqual(cli.run(argv), 1)
                self.assertRegex(error.getvalue(), f"^quelt_release: .*{message}")
                self.assertEqual(len(error.getvalue().splitlines()), 1)


if __name__ == "__main__":
    unittest.main()
