"""Tracing each file of the Windows folder to its parts, licences and texts."""

import dataclasses
import json
import shutil
import unittest
from unittest import mock

from quelt_release import trace
from quelt_release.errors import ReleaseError

from fixture import write, package_of, Fixture


class TraceTest(Fixture):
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
            self.patches.enter_context(
                mock.patch.dict(trace.DEBIAN_PARTS, {"mingw-w64-x86-64-dev": patched}))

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
            with self.subTest(name), self.fresh():
                self.package_of = package_of
                with mock.patch.dict(trace.DEBIAN_PARTS), mock.patch.dict(trace.LIBRARY_PARTS):
                    breaks()
                    with self.assertRaisesRegex(ReleaseError, message):
                        self.trace(self.package_of)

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


if __name__ == "__main__":
    unittest.main()
