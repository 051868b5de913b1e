"""Where the list of known flaws is gathered from, part by part.

packaging/cve-candidates.json names, for every part the release ships, each
CVE id that a source names for the part at its version, with where it was
named: Qt's release notes of every release after the one built, in every line
still kept ("Security fixes"); each Debian source package's changelog for the
upstream version built; the advisories ./scripts/security-updates lists; an
outside review. packaging/cve-records/ keeps each candidate's CVE record as the
CVE List publishes it, which quelt_release records reads; a candidate whose
record cannot be had says why instead. This gathers what can be gathered
without the network (each recorded Debian source package's changelog, a Qt
release note, an installed Debian package's changelog) and names every id a
source names that the list lacks for its part, every candidate with neither
its record nor a reason, and every record kept that no candidate names.
"""

import gzip
import re
from dataclasses import dataclass
from pathlib import Path

from . import jsonfile, triage
from .buildrecord import PackageTree
from .errors import ReleaseError

PACKAGING = Path(__file__).resolve().parent.parent
CANDIDATES = PACKAGING / "cve-candidates.json"
RECORDS = PACKAGING / "cve-records"
CVE_ID = re.compile(r"CVE-\d{4}-\d{4,}")


@dataclass(frozen=True)
class Candidate:
    id: str
    part: str
    named: tuple[str, ...]   # where each source named it
    no_record: str = ""      # why its record is not kept, if it is not


def load(path: str | Path = CANDIDATES) -> dict[str, dict[str, Candidate]]:
    """part -> CVE id -> the candidate, as the list gives them."""
    data = jsonfile.read(path, "the list of candidate flaws", triage.DATA_MADE_BY)
    where = f"the list of candidate flaws {path}"
    found: dict[str, dict[str, Candidate]] = {}
    for part, listed in jsonfile.field(data, "parts", dict, where).items():
        found[part] = {}
        for flaw_id, entry in listed.items():
            named = entry.get("named") if isinstance(entry, dict) else None
            if not CVE_ID.fullmatch(flaw_id) or not named or not isinstance(named, list):
                raise ReleaseError(f"{path}: {part} {flaw_id} needs a CVE id and where it "
                                   "was named")
            found[part][flaw_id] = Candidate(flaw_id, part, tuple(named),
                                             str(entry.get("no_record", "")))
    return found


def upstream_of(debian_version: str) -> str:
    """The upstream part of a Debian version (1:1.3.dfsg+really1.3.1-1+deb13u1 gives
    1.3.dfsg+really1.3.1)."""
    return debian_version.split(":", 1)[-1].rsplit("-", 1)[0]


def changelog_cves(changelog: str, debian_version: str) -> set[str]:
    """The CVE ids a Debian changelog names in its entries for the upstream version
    of DEBIAN_VERSION (older upstream versions' fixes came before it); fails for a
    changelog without an entry for that very version."""
    entries = re.split(r"(?m)^(?=\S+ \([^)]+\) )", changelog)
    versions = [(match.group(1), entry) for entry in entries
                if (match := re.match(r"\S+ \(([^)]+)\) ", entry))]
    if debian_version not in {version for version, _ in versions}:
        raise ReleaseError(f"the changelog has no entry for {debian_version}")
    upstream = upstream_of(debian_version)
    return {flaw_id for version, entry in versions if upstream_of(version) == upstream
            for flaw_id in CVE_ID.findall(entry)}


def source_changelog(tree: PackageTree) -> str:
    """debian/changelog of the Debian source package a record holds."""
    return triage.debian_file(tree, "debian/changelog")


def doc_changelog(path: str | Path) -> tuple[str, str]:
    """(changelog, the version of its newest entry) of an installed Debian
    package's changelog.Debian.gz."""
    try:
        text = gzip.decompress(Path(path).read_bytes()).decode("utf-8", errors="replace")
    except (OSError, EOFError) as error:
        raise ReleaseError(f"{path} is no readable changelog: {error}") from None
    newest = re.match(r"\S+ \(([^)]+)\) ", text)
    if newest is None:
        raise ReleaseError(f"{path} is no Debian changelog")
    return text, newest.group(1)


def release_note_cves(note: str) -> dict[str, str]:
    """CVE id -> the module a Qt release note's "Security fixes" names it in."""
    section = re.search(r"(?ms)^#+ *Security fixes *\n(.*?)(?=^#|\Z)", note)
    if section is None:
        raise ReleaseError("the release note has no \"Security fixes\" section")
    return {match.group(1): match.group(2) for match in re.finditer(
        r"(?m)^\* *\[?(CVE-\d{4}-\d{4,})\]?(?:\([^)]*\))? +in\s+(\S+)", section.group(1))}


def problems(listed: dict[str, dict[str, Candidate]], gathered: dict[str, dict[str, str]],
             records: str | Path = RECORDS) -> list[str]:
    """What the list lacks: each id GATHERED (part -> id -> where) that the list
    does not name for its part; each candidate with neither its record in RECORDS
    nor a reason, or with both (a reason gone stale); each record kept that no
    candidate names."""
    found = [f"{part}: {flaw_id}, named by {where}, is no candidate; read its record and "
             "add it" for part, ids in sorted(gathered.items())
             for flaw_id, where in sorted(ids.items()) if flaw_id not in listed.get(part, {})]
    kept = {path.stem for path in Path(records).glob("CVE-*.json")}
    named = {flaw_id for ids in listed.values() for flaw_id in ids}
    found += [f"{part}: {candidate.id} has no record in {records} and says not why"
              for part, ids in sorted(listed.items()) for candidate in ids.values()
              if candidate.id not in kept and not candidate.no_record]
    found += [f"{part}: {candidate.id} has its record in {records}, but says why it has none"
              for part, ids in sorted(listed.items()) for candidate in ids.values()
              if candidate.id in kept and candidate.no_record]
    found += [f"{records}/{flaw_id}.json is kept, but no part names it as a candidate"
              for flaw_id in sorted(kept - named)]
    return found
