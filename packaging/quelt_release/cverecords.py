"""The CVE records: which published records match what the release publishes,
and whether each is answered. (What the Qt for Windows build recorded is
buildrecord.py's.)

A scanner matches the bill of materials' identifiers against the CVE records:
a record matches a part when its CPE applicability (cpeApplicability) names the
part's CPE vendor and product with a range or version that takes in the
part's version, or when one of its affected entries names the part's product
with an affected version or range that takes it in (a range in the version
itself, as GitHub's advisories write it, counts), or with a default status of
affected that no named version overrides. This reads every record of a
folder: CVE JSON 5 records (the CVE List, as CVEProject/cvelistV5 publishes
it) and the NVD's own items (its CPE configurations, which it adds to records
that carry none), matches each against the identifiers of the bill of
materials, and names every matching record that packaging/vulnerabilities.json
does not answer, every answer the record's own modules contradict, and every
listed flaw whose record read is of another product (an entry that names the
wrong flaw). It needs the CVE List, which comes over the network, so it is the
maintainer's step before a release, not CI's.
"""

import json
import operator
import re
from collections.abc import Callable
from dataclasses import dataclass
from pathlib import Path

from . import bom as bom_file, triage, web
from .errors import ReleaseError
from .jsonfile import JsonObject

# Parts that are files of a Debian package the folder holds: debian/PACKAGE.
DEBIAN_PART = "debian/"
# The installed emscripten, whose copies of musl and LLVM the web module holds.
EMSCRIPTEN_TREE = Path("/usr/share/emscripten")
# A version as version_key orders it.
VersionKey = tuple[tuple[int, int] | tuple[int, str], ...]


@dataclass(frozen=True)
class Identity:
    part: str
    vendor: str
    product: str
    version: str


@dataclass(frozen=True)
class Match:
    id: str
    part: str
    how: str
    modules: tuple[str, ...] = ()     # the Qt modules the record names, if it names any


def version_key(version: str) -> VersionKey:
    """A version as a tuple that orders 1.2.13 before 1.3 and 10.40 after 10.34."""
    return tuple((0, int(piece)) if piece.isdigit() else (1, piece)
                 for piece in re.findall(r"\d+|[a-zA-Z]+", version))


def within(version: str, start: str = "0", start_included: bool = True, end: str | None = None,
           end_included: bool = False) -> bool:
    """Whether VERSION lies in the range; a start of 0 or * is no start, no end no end."""
    key = version_key(version)
    if start not in ("", "0", "*"):
        if key < version_key(start) or (key == version_key(start) and not start_included):
            return False
    if end:
        if key > version_key(end) or (key == version_key(end) and not end_included):
            return False
    return True


def cpe_fields(cpe: object) -> tuple[str, str, str] | None:
    """(vendor, product, version) of a CPE 2.3 name; None for anything else."""
    fields = cpe.split(":") if isinstance(cpe, str) else []
    if len(fields) < 6 or fields[:2] != ["cpe", "2.3"]:
        return None
    return fields[3].lower(), fields[4].lower(), fields[5]


def identities(bom: JsonObject) -> list[Identity]:
    """Each part's CPE vendor, product and version, as the bill of materials publishes them."""
    found = []
    for component in bom["components"]:
        ref = component.get("bom-ref", "")
        if ref.startswith("part:") and component.get("cpe"):
            fields = cpe_fields(component["cpe"])
            if fields is None:
                raise ReleaseError(f"{ref}: {component['cpe']} is no CPE 2.3 name")
            found.append(Identity(ref[len("part:"):], *fields))
    if not found:
        raise ReleaseError("the bill of materials names no part with a CPE")
    return found


def source_identities(data: triage.Data, sources: dict[str, tuple[str, str]]) -> list[Identity]:
    """Each part's CPE at the upstream version it is built from, for the parts
    packaging/windows-sources.txt names (SOURCES: package -> (Debian version,
    upstream version)): what the bill of materials publishes for Qt and its
    libraries, known without a release build."""
    found = []
    for package, (_, upstream) in sorted(sources.items()):
        cpe = data.identifiers.get(package, {}).get("cpe")
        if not cpe:
            raise ReleaseError(f"{package}: no CPE in {triage.DATA.name}; add the part's "
                               "identifiers as the NVD writes them")
        fields = cpe_fields(triage.part_identifiers(data, package, upstream)["cpe"])
        if fields is None:
            raise ReleaseError(f"{package}: {cpe} is no CPE 2.3 name")
        found.append(Identity(package, *fields))
    if not found:
        raise ReleaseError("the sources list names no part")
    return found


def web_identities(data: triage.Data, tree: Path = EMSCRIPTEN_TREE) -> list[Identity]:
    """The CPE of each part of emscripten with a release of its own (musl), at the
    version its copy in the installed emscripten (TREE) says: what the bill of
    materials publishes for the web module, known without a release build."""
    found = []
    for part, ids in sorted(data.identifiers.items()):
        if not part.startswith(web.PART_PREFIX) or not ids.get("cpe"):
            continue
        fields = cpe_fields(triage.part_identifiers(
            data, part, web.copy_version(part, tree, ""))["cpe"])
        if fields is None or not fields[2]:
            raise ReleaseError(f"{part}: {ids['cpe']} at no version is no CPE 2.3 name")
        found.append(Identity(part, *fields))
    return found


def debian_identities(data: triage.Data, installed: Callable[[str], str | None]
                      ) -> list[Identity]:
    """The CPE of each Debian package whose files the Windows folder holds (the
    MinGW-w64 run-time: parts named debian/PACKAGE), at the version INSTALLED
    names (package -> its version, None where it is not installed): the bill of
    materials publishes the version installed where the Windows files are built,
    so this runs there too."""
    found = []
    for part, ids in sorted(data.identifiers.items()):
        if not part.startswith(DEBIAN_PART) or not ids.get("cpe"):
            continue
        package = part[len(DEBIAN_PART):]
        version = installed(package)
        if version is None:
            raise ReleaseError(f"{part}: {package} is not installed here; run this where the "
                               "Windows files are built, whose version of it the release ships")
        fields = cpe_fields(triage.part_identifiers(data, part, version)["cpe"])
        if fields is None:
            raise ReleaseError(f"{part}: {ids['cpe']} is no CPE 2.3 name")
        found.append(Identity(part, *fields))
    return found


def cpe_nodes(record: JsonObject) -> list[JsonObject]:
    """The CPE applicability nodes of a CVE JSON 5 record or of an NVD 2.0 item."""
    if "cveMetadata" in record:
        configurations = record.get("containers", {}).get("cna", {}).get("cpeApplicability", [])
    else:
        configurations = record.get("configurations", [])
    return [node for configuration in configurations for node in configuration.get("nodes", [])]


def cpe_match(record: JsonObject, identity: Identity) -> str | None:
    """How the record's CPE applicability takes in the part, or None."""
    for node in cpe_nodes(record):
        if node.get("negate"):
            continue
        for match in node.get("cpeMatch", []):
            if not match.get("vulnerable") or not match.get("criteria"):
                continue
            fields = cpe_fields(match["criteria"])
            if fields is None or fields[:2] != (identity.vendor, identity.product):
                continue
            version = fields[2]
            if version not in ("*", "-"):
                if version_key(version) == version_key(identity.version):
                    return f"CPE {match['criteria']}"
                continue
            start = match.get("versionStartIncluding") or match.get("versionStartExcluding")
            end = match.get("versionEndIncluding") or match.get("versionEndExcluding")
            if within(identity.version, start or "0", "versionStartExcluding" not in match,
                      end, "versionEndIncluding" in match):
                return f"CPE {match['criteria']} from {start or 'the first'} to " \
                       f"{end or 'the last'}"
    return None


# One bound of a range as GitHub's advisories write it in a record's version:
# "< 12.3.0", ">= 1.6.0, < 1.6.51".
BOUND = re.compile(r"\s*(<=|>=|<|>|=)\s*([^\s,<>=]+)\s*")
COMPARE = {"<": operator.lt, "<=": operator.le, ">": operator.gt, ">=": operator.ge,
           "=": operator.eq}


def bounded(version: str, bounds: str) -> bool | None:
    """Whether VERSION meets every bound of BOUNDS; None for a text that is no list of
    bounds (a version of its own)."""
    found = [BOUND.fullmatch(bound) for bound in bounds.split(",")]
    if not all(found):
        return None
    return all(COMPARE[match.group(1)](version_key(version), version_key(match.group(2)))
               for match in found if match)


def covers(entry: JsonObject, version: str) -> bool:
    """Whether one version entry of an affected product takes in VERSION: a range
    (version to lessThan or lessThanOrEqual), a range in the version itself as
    GitHub writes it, or the very version."""
    end = entry.get("lessThan") or entry.get("lessThanOrEqual")
    if end:
        return within(version, entry.get("version", "0"), True, end, "lessThanOrEqual" in entry)
    text = str(entry.get("version", ""))
    in_bounds = bounded(version, text)
    if in_bounds is not None:
        return in_bounds
    return version_key(text) == version_key(version)


def affected_match(record: JsonObject, identity: Identity) -> str | None:
    """How the record's affected entries take in the part, or None: a version entry
    with the status affected that covers the part's version, or a default status of
    affected where no entry covers it."""
    containers = record.get("containers", {})
    entries: list[JsonObject] = list(containers.get("cna", {}).get("affected", []))
    for adp in containers.get("adp", []):
        entries += adp.get("affected", [])
    for entry in entries:
        cpes = {fields[:2] for fields in map(cpe_fields, entry.get("cpes", [])) if fields}
        if entry.get("product", "").lower() != identity.product and \
                (identity.vendor, identity.product) not in cpes:
            continue
        covering = [v for v in entry.get("versions", []) if covers(v, identity.version)]
        for version in covering:
            if version.get("status") == "affected":
                end = version.get("lessThan") or version.get("lessThanOrEqual")
                return f"{entry.get('product')} {version.get('version')}" + \
                       (f" to {end}" if end else "")
        if not covering and entry.get("defaultStatus") == "affected":
            return f"{entry.get('product')}, whose versions not named are affected"
    return None


def record_id(record: JsonObject) -> str | None:
    """The id of a published record; None for one rejected or not yet published."""
    if "cveMetadata" in record:
        metadata = record["cveMetadata"]
        return str(metadata.get("cveId", "?")) if metadata.get("state") == "PUBLISHED" else None
    item = record.get("cve", record)
    status = item.get("vulnStatus", "")
    return None if status == "Rejected" or not item.get("id") else str(item["id"])


def matches(record: JsonObject, identities_: list[Identity]) -> list[Match]:
    """The parts a published record matches, with how."""
    flaw_id = record_id(record)
    if flaw_id is None:
        return []
    record = record.get("cve", record) if "cveMetadata" not in record else record
    found = []
    for identity in identities_:
        how = cpe_match(record, identity) or affected_match(record, identity)
        if how:
            found.append(Match(flaw_id, identity.part, how, record_modules(record, identity)))
    return found


def record_modules(record: JsonObject, identity: Identity) -> tuple[str, ...]:
    """The modules the record names for the part's version (Qt's records name them):
    those of its affected entries that take the version in, or, where none does
    (a match by CPE alone), those of all its entries."""
    entries = [entry for entry in record.get("containers", {}).get("cna", {}).get("affected", [])
               if entry.get("product", "").lower() == identity.product]
    taking_in = [entry for entry in entries
                 if any(version.get("status") == "affected" and covers(version, identity.version)
                        for version in entry.get("versions", []))]
    return tuple(sorted({module for entry in taking_in or entries
                         for module in entry.get("modules", [])}))


def read_records(folder: str | Path) -> list[JsonObject]:
    """Every record under FOLDER, as JSON."""
    paths = sorted(Path(folder).rglob("CVE-*.json"))
    if not paths:
        raise ReleaseError(f"{folder} holds no CVE records (CVE-*.json)")
    found = []
    for path in paths:
        try:
            found.append(json.loads(path.read_text(encoding="utf-8")))
        except (json.JSONDecodeError, UnicodeDecodeError) as error:
            raise ReleaseError(f"{path} is no CVE record: {error}") from None
    return found


def scan(folder: str | Path, identities_: list[Identity]) -> tuple[list[Match], int]:
    """Every match of every record under FOLDER."""
    read = read_records(folder)
    return [match for record in read for match in matches(record, identities_)], len(read)


def record_products(record: JsonObject) -> set[str]:
    """The products a record names, by its affected entries or its CPEs, in lower case."""
    item = record.get("cve", record) if "cveMetadata" not in record else record
    containers = item.get("containers", {})
    entries = list(containers.get("cna", {}).get("affected", []))
    named = {str(entry.get(key, "")).lower() for entry in entries
             for key in ("product", "packageName")}
    cpes = [cpe for entry in entries for cpe in entry.get("cpes", [])]
    cpes += [match.get("criteria") for node in cpe_nodes(item)
             for match in node.get("cpeMatch", [])]
    named |= {fields[1] for fields in map(cpe_fields, cpes) if fields}
    return named - {"", "n/a"}


def answered(data: triage.Data) -> dict[tuple[str, str], triage.Flaw]:
    """(id, part) -> the flaw that answers it, by its id and by its aliases."""
    known = {}
    for flaw in data.flaws:
        for flaw_id in (flaw.id, *flaw.aliases):
            known[(flaw_id, flaw.part)] = flaw
    return known


def contradiction(flaw: triage.Flaw, match: Match) -> str | None:
    """Why the record contradicts the answer, or None: an answer that the flaw is in
    Qt modules not built must name the record's own modules, none of them built."""
    if flaw.way is not triage.Way.MODULES or not match.modules:
        return None
    named = {triage.normal_module(m) for m in flaw.argument}
    recorded = {triage.normal_module(m) for m in match.modules}
    if recorded & triage.QTBASE_MODULES:
        return f"the record names {', '.join(match.modules)}, and qtbase is built"
    if named != recorded:
        return f"the record names the modules {', '.join(match.modules)}"
    return None


def bom_identities(bom_path: str | Path) -> list[Identity]:
    """The identities a bill of materials publishes."""
    return identities(bom_file.read(bom_path))


def report(cve_list: str | Path, identities_: list[Identity], data: triage.Data
           ) -> tuple[list[str], int]:

    """(lines, how many matching records are unanswered or contradicted)."""
    read = read_records(cve_list)
    found = [match for record in read for match in matches(record, identities_)]
    count = len(read)
    products = {flaw_id: record_products(record) for record in read
                if (flaw_id := record_id(record))}
    product_of = {identity.part: identity.product for identity in identities_}
    known = answered(data)
    lines = []
    wrong = 0
    for match in sorted(found, key=lambda m: (m.part, m.id)):
        flaw = known.get((match.id, match.part))
        why = flaw and contradiction(flaw, match)
        if flaw is None:
            wrong += 1
            lines.append(f"UNANSWERED   {match.id:16} {match.part:26} {match.how}")
        elif why:
            wrong += 1
            lines.append(f"CONTRADICTED {match.id:16} {match.part:26} {why}")
        else:
            lines.append(f"answered     {match.id:16} {match.part:26} {match.how}")
    matched = {(m.id, m.part) for m in found}
    for listed in data.flaws:
        if any((flaw_id, listed.part) in matched for flaw_id in (listed.id, *listed.aliases)):
            continue
        named = products.get(listed.id)
        product = product_of.get(listed.part)
        if named and product and product not in named \
                and not any(product in name.split() for name in named):
            # The record is of something else: the entry names the wrong flaw.
            wrong += 1
            lines.append(f"CONTRADICTED {listed.id:16} {listed.part:26} its record names "
                         f"{', '.join(sorted(named))}, not {product}")
        else:
            lines.append(f"not matched  {listed.id:16} {listed.part:26} listed, but no record "
                         "read here matches it")
    lines.append(f"{count} records read, {len(found)} matches, {wrong} unanswered or "
                 "contradicted")
    return lines, wrong
