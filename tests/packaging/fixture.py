"""The made-up release the release tools' tests share.

The fixture is a Qt prefix whose record says that Qt6Core.dll was built from
one Qt file (Qt's usual licence line) and zlib's crc32.c (no licence line,
covered by zlib's attribution), with one patch applied and one feature off,
and that the Qt is built against libpng, whose libpng16.dll comes from a
Debian source package of its own with one Debian patch; a program folder
holding the program, those DLLs, a MinGW run-time DLL and a translation from
made-up Debian packages; and, for the check, the release folder made from
them as ./scripts/release makes it, with the installer already unpacked (as
7-Zip would) and the Debian sources already unpacked (as dpkg-source would).
Every guard of the package has a case in the tests beside this that fails
without it.
"""

import contextlib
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

from quelt_release import bom, check, debian, notices, texts, trace, triage, web
from quelt_release.buildrecord import QtRecord
from quelt_release.model import PROGRAM_COPYRIGHT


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


def debian_archive(series, patches=None):
    """A Debian archive (.debian.tar.xz) with the series and the PATCHES (name -> text)."""
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w") as archive:
        for name, text in {"series": series, **(patches or {})}.items():
            data = text.encode()
            info = tarfile.TarInfo(f"debian/patches/{name}")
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
    """The made-up release for each test. A case of a table that changes it takes
    one of its own with fresh(), which also undoes what the case patched."""

    def setUp(self):
        self.patches = contextlib.ExitStack()
        self.addCleanup(self.patches.close)
        self.make()

    @contextlib.contextmanager
    def fresh(self):
        outer = self.patches
        try:
            with contextlib.ExitStack() as self.patches:
                self.make()
                yield
        finally:
            self.patches = outer

    def make(self):
        """The Qt record, the program's folder and what they come from, in a new folder."""
        self.work = Path(self.patches.enter_context(
            tempfile.TemporaryDirectory(prefix="quelt-release-test.")))
        self.prefix = self.work / "qt"
        self.root = self.prefix / "share" / "quelt-provenance"
        record = self.root
        write(record / "sources.txt", "libpng1.6 1.6.48-1+deb13u6 1.6.48\n"
                                      "qt6-base 6.4.2+dfsg-10 6.4.2\n")
        write(record / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg-10.dsc", "dsc\n")
        write(record / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg.orig.tar.xz", "orig\n")
        (record / "source" / "qt6-base" / "qt6-base_6.4.2+dfsg-10.debian.tar.xz").write_bytes(
            debian_archive("# fixed upstream\ncve-2023-32763.diff\nbuild-flags.diff\n",
                           {"cve-2023-32763.diff": "Origin: upstream, https://example.org/1\n",
                            "build-flags.diff": "Origin: vendor\nForwarded: not-needed\n"}))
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
        self.patches.enter_context(
            mock.patch.dict(os.environ, {"PATH": f"{tool.parent}:{os.environ['PATH']}"}))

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


# A made-up emscripten source: the licence texts the web zip copies, Debian's
# copyright file, and the source of the one libc member the module holds.
EMSCRIPTEN_SOURCE = {
    "LICENSE": "emscripten's MIT and NCSA texts\n",
    "debian/changelog": "emscripten (3.1.69+dfsg-3) unstable; urgency=medium\n",
    "debian/copyright": "Files: *\nCopyright: 2010-2022 The Emscripten Authors\n"
                        "License: Expat\n\nFiles: system/lib/libc/musl/*\n"
                        "Copyright: 2005-2020 Rich Felker\nLicense: Expat\n\n"
                        "Files: system/lib/libcxx/*\nCopyright: LLVM contributors\n"
                        "License: Apache-2.0 with LLVM exception\n",
    "system/lib/libc/musl/COPYRIGHT": "musl's MIT text\n",
    "system/lib/libc/musl/VERSION": "1.2.5\n",
    "system/lib/libcxx/include/__config": "#  define _LIBCPP_VERSION 180100\n",
    "system/lib/libcxx/LICENSE.TXT": "LLVM's Apache-2.0 text with its exception\n",
    "system/lib/libc/musl/src/string/strlen.c": "size_t strlen(const char *s);\n",
}
EMSCRIPTEN_FILES = ("emscripten_3.1.69+dfsg-3.dsc", "emscripten_3.1.69+dfsg.orig.tar.xz")


class ReleaseFixture(Fixture):
    """The release folder as ./scripts/release makes it, already unpacked."""

    def web_release(self, folder):
        """The web zip, its parts list and emscripten's source beside them."""
        self.emscripten_source = self.work / "emscripten-source"
        for path, text in EMSCRIPTEN_SOURCE.items():
            write(self.emscripten_source / path, text)
        for name in EMSCRIPTEN_FILES:
            write(folder / name, name)
        emscripten = web.Emscripten("emscripten", "3.1.69+dfsg-3", self.emscripten_source,
                                    self.emscripten_source / "system" / "lib",
                                    EMSCRIPTEN_FILES)
        self.web_root = self.work / "web"
        write(self.web_root / "index.html", "<!doctype html>")
        write(self.web_root / web.MODULE, "module")
        made = web.web_parts(["index.html", web.MODULE], {web.Member("libc.a", "strlen.o")},
                             True, emscripten, "1.0.0", self.licence)
        web.write_folder(made, self.web_root)
        with zipfile.ZipFile(folder / "quelt-pontszamitas-1.0.0-web.zip", "w") as archive:
            for path in sorted(self.web_root.rglob("*")):
                if path.is_file():
                    archive.write(path, path.relative_to(self.web_root).as_posix())
        return made

    def make_release(self, data=None):
        release = self.folder()
        folder = self.work / "release"
        folder.mkdir()
        name = "quelt-pontszamitas-1.0.0-windows-x64"
        with zipfile.ZipFile(folder / f"{name}.zip", "w") as archive:
            for path in sorted(self.deploy.rglob("*")):
                if path.is_file():
                    archive.write(path, f"{name}/{path.relative_to(self.deploy).as_posix()}")
        self.web_parts = self.web_release(folder)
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
        write(self.qt_source / "debian/patches/series", "cve-2023-32763.diff\nbuild-flags.diff\n")
        self.png_source = self.work / "png-source"
        write(self.png_source / "debian/changelog",
              "libpng1.6 (1.6.48-1+deb13u6) trixie-security; urgency=medium\n")
        write(self.png_source / "debian/patches/series", "CVE-2026-46675.patch\n")
        self.release = check.ReleaseFolder(folder, folder / f"{name}.zip", folder / f"{name}-setup.exe",
                                     folder / "quelt-pontszamitas-1.0.0.cdx.json",
                                     folder / "qt6-base_6.4.2+dfsg-10.dsc",
                                     folder / "quelt-pontszamitas-1.0.0-source.tar.gz",
                                     folder / "SHA256SUMS",
                                     folder / "quelt-pontszamitas-1.0.0-web.zip")
        self.bom = self.bill(release, data)
        self.write_sums()
        return release

    def bill(self, release, data=None, epoch=0):
        with mock.patch.object(bom, "deb_dependencies", lambda deb, distro: []):
            document = bom.bill_of_materials(
                release, self.triage(data), self.release.zip, self.release.installer,
                self.release.folder / "quelt-pontszamitas_1.0.0_amd64.deb",
                [self.release.qt_dsc, self.release.source], epoch, "debian-12",
                self.web_parts, self.release.web)
        bom.write(document, self.release.bom)
        return json.loads(self.release.bom.read_text(encoding="utf-8"))

    def write_sums(self):
        lines = [f"{check.sha256(p)}  {p.name}" for p in sorted(self.release.folder.iterdir())
                 if p.name != "SHA256SUMS"]
        write(self.release.sums, "\n".join(lines) + "\n")

    def verify(self):
        return check.verify(self.release, json.loads(self.release.bom.read_text()),
                            self.work / "zip-root", self.installed,
                            {"qt6-base": self.qt_source, "libpng1.6": self.png_source,
                             **{part: self.emscripten_source for part in self.web_parts.parts}},
                            self.web_root)

    def unzip(self):
        root = check.unzip(self.release.zip, self.work / "zip")
        shutil.copytree(root, self.work / "zip-root")
