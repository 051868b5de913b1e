"""The command line: one function a command, each reading its options and handing
plain values to the module that does the work."""

import argparse
import sys
from collections.abc import Callable, Sequence
from pathlib import Path

from . import (bom, candidates, check, cverecords, debian, installer, notices, texts,
               trace, triage, updates, web)
from .buildrecord import QtRecord, sources_list
from .errors import ReleaseError
from .model import Kind, PartsList

# What a command returns: the exit status.
Command = Callable[[argparse.Namespace], int]


def trace_command(args: argparse.Namespace) -> int:
    made = trace.trace(args.deploy, trace.read_origins(args.origins), QtRecord(args.qt_prefix),
                       args.program_licence, args.program_version, debian.owner)
    made.save(args.parts)
    return 0


def texts_command(args: argparse.Namespace) -> int:
    texts.write(PartsList.load(args.parts), args.deploy)
    return 0


def notices_command(args: argparse.Namespace) -> int:
    notices.write(PartsList.load(args.parts), args.deploy)
    return 0


def installer_licence_command(args: argparse.Namespace) -> int:
    installer.write(PartsList.load(args.parts), args.program_licence, args.output)
    return 0


def web_parts_command(args: argparse.Namespace) -> int:
    web.write(Path(args.site), Path(args.map), Path(args.why_extract),
              web.emscripten_system(Path(args.emscripten_source),
                                       Path(args.emscripten_files)), args.program_version,
              Path(args.program_licence), args.site_file, Path(args.parts))
    return 0


def bom_command(args: argparse.Namespace) -> int:
    release = PartsList.load(args.parts)
    web_parts = PartsList.load(args.web_parts) if args.web_parts else None
    flaws = triage.Triage(triage.load(), QtRecord(args.qt_prefix), set(release.files),
                          web_compiled(web_parts))
    # The .deb is built on another Debian than the Windows files (the Debian 13
    # root): the release script says which.
    made = bom.bill_of_materials(release, flaws, args.zip, args.installer, args.deb,
                                 args.source, bom.source_date_epoch(),
                                 args.deb_distro or bom.debian_release(),
                                 web_parts, args.web_zip)
    bom.write(made, args.output)
    return 0


def validate_command(args: argparse.Namespace) -> int:
    problems = bom.validate(args.bom)
    if problems:
        print("\n".join(f"{args.bom}: {problem}" for problem in problems), file=sys.stderr)
        return 1
    print(f"{args.bom}: valid CycloneDX {bom.CYCLONEDX_VERSION.to_version()}, as CycloneDX's "
          "library reads it")
    return 0


def check_command(args: argparse.Namespace) -> int:
    problems, count = check.check(args.release)
    if problems:
        print("\n".join(f"release files: {problem}" for problem in problems), file=sys.stderr)
        return 1
    print(f"release files: {count} files in the zip and the installer, each in the bill "
          "of materials with its licence, and the web zip's; the notices are those of its "
          "parts; each licence text of the web zip is its source's; the Qt "
          "source unpacks and matches; every flaw is answered and every fix named is in "
          "the sources; SHA256SUMS holds")
    return 0


def web_compiled(web_parts: PartsList | None) -> dict[str, list[str]] | None:
    """Each part of emscripten the web module holds -> its sources compiled into it."""
    if web_parts is None:
        return None
    return {part.id: part.compiled for part in web_parts.parts.values()
            if part.kind is Kind.EMSCRIPTEN}


def triage_command(args: argparse.Namespace) -> int:
    shipped = set(PartsList.load(args.parts).files) if args.parts else None
    web_parts = PartsList.load(args.web_parts) if args.web_parts else None
    print(triage.report(triage.load(), QtRecord(args.qt_prefix), shipped,
                        web_compiled(web_parts)))
    return 0


def records_command(args: argparse.Namespace) -> int:
    data = triage.load()
    if args.bom:
        identities = cverecords.bom_identities(args.bom)
    else:
        identities = cverecords.source_identities(data, sources_list(
            Path(args.sources).read_text(encoding="utf-8"), Path(args.sources)))
        identities += cverecords.debian_identities(data, debian.installed)
        identities += cverecords.web_identities(data)
    lines, wrong = cverecords.report(args.cve_list, identities, data)
    print("\n".join(lines))
    return 1 if wrong else 0


def candidates_command(args: argparse.Namespace) -> int:
    # part -> CVE id -> the source that names it
    gathered: dict[str, dict[str, str]] = {}
    if args.qt_prefix:
        built = QtRecord(args.qt_prefix)
        for name, tree in [(built.source_package, built), *sorted(built.libraries().items())]:
            for flaw_id in candidates.changelog_cves(candidates.source_changelog(tree),
                                                     tree.debian_version):
                gathered.setdefault(name, {})[flaw_id] = \
                    f"Debian {name} {tree.debian_version} changelog"
    for note in args.release_notes:
        try:
            named = candidates.release_note_cves(Path(note).read_text(encoding="utf-8"))
        except ReleaseError as error:
            raise ReleaseError(f"{note}: {error}") from None
        for flaw_id, module in named.items():
            gathered.setdefault(triage.QTBASE_SOURCE, {})[flaw_id] = f"{note} ({module})"
    for given in args.doc_changelog:
        part, _, path = given.partition("=")
        text, version = candidates.doc_changelog(path)
        for flaw_id in candidates.changelog_cves(text, version):
            gathered.setdefault(part, {})[flaw_id] = f"{path} ({version})"
    listed = candidates.load(args.candidates)
    problems = candidates.problems(listed, gathered, args.cve_records)
    print("\n".join(problems))
    print(f"{sum(map(len, gathered.values()))} CVE ids named by the sources read, "
          f"{sum(map(len, listed.values()))} candidates listed, {len(problems)} problems")
    return 1 if problems else 0


def updates_command(args: argparse.Namespace) -> int:
    options: list[str] = args.apt_option
    found = updates.compare(updates.origins(),
                            lambda package: updates.offered(package, options))
    stale = False
    for package, taken, newer_versions in found:
        if newer_versions:
            stale = True
            print(f"{package}: built from {taken}; Debian now offers "
                  f"{', '.join(newer_versions)}: take it in packaging/windows-sources.txt")
        else:
            print(f"{package}: built from {taken}, the newest Debian offers")
    return 1 if stale else 0


def parser() -> argparse.ArgumentParser:
    commands = argparse.ArgumentParser(prog="quelt_release", description=__package__ and
                                       sys.modules[__package__].__doc__)
    sub = commands.add_subparsers(dest="command", required=True)

    def command(name: str, run: Command, summary: str) -> argparse.ArgumentParser:
        made = sub.add_parser(name, help=summary)
        made.set_defaults(run=run)
        return made

    made = command("trace", trace_command, "the parts list of the Windows folder")
    for option in ("deploy", "origins", "qt-prefix", "program-licence", "program-version",
                   "parts"):
        made.add_argument(f"--{option}", required=True)

    made = command("texts", texts_command, "the licence texts, into the Windows folder")
    made.add_argument("--parts", required=True)
    made.add_argument("--deploy", required=True)

    made = command("notices", notices_command, "THIRD-PARTY-NOTICES.txt, into the folder")
    made.add_argument("--parts", required=True)
    made.add_argument("--deploy", required=True)

    made = command("installer-licence", installer_licence_command,
                   "the installer's licence page")
    for option in ("parts", "program-licence", "output"):
        made.add_argument(f"--{option}", required=True)

    made = command("web-parts", web_parts_command, "the web zip's parts list, notices and "
                   "licence texts, from the module's link")
    for option in ("site", "map", "why-extract", "emscripten-source", "emscripten-files",
                   "program-version",
                   "program-licence", "parts"):
        made.add_argument(f"--{option}", required=True)
    made.add_argument("--site-file", action="append", default=[],
                      help="a file of the page the zip ships")

    made = command("bom", bom_command, "the release's bill of materials, with the triage")
    for option in ("parts", "qt-prefix", "zip", "installer", "deb", "output"):
        made.add_argument(f"--{option}", required=True)
    made.add_argument("--source", action="append", default=[])
    made.add_argument("--web-parts", help="the web zip's parts list (quelt_release web-parts)")
    made.add_argument("--web-zip", help="the web zip")
    made.add_argument("--deb-distro", default="",
                      help="the Debian release the .deb is built on, as debian-12")

    made = command("validate", validate_command, "a bill of materials, by CycloneDX's library")
    made.add_argument("bom")

    made = command("check", check_command, "the release files, from outside")
    made.add_argument("release")

    made = command("triage", triage_command, "where each known flaw stands")
    made.add_argument("--qt-prefix", required=True)
    made.add_argument("--parts", help="the parts list of the folder: only the binaries it "
                                      "ships count (without it, every binary built)")
    made.add_argument("--web-parts", help="the web zip's parts list: without it, a claim on "
                                          "a part of emscripten cannot be checked and fails")

    made = command("records", records_command,
                   "the CVE records the release's identifiers match")
    made.add_argument("--cve-list", required=True,
                      help="a folder of CVE JSON 5 records or NVD 2.0 items, read whole")
    identities = made.add_mutually_exclusive_group(required=True)
    identities.add_argument("--bom", help="the release's bill of materials")
    identities.add_argument("--sources", help="instead, the sources list the Windows files "
                                              "are built from (packaging/windows-sources.txt): "
                                              "Qt's and each library's CPE at its version, and "
                                              "the MinGW-w64 run-time's at the version "
                                              "installed here")

    made = command("candidates", candidates_command,
                   "the CVE ids the sources name that the list of candidates lacks")
    made.add_argument("--qt-prefix", help="the Qt for Windows: the changelogs of the Debian "
                                          "source packages its record holds")
    made.add_argument("--release-notes", action="append", default=[],
                      help="a Qt release note (qt/qtreleasenotes) of a release after the one "
                           "built")
    made.add_argument("--doc-changelog", action="append", default=[], metavar="PART=PATH",
                      help="an installed Debian package's changelog.Debian.gz, for a part "
                           "such as debian/gcc-mingw-w64-x86-64-posix-runtime")
    made.add_argument("--candidates", default=str(candidates.CANDIDATES))
    made.add_argument("--cve-records", default=str(candidates.RECORDS))

    made = command("updates", updates_command, "newer Debian versions than those built")
    made.add_argument("--apt-option", action="append", default=[],
                      help="an option for apt-cache, such as -o Dir::State::Lists=...")
    return commands


def main(argv: Sequence[str] | None = None) -> int:
    args = parser().parse_args(argv)
    run: Command = args.run
    return run(args)


def run(argv: Sequence[str] | None = None) -> int:
    """main, with a bad input said in one line and status 1 instead of a traceback."""
    try:
        return main(argv)
    except (ReleaseError, OSError) as error:
        print(f"quelt_release: {error}", file=sys.stderr)
        return 1
