"""python3 -m quelt_release COMMAND ...: see the package's description."""

import argparse
import sys

from . import (bom, check, debian, installer, notices, records, texts, trace, triage,
               updates, validate)
from .errors import ReleaseError
from .model import Release
from .record import QtRecord


def parser():
    commands = argparse.ArgumentParser(prog="quelt_release", description=__package__ and
                                       sys.modules[__package__].__doc__)
    sub = commands.add_subparsers(dest="command", required=True)

    command = sub.add_parser("trace", help="the parts list of the Windows folder")
    for option in ("deploy", "origins", "qt-prefix", "program-licence", "program-version",
                   "parts"):
        command.add_argument(f"--{option}", required=True)

    command = sub.add_parser("texts", help="the licence texts, into the Windows folder")
    command.add_argument("--parts", required=True)
    command.add_argument("--deploy", required=True)

    command = sub.add_parser("notices", help="THIRD-PARTY-NOTICES.txt, into the folder")
    command.add_argument("--parts", required=True)
    command.add_argument("--deploy", required=True)

    command = sub.add_parser("installer-licence", help="the installer's licence page")
    for option in ("parts", "program-licence", "output"):
        command.add_argument(f"--{option}", required=True)

    command = sub.add_parser("bom", help="the release's bill of materials, with the triage")
    for option in ("parts", "qt-prefix", "zip", "installer", "deb", "output"):
        command.add_argument(f"--{option}", required=True)
    command.add_argument("--source", action="append", default=[])
    command.add_argument("--deb-distro", default="",
                         help="the Debian release the .deb is built on, as debian-12")

    command = sub.add_parser("validate", help="a bill of materials against CycloneDX 1.5")
    command.add_argument("bom")

    command = sub.add_parser("check", help="the release files, from outside")
    command.add_argument("release")

    command = sub.add_parser("triage", help="where each known flaw stands")
    command.add_argument("--qt-prefix", required=True)
    command.add_argument("--parts", help="the parts list of the folder: only the binaries it "
                                         "ships count (without it, every binary built)")

    command = sub.add_parser("records", help="the CVE records the release's identifiers match")
    command.add_argument("--cve-list", required=True,
                         help="a folder of CVE JSON 5 records or NVD 2.0 items, read whole")
    command.add_argument("--bom", required=True, help="the release's bill of materials")

    command = sub.add_parser("updates", help="newer Debian versions than those built")
    command.add_argument("--apt-option", action="append", default=[],
                         help="an option for apt-cache, such as -o Dir::State::Lists=...")
    return commands


def main(argv=None):
    args = parser().parse_args(argv)
    if args.command == "trace":
        made = trace.trace(args.deploy, trace.read_origins(args.origins),
                           QtRecord(args.qt_prefix), args.program_licence,
                           args.program_version, debian.owner)
        made.save(args.parts)
    elif args.command == "texts":
        texts.write(Release.load(args.parts), args.deploy)
    elif args.command == "notices":
        notices.write(Release.load(args.parts), args.deploy)
    elif args.command == "installer-licence":
        installer.write(Release.load(args.parts), args.program_licence, args.output)
    elif args.command == "bom":
        bom.run(args, triage.Triage(triage.load(), QtRecord(args.qt_prefix),
                                    set(Release.load(args.parts).files)))
    elif args.command == "validate":
        problems = validate.validate(args.bom)
        if problems:
            print("\n".join(f"{args.bom}: {problem}" for problem in problems), file=sys.stderr)
            return 1
        print(f"{args.bom}: valid CycloneDX 1.5")
    elif args.command == "check":
        problems, count = check.check(args.release)
        if problems:
            print("\n".join(f"release files: {problem}" for problem in problems),
                  file=sys.stderr)
            return 1
        print(f"release files: {count} files in the zip and the installer, each in the bill "
              "of materials with its licence; the notices are those of its parts; the Qt "
              "source unpacks and matches; every flaw is answered and every fix named is in "
              "the sources; SHA256SUMS holds")
    elif args.command == "triage":
        shipped = set(Release.load(args.parts).files) if args.parts else None
        print(triage.report(triage.load(), QtRecord(args.qt_prefix), shipped))
    elif args.command == "records":
        lines, wrong = records.report(args.cve_list, args.bom, triage.load())
        print("\n".join(lines))
        return 1 if wrong else 0
    elif args.command == "updates":
        found = updates.compare(updates.origins(),
                                lambda package: updates.offered(package, args.apt_option))
        stale = False
        for package, taken, newer_versions in found:
            if newer_versions:
                stale = True
                print(f"{package}: built from {taken}; Debian now offers "
                      f"{', '.join(newer_versions)}: take it in packaging/windows-sources.txt")
            else:
                print(f"{package}: built from {taken}, the newest Debian offers")
        return 1 if stale else 0
    return 0


def run(argv=None):
    """main, with a bad input said in one line and status 1 instead of a traceback."""
    try:
        return main(argv)
    except (ReleaseError, OSError) as error:
        print(f"quelt_release: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(run())
