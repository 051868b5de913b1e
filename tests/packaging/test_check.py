"""The release files, checked from outside."""

import json
import shutil
import unittest
import zipfile
from unittest import mock

from quelt_release import check, jsonfile
from quelt_release.errors import ReleaseError

from fixture import DATA, write, ReleaseFixture


class CheckTest(ReleaseFixture):
    def test_a_sound_release_passes(self):
        self.make_release()
        self.unzip()
        self.assertEqual(self.verify(), [])

    def test_a_library_of_debians_one_diff_passes(self):
        """A source package of format 1.0 has no series: its one diff is its pedigree."""
        png = self.root / "source" / "libpng1.6"
        (png / "libpng1.6_1.6.48-1+deb13u6.debian.tar.xz").unlink()
        write(png / "libpng1.6_1.6.48-1+deb13u6.diff.gz", "diff\n")
        data = {**DATA, "vulnerabilities": [flaw for flaw in DATA["vulnerabilities"]
                                            if flaw["part"] != "libpng1.6"]}
        self.make_release(data)
        self.unzip()
        png_part = next(c for c in self.bom["components"] if c["bom-ref"] == "part:libpng1.6")
        self.assertEqual(png_part["pedigree"]["patches"],
                         [{"type": "unofficial",
                           "diff": {"url": "libpng1.6_1.6.48-1+deb13u6.diff.gz"}}])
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

        def prop(entry, name):
            return next(p for p in entry["properties"] if p["name"] == f"quelt:{name}")

        def patch(document, ref, name):
            return next(p for p in component(document, ref)["pedigree"]["patches"]
                        if p["diff"]["url"].endswith(f"/{name}"))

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
             edit_bom(lambda d: prop(component(d, "part:qt6-base"), "licence-texts").update(
                 value=prop(component(d, "part:qt6-base"), "licence-texts")["value"]
                 + ", licenses/MPL-2.0.txt")),
             "its licence text licenses/MPL-2.0.txt is no file"),
            ("another Qt source",
             edit_bom(lambda d: component(d, "part:qt6-base").update(
                 purl="pkg:deb/debian/qt6-base@6.4.2%2Bdfsg-11?arch=source&distro=debian-13")),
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
             "libpng1.6: Debian's patch CVE-2026-46675.patch is not in the series of "
             "libpng1.6's source"),
            ("a flaw not answered",
             edit_bom(lambda d: flaw(d, "CVE-2023-1")["analysis"].update(state="in_triage")),
             "CVE-2023-1 is not answered: its state is in_triage"),
            ("a flaw resolved by nothing named",
             edit_bom(lambda d: patch(d, "part:qt6-base", "0001-zlib.patch").pop("resolves")),
             "CVE-2026-27171 is resolved by no patch of qt6-base/zlib's pedigree"),
            ("a flaw resolved by another part's patch",
             edit_bom(lambda d: (patch(d, "part:libpng1.6", "CVE-2026-46675.patch").pop(
                 "resolves"), patch(d, "part:qt6-base", "0001-zlib.patch")["resolves"].append(
                     {"type": "security", "id": "CVE-2026-46675"}))),
             "CVE-2026-46675 is resolved by no patch of libpng1.6's pedigree"),
            ("a patch not in the source archive",
             edit_bom(lambda d: (patch(d, "part:qt6-base", "0001-zlib.patch")["diff"].update(
                 url="patches/qt6-base/0009-gone.patch"), prop(component(d, "part:qt6-base"),
                                                                "patch-series").update(
                     value="0009-gone.patch"))),
             "qt6-base: its patch patches/qt6-base/0009-gone.patch is not in the program's "
             "source archive"),
            ("a Debian patch of another version",
             edit_bom(lambda d: patch(d, "part:qt6-base", "cve-2023-32763.diff")["diff"].update(
                 url="qt6-base_6.4.2+dfsg-9.debian.tar.xz#debian/patches/cve-2023-32763.diff")),
             "qt6-base: its patch qt6-base_6.4.2\\+dfsg-9.debian.tar.xz#.* is neither the "
             "program's nor one of its source files'"),
            ("a Debian patch not in the Qt source",
             lambda: write(self.qt_source / "debian/patches/series", "other.diff\n"),
             "qt6-base: Debian's patch cve-2023-32763.diff is not in the series of qt6-base's "
             "source"),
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
                 if p["name"] != "quelt:licence-texts"])),
             "qt6-base/zlib: none of its shipped licence texts is the text of Zlib"),
            ("no zip in the bill of materials",
             edit_bom(lambda d: d["components"].remove(
                 component(d, f"release:{self.release.zip.name}"))),
             "the bill of materials does not list quelt-pontszamitas-1.0.0-windows-x64.zip"),
            ("a part of no kind",
             edit_bom(lambda d: component(d, "part:qt6-base/zlib").update(properties=[])),
             "part:qt6-base/zlib in the bill of materials has no kind"),
            ("a series other than the pedigree's patches",
             edit_bom(lambda d: prop(component(d, "part:qt6-base"), "patch-series").update(
                 value="0001-zlib.patch, 0002-more.patch")),
             "the patches of its series \\(0001-zlib.patch, 0002-more.patch\\) are not those "
             "of its pedigree \\(0001-zlib.patch\\)"),
            ("no Qt", edit_bom(lambda d: d["components"].remove(component(d, "part:qt6-base"))),
             "names no Qt"),
            # The web zip, as unpacked, and emscripten's source beside it.
            ("a web file changed after the bill of materials",
             lambda: write(self.web_root / "quelt-score.wasm", "changed"),
             "web.zip: quelt-score.wasm has another SHA-256"),
            ("a web file the bill of materials lacks",
             lambda: write(self.web_root / "extra.js", "x"),
             "web.zip: the bill of materials lists other files: \\['extra.js'\\]"),
            ("web notices other than the parts'",
             lambda: write(self.web_root / "THIRD-PARTY-NOTICES.txt", "other"),
             "web.zip: THIRD-PARTY-NOTICES.txt is not the notices"),
            ("a licence text other than the source's",
             lambda: write(self.web_root / "licenses/musl-COPYRIGHT.txt", "another text"),
             "licenses/musl-COPYRIGHT.txt is not emscripten/musl's "
             "system/lib/libc/musl/COPYRIGHT from its source"),
            ("a web part's licence text not among its texts",
             edit_bom(lambda d: prop(component(d, "part:emscripten/musl"),
                                     "licence-texts").update(
                 value="licenses/emscripten-debian-copyright.txt")),
             "emscripten/musl: none of its shipped licence texts is the text of MIT"),
            ("emscripten's source not beside the release",
             lambda: (self.release.folder / "emscripten_3.1.69+dfsg.orig.tar.xz").unlink(),
             "emscripten/musl: its source emscripten_3.1.69\\+dfsg.orig.tar.xz is not beside"),
            ("emscripten's source of another version",
             lambda: write(self.emscripten_source / "debian/changelog", "emscripten (4.0-1)\n"),
             "the unpacked emscripten source is of another version than 3.1.69\\+dfsg-3"),
            ("no web zip in the bill of materials",
             edit_bom(lambda d: d["components"].remove(
                 component(d, f"release:{self.release.web.name}"))),
             "the bill of materials does not list quelt-pontszamitas-1.0.0-web.zip"),
        ]
        for name, breaks, message in cases:
            with self.subTest(name), self.fresh():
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
            with self.subTest(name), self.fresh():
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
                                          f'*emscripten*) from="{self.emscripten_source}";; '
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
                                    "unpacking failed",
                                    "emscripten_3.1.69+dfsg-3.dsc does not unpack: "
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


if __name__ == "__main__":
    unittest.main()
