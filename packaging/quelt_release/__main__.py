"""python3 -m quelt_release COMMAND ...: see the package's description."""

import argparse
import sys

from . import bom, check, notices, triage, updates, validate
from .model import QtRecord, ReleaseError


def parser():
    commands = argparse.ArgumentParser(prog="quelt_release", description=__doc__)
    sub = commands.add_subparsers(dest="command", required=True)

    command = sub.add_parser("notices", help="the Windows folder's licence notices")
    for option in ("deploy", "origins", "qt-prefix", "program-licence", "program-version",
                   "parts-json", "installer-licence"):
        command.add_argument(f"--{option}", required=True)

    command = sub.add_parser("bom", help="the release's bill of materials, with the triage")
    for option in ("parts", "qt-prefix", "version", "zip", "installer", "deb", "output"):
        command.add_argument(f"--{option}", required=True)
    command.add_argument("--source", action="append", default=[])

    command = sub.add_parser("validate", help="a bill of materials against CycloneDX 1.5")
    command.add_argument("bom")

    command = sub.add_parser("check", help="the release files, from outside")
    command.add_argument("release")

    command = sub.add_parser("triage", help="where each known flaw stands")
    command.add_argument("--qt-prefix", required=True)

    command = sub.add_parser("updates", help="newer Debian security fixes than the patches'")
    command.add_argument("--apt-option", action="append", default=[],
                         help="an option for apt-cache, such as -o Dir::State::Lists=...")
    return commands


def main(argv=None):
    args = parser().parse_args(argv)
    if args.command == "notices":
        notices.run(args)
    elif args.command == "bom":
        bom.run(args, triage.Triage(triage.load(), QtRecord(args.qt_prefix)))
    elif args.command == "validate":
        problems = validate.validate(args.bom)
        if problems:
            print("\n".join(f"{args.bom}: {problem}" for problem in problems), file=sys.stderr)
            return 1
        print(f"{args.bom}: valid CycloneDX 1.5")
    elif args.command == "check":
        failures, count = check.check(args.release)
        if failures:
            print("\n".join(f"release files: {failure}" for failure in failures),
                  file=sys.stderr)
            return 1
        print(f"release files: {count} files in the zip and the installer, each in the bill "
              "of materials with its licence and in the notices; the Qt source unpacks and "
              "matches; every patch named is in the source; SHA256SUMS holds")
    elif args.command == "triage":
        print(triage.report(triage.load(), QtRecord(args.qt_prefix)))
    elif args.command == "updates":
        found = updates.compare(updates.origins(),
                                lambda package: updates.offered(package, args.apt_option))
        stale = False
        for package, taken, newer_versions in found:
            if newer_versions:
                stale = True
                print(f"{package}: the patches come from {taken}; Debian now offers "
                      f"{', '.join(newer_versions)}: read its changelog for new fixes")
            else:
                print(f"{package}: the patches come from {taken}, the newest Debian offers")
        return 1 if stale else 0
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except ReleaseError as error:
        sys.exit(f"quelt_release: {error}")
