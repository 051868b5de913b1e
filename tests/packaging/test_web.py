"""The web zip's parts: what of emscripten the module holds, read from its link."""

import tempfile
import unittest
from pathlib import Path

from quelt_release import web
from quelt_release.errors import ReleaseError
from quelt_release.model import Kind

LIB = "/usr/share/emscripten/cache/sysroot/lib/wasm32-emscripten/lto"
# wasm-ld's map, as the module's link writes it: a member taken as it is, and
# the merged bitcode (lto.tmp) with our function, one of libc++'s headers and
# one of libc's, and a datum.
MAP = f"""    Addr      Off     Size Out     In      Symbol
       -      2f1     6577 CODE
       -      30d        9         {LIB}/libc.a(__errno_location.o):(__errno_location)
       -      30d        9                 __errno_location
       -      316        4         lto.tmp:(quelt_table)
       -      316        4                 quelt_table
       -      31a       2a         lto.tmp:(std::__2::vector<int>::push_back(int&&))
       -      31a       2a                 std::__2::vector<int>::push_back(int&&)
       -      344        8         lto.tmp:(strlen)
       -      344        8                 strlen
       -     6868      275 DATA
     400     6870        4         lto.tmp:(.rodata.DifficultyFactors)
     400     6870        4                 DifficultyFactors
"""
WHY = f"""reference\textracted\tsymbol
score/libscore.a(score.o)\t{LIB}/libc.a(strlen.o)\tstrlen
score/libscore.a(score.o)\t{LIB}/libc.a(__errno_location.o)\t__errno_location
"""
# strlen is defined by a member taken; memchr's member is not taken.
NM = f"""{LIB}/libc.a:strlen.o: -------- T strlen
{LIB}/libc.a:memchr.o: -------- T memchr
{LIB}/libc.a:__errno_location.o: -------- T __errno_location
"""
COPYRIGHT = """Files: *
Copyright: 2010-2022 The Emscripten Authors
License: Expat

Files: system/lib/libc/musl/*
Copyright: 2005-2020 Rich Felker
License: Expat

Files: system/lib/libcxx/*
Copyright: LLVM contributors
License: Apache-2.0 with LLVM exception
"""


class Contributors(unittest.TestCase):
    def test_members_and_headers_come_from_the_map_and_the_members_taken(self):
        members, headers = web.contributors(MAP, WHY, NM)
        self.assertEqual({str(m) for m in members}, {"libc.a(strlen.o)",
                                                     "libc.a(__errno_location.o)"})
        self.assertTrue(headers)

    def test_a_cases_evidence_taken_away_drops_what_it_shows(self):
        cases = [
            # Without the member taken, a symbol of the merged input is not its.
            ("strlen not taken", MAP, WHY.replace("strlen.o)\tstrlen", "x.o)\tx"), NM,
             "libc.a(strlen.o)", False),
            # Without libc++'s function in the output, no headers of it.
            ("no std function", MAP.replace("std::__2::vector<int>::push_back(int&&)", "mine"),
             WHY, NM, "std", True),
            # A member the map does not name in the output is not in it.
            ("no errno in the map", MAP.replace(f"{LIB}/libc.a(__errno_location.o)", "crt.o"),
             WHY, NM, "libc.a(__errno_location.o)", False),
        ]
        for name, link_map, why, nm, gone, _ in cases:
            with self.subTest(name):
                members, headers = web.contributors(link_map, why, nm)
                if gone == "std":
                    self.assertFalse(headers)
                else:
                    self.assertNotIn(gone, {str(m) for m in members})

    def test_a_map_that_is_none_is_refused(self):
        with self.assertRaisesRegex(ReleaseError, "no wasm-ld map"):
            web.contributors("not a map\n", WHY, NM)


class Parts(unittest.TestCase):
    def setUp(self):
        self.work = Path(self.enterContext(tempfile.TemporaryDirectory()))
        tree = self.work / "tree"
        for path, text in {"LICENSE": "MIT and NCSA", "debian/copyright": COPYRIGHT,
                           "system/lib/libc/musl/COPYRIGHT": "MIT",
                           "system/lib/libc/musl/VERSION": "1.2.5\n",
                           "system/lib/libcxx/include/__config":
                               "#ifndef X\n#  define _LIBCPP_VERSION 180100\n",
                           "system/lib/libcxx/LICENSE.TXT": "Apache",
                           "system/lib/libc/musl/src/string/strlen.c": "",
                           "system/lib/libc/musl/src/linux/sbrk.c": "",
                           "system/lib/libc/sbrk.c": "", "program-LICENSE": "MIT"}.items():
            (tree / path).parent.mkdir(parents=True, exist_ok=True)
            (tree / path).write_text(text)
        self.emscripten = web.Emscripten("emscripten", "3.1.69+dfsg-3", tree,
                                         tree / "system" / "lib")

    def parts(self, members, headers=False):
        return web.web_parts(["index.html", web.MODULE], members, headers, self.emscripten,
                             "1.0.0", self.work / "tree" / "program-LICENSE")

    def test_each_member_is_the_part_of_its_source_folder_with_its_texts(self):
        made = self.parts({web.Member("libc.a", "strlen.o"), web.Member("libc.a", "sbrk.o")},
                          headers=True)
        self.assertEqual(made.files[web.MODULE].parts,
                         ("emscripten", "emscripten/libc++", "emscripten/musl",
                          "quelt-pontszamitas"))
        musl = made.parts["emscripten/musl"]
        self.assertIs(musl.kind, Kind.EMSCRIPTEN)
        self.assertEqual((musl.licence, musl.copyright), ("MIT", "2005-2020 Rich Felker"))
        # emscripten's own sbrk.c stands in for musl's.
        self.assertEqual(made.parts["emscripten"].compiled, ["system/lib/libc/sbrk.c"])
        # Each copy by its own version where it says one, else emscripten's.
        self.assertEqual([made.parts[p].version for p in ("emscripten/musl",
                                                          "emscripten/libc++", "emscripten")],
                         ["1.2.5", "18.1.0", "3.1.69+dfsg-3"])
        self.assertEqual(made.files[web.MODULE].licence, "(MIT OR NCSA) AND Apache-2.0 WITH "
                         "LLVM-exception AND MIT AND MIT")
        self.assertIn("licenses/musl-COPYRIGHT.txt", made.files)
        self.assertIn("musl libc (emscripten's copy)", web.notices_text(made))

    def test_a_part_without_a_member_is_not_listed(self):
        made = self.parts({web.Member("libc.a", "strlen.o")})
        self.assertNotIn("emscripten/libc++", made.parts)
        self.assertNotIn("licenses/libcxx-LICENSE.txt", made.files)

    def test_each_llvm_copy_is_named_by_llvms_version(self):
        # libc++abi and compiler-rt say no version of their own: they come with
        # libc++ in one import of LLVM, whose version scanners match them by.
        tree = self.work / "tree"
        for part, version in (("emscripten/libc++", "18.1.0"), ("emscripten/libc++abi", "18.1.0"),
                              ("emscripten/compiler-rt", "18.1.0"),
                              ("emscripten", "3.1.69+dfsg-3")):
            with self.subTest(part):
                self.assertEqual(web.copy_version(part, tree, "3.1.69+dfsg-3"), version)
        (tree / web.LLVM_VERSION[0]).unlink()
        with self.assertRaisesRegex(ReleaseError, "compiler-rt: its version file"):
            web.copy_version("emscripten/compiler-rt", tree, "3.1.69+dfsg-3")

    def test_a_copy_without_its_version_is_refused(self):
        (self.work / "tree/system/lib/libc/musl/VERSION").unlink()
        with self.assertRaisesRegex(ReleaseError, "musl: its version file .* is not in"):
            self.parts({web.Member("libc.a", "strlen.o")})

    def test_a_member_without_its_source_is_refused(self):
        with self.assertRaisesRegex(ReleaseError, "0 source files"):
            self.parts({web.Member("libc.a", "memchr.o")})


if __name__ == "__main__":
    unittest.main()
