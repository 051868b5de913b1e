"""The release's bill of materials, CycloneDX 1.6 JSON: written from the parts
list with CycloneDX's own library (python3-cyclonedx-lib), validated by it, and
read back into the parts list.

It lists every release file with its SHA-256; every file that the Windows zip
and the Windows installer ship, with its SHA-256 (read from the zip), the
parts it holds and its licence; each part with its version, supplier,
licence, the identifiers scanners match (CPE and purl, made with
packageurl-python), its source files and, for what is built from a Debian
source package, its pedigree: each patch of Debian's series and of ours, and
the flaws each resolves; the Debian packages the .deb depends on; and, under
vulnerabilities, where every known flaw of the bundled parts stands. The
same inputs give the same bytes: its time is SOURCE_DATE_EPOCH, its serial
number is made from the files' hashes and every bom-ref is a name of the
release's own. What CycloneDX has no field for (a part's kind and origin,
the licence offered where a choice was made, its licence texts, the Qt source
a bundled library comes in, the licences a text holds, the version a Debian
dependency asks for, where a flaw was listed from) is a quelt: property. The
parts list can be read back from it whole, so that the notices can be checked
against it.
"""

import datetime
import os
import subprocess
import uuid
import zipfile
from collections.abc import Iterable, Sequence
from pathlib import Path

from cyclonedx.exception import CycloneDxException
from cyclonedx.model import (ExternalReference, ExternalReferenceType, HashAlgorithm, HashType,
                             Property, XsUri)
from cyclonedx.model.bom import Bom, BomMetaData
from cyclonedx.model.component import (Component, ComponentType, Diff, Patch,
                                       PatchClassification, Pedigree)
from cyclonedx.model.contact import OrganizationalEntity
from cyclonedx.model.impact_analysis import ImpactAnalysisResponse, ImpactAnalysisState
from cyclonedx.model.issue import IssueClassification, IssueType
from cyclonedx.model.license import LicenseExpression
from cyclonedx.model.vulnerability import (BomTarget, Vulnerability, VulnerabilityAnalysis,
                                           VulnerabilitySource)
from cyclonedx.output.json import JsonV1Dot6
from cyclonedx.schema import SchemaVersion
from cyclonedx.validation.json import JsonStrictValidator
from packageurl import PackageURL

from . import jsonfile
from .buildrecord import PackageTree, patch_header
from .errors import ReleaseError
from .jsonfile import JsonObject
from .model import (PROGRAM, PROGRAM_LICENCE, PROGRAM_SUPPLIER, Kind, Part, PartsList, QtBuild,
                    Shipped, Text, sha256, sha256_of)
from .triage import Analysis, Flaw, Triage, advisory_source, debian_patches

# The version written and validated: the first with a source distribution
# among a component's external references.
CYCLONEDX_VERSION = SchemaVersion.V1_6
PROPERTY = "quelt:"
BOM_MADE_BY = "./scripts/release"
# Where a patch of ours is, in the program's source archive; where a patch of
# Debian's series is, in the source package's Debian archive (.debian.tar.*),
# which is beside the release files.
OWN_PATCHES = "patches/qt6-base/"
DEBIAN_PATCHES = "{archive}#debian/patches/"
# The Windows files are built from Debian 13's packages, source and binary.
WINDOWS_DISTRO = "debian-13"


def sha256_hash(digest: str) -> HashType:
    return HashType(alg=HashAlgorithm.SHA_256, content=digest)


def licences(expression: str) -> list[LicenseExpression]:
    return [LicenseExpression(expression)]


def properties(*pairs: tuple[str, str]) -> list[Property]:
    return [Property(name=PROPERTY + name, value=value) for name, value in pairs if value]


# The library keeps a component's properties (and a pedigree's patches) as a
# set, sorted: a list whose order counts (a part's licence texts, as the
# notices give them; the order Qt's build applies our patches in) is one
# property, its items joined by LIST (no path, patch name or SPDX identifier
# holds one).
LIST = ", "


def listed(items: Iterable[str]) -> str:
    return LIST.join(items)


def unlisted(value: str) -> list[str]:
    return value.split(LIST) if value else []


def release_file(path: str | Path, kind: str) -> Component:
    if not Path(path).is_file():
        raise ReleaseError(f"the release file {path} is missing")
    return Component(type=ComponentType.FILE, bom_ref=f"release:{Path(path).name}",
                     name=Path(path).name, hashes=[sha256_hash(sha256(path))],
                     properties=properties(("release-file", kind)))


def debian_release(os_release: Path = Path("/etc/os-release")) -> str:
    """The Debian release the .deb was built on and depends on packages of: debian-12."""
    fields = dict(line.split("=", 1) for line in os_release.read_text().splitlines() if "=" in line)
    name, version = fields.get("ID", "").strip('"'), fields.get("VERSION_ID", "").strip('"')
    if not name or not version:
        raise ReleaseError(f"{os_release} names no distribution and version")
    return f"{name}-{version}"


def purl(text: str, what: str) -> PackageURL:
    """The purl TEXT, parsed; WHAT names whose it is in the message."""
    try:
        return PackageURL.from_string(text)
    except ValueError as error:
        raise ReleaseError(f"{what}: {text!r} is no purl: {error}") from None


def source_purl(part: Part) -> PackageURL:
    """The part's Debian source package, as scanners that read Debian's security data match it."""
    return PackageURL(type="deb", namespace="debian", name=part.source,
                      version=part.source_version,
                      qualifiers={"arch": "source", "distro": WINDOWS_DISTRO})


def patch_kind(header: dict[str, str]) -> PatchClassification:
    """A patch's kind from the category its DEP-3 Origin names: upstream (cherry-picked
    from upstream's history) a cherry-pick, backport (an upstream patch changed to
    apply) a backport; vendor, other, or an Origin that names no category, unofficial."""
    category = header.get("Origin", "").split(",", 1)[0].strip().lower()
    return {"upstream": PatchClassification.CHERRY_PICK,
            "backport": PatchClassification.BACKPORT}.get(category,
                                                           PatchClassification.UNOFFICIAL)


def debian_archive(source_files: Iterable[str]) -> str:
    """The Debian archive among a source package's files; empty where it has none."""
    return next((name for name in source_files if ".debian.tar." in name), "")


def patch(url: str, text: str, resolves: Iterable[str]) -> Patch:
    return Patch(type=patch_kind(patch_header(text)), diff=Diff(url=XsUri(url)),
                 resolves=[IssueType(type=IssueClassification.SECURITY, id=flaw_id)
                           for flaw_id in sorted(set(resolves))])


# Each flaw's analysis, by its id and part.
Analyses = dict[tuple[str, str], Analysis]


def pedigree(part: Part, release: PartsList, triage: Triage, analyses: Analyses
             ) -> Pedigree | None:
    """The patches of the part's Debian source package and, for Qt, ours, each with the
    flaws of the part (or of a library bundled in it) it resolves; None for a part not
    built here."""
    if part.kind not in (Kind.QT, Kind.LIBRARY):
        return None
    tree: PackageTree = triage.record.tree(part.id)
    resolving: dict[str, set[str]] = {}
    for (flaw_id, flaw_part), analysis in analyses.items():
        if flaw_part == part.id or flaw_part.startswith(f"{part.id}/"):
            for name in (analysis.patch, *analysis.debian_patch):
                resolving.setdefault(name, set()).add(flaw_id)
    one_diff = [name for name in tree.source_files if name.endswith(".diff.gz")]
    if one_diff and not debian_archive(tree.source_files):
        # A source package of format 1.0 carries Debian's changes as one diff,
        # which is beside the release files with the rest of its source.
        patches = [Patch(type=PatchClassification.UNOFFICIAL, diff=Diff(url=XsUri(one_diff[0])))]
    else:
        base = DEBIAN_PATCHES.format(archive=debian_archive(tree.source_files))
        patches = [patch(base + name, text, resolving.get(name, ()))
                   for name, text in debian_patches(tree).items()]
    if part.kind is Kind.QT:
        own = triage.record.patches()
        patches += [patch(OWN_PATCHES + name, own[name], resolving.get(name, ()))
                    for name in release.qt_build().patches]
    return Pedigree(patches=patches, notes=f"Built from Debian's source package "
                                           f"{tree.source_package} {tree.debian_version}, "
                                           "with Debian's patches" +
                                           (" and the program's" if part.kind is Kind.QT
                                            else ""))


def part_component(part: Part, release: PartsList, triage: Triage, analyses: Analyses
                   ) -> Component:
    facts = [("kind", part.kind.value), ("origin", part.origin), ("offered", part.offered),
             ("note", part.note)]
    facts.append(("licence-texts", listed(text.path for text in part.texts)))
    if part.kind is Kind.QT:
        # The order Qt's build applies our patches in, which the pedigree's set loses.
        facts.append(("patch-series", listed(release.qt_build().patches)))
    identifier: PackageURL | None = None
    cpe = ""
    if part.kind is Kind.BUNDLED:
        # A library bundled in Qt comes in Qt's source package, not as one of
        # its own: it is matched by its own name and version.
        qt_source = source_purl(part).to_string()
        ids = triage.identifiers(part.id, part.version, qt_source)
        if "purl" not in ids:
            raise ReleaseError(f"{part.id}: no purl among its identifiers")
        identifier = purl(ids["purl"], part.id)
        cpe = ids.get("cpe", "")
        facts.append(("bundled-in", qt_source))
    elif part.kind is not Kind.PROGRAM:
        identifier = source_purl(part)
        if part.kind in (Kind.QT, Kind.LIBRARY) or triage.data.identifiers.get(part.id, {}).get(
                "cpe"):
            cpe = triage.identifiers(part.id, part.version)["cpe"]
    sources = release.qt_build().source_files if part.kind is Kind.QT else \
        part.source_files if part.kind is Kind.LIBRARY else []
    references = [ExternalReference(type=ExternalReferenceType.SOURCE_DISTRIBUTION,
                                    url=XsUri(name)) for name in sources]
    if part.homepage:
        references.append(ExternalReference(type=ExternalReferenceType.WEBSITE,
                                            url=XsUri(part.homepage)))
    return Component(type=ComponentType.APPLICATION if part.kind is Kind.PROGRAM
                     else ComponentType.LIBRARY, bom_ref=f"part:{part.id}", name=part.name,
                     version=part.version, supplier=OrganizationalEntity(name=part.supplier),
                     licenses=licences(part.licence), copyright=part.copyright or None,
                     purl=identifier, cpe=cpe or None, external_references=references,
                     pedigree=pedigree(part, release, triage, analyses),
                     properties=properties(*facts))


def deb_dependencies(deb: str | Path, distro: str) -> list[Component]:
    try:
        depends = subprocess.run(["dpkg-deb", "-f", str(deb), "Depends"], check=True,
                                 capture_output=True, text=True).stdout.strip()
    except FileNotFoundError:
        raise ReleaseError("dpkg-deb is missing: install Debian's dpkg") from None
    except subprocess.CalledProcessError as error:
        raise ReleaseError(f"{deb} is no Debian package dpkg-deb can read: "
                           f"{error.stderr.strip()}") from None
    dependencies = []
    for group in filter(None, (item.strip() for item in depends.split(","))):
        # The first of alternatives is what a plain installation pulls in.
        first = group.split("|")[0].strip()
        name, _, constraint = first.partition(" ")
        facts = [("version-constraint", constraint.strip("()"))]
        if "|" in group:
            facts.append(("alternatives", group))
        dependencies.append(Component(
            type=ComponentType.LIBRARY, bom_ref=f"deb-dependency:{name}", name=name,
            supplier=OrganizationalEntity(name="Debian"),
            purl=PackageURL(type="deb", namespace="debian", name=name,
                            qualifiers={"distro": distro}),
            properties=properties(*facts)))
    return dependencies


def zip_hashes(zip_file: str | Path, at_root: bool = False) -> dict[str, str]:
    """The SHA-256 of each file the zip holds, by its path inside the program's folder
    (or from the zip's root, AT_ROOT, as the web zip holds the page)."""
    try:
        with zipfile.ZipFile(zip_file) as archive:
            if at_root:
                return {name: sha256_of(archive.read(name)) for name in archive.namelist()
                        if not name.endswith("/")}
            return {name.split("/", 1)[1]: sha256_of(archive.read(name))
                    for name in archive.namelist() if not name.endswith("/") and "/" in name}
    except (zipfile.BadZipFile, OSError) as error:
        raise ReleaseError(f"{zip_file} is no zip that can be read: {error}") from None


def vulnerability(flaw: Flaw, analysis: Analysis) -> Vulnerability:
    source = advisory_source(flaw.id)
    return Vulnerability(
        bom_ref=f"vulnerability:{flaw.id}:{flaw.part}", id=flaw.id,
        source=VulnerabilitySource(name=source["name"], url=XsUri(source["url"])),
        analysis=VulnerabilityAnalysis(
            state=analysis.state, justification=analysis.justification,
            responses=[ImpactAnalysisResponse.UPDATE]
            if analysis.state is ImpactAnalysisState.RESOLVED else None, detail=analysis.detail),
        affects=[BomTarget(ref=f"part:{flaw.part}")],
        properties=properties(("listed-from", flaw.source)))


def analyse(release: PartsList, triage: Triage, web: PartsList | None = None) -> Analyses:
    """Every listed flaw's analysis, each once (some read every compiled file)."""
    found: Analyses = {}
    for flaw in triage.data.flaws:
        if flaw.part not in release.parts and (web is None or flaw.part not in web.parts):
            raise ReleaseError(f"{flaw.id}: its part {flaw.part} is not in the release")
        found[(flaw.id, flaw.part)] = triage.analysis(flaw)
    return found


def web_components(made: Bom, web: PartsList, web_zip: str | Path,
                   parts: dict[str, Component], triage: Triage) -> Component:
    """The web zip, its files and the parts of emscripten its module holds."""
    hashes = zip_hashes(web_zip, at_root=True)
    if set(hashes) != set(web.files):
        raise ReleaseError(f"{Path(web_zip).name} holds other files than its parts list: "
                           f"{', '.join(sorted(set(hashes) ^ set(web.files)))}")
    texts = web.texts()
    for part in web.ordered_parts():
        if part.id not in parts:
            identifier = source_purl(part)
            # A copy that is a release of its own (musl 1.2.5) is matched by its CPE too.
            cpe = triage.identifiers(part.id, part.version)["cpe"] \
                if triage.data.identifiers.get(part.id, {}).get("cpe") else None
            parts[part.id] = Component(
                type=ComponentType.LIBRARY, bom_ref=f"part:{part.id}", name=part.name,
                version=part.version, supplier=OrganizationalEntity(name=part.supplier),
                licenses=licences(part.licence), copyright=part.copyright or None,
                purl=identifier, cpe=cpe, external_references=[
                    *(ExternalReference(type=ExternalReferenceType.SOURCE_DISTRIBUTION,
                                        url=XsUri(name)) for name in part.source_files),
                    ExternalReference(type=ExternalReferenceType.WEBSITE,
                                      url=XsUri(part.homepage))],
                properties=properties(("kind", part.kind.value), ("origin", part.origin),
                                      ("compiled-from", listed(part.compiled)),
                                      ("licence-texts", listed(
                                          text.path for text in part.texts))))
            made.components.add(parts[part.id])
    container = release_file(web_zip, "web zip")
    for shipped in web.files.values():
        entry = Component(type=ComponentType.FILE, bom_ref=f"web:{shipped.path}",
                          name=shipped.path, hashes=[sha256_hash(hashes[shipped.path])],
                          licenses=licences(shipped.licence), properties=properties(
                              ("holds", listed(texts[shipped.path].holds)))
                          if shipped.path in texts else None)
        container.components.add(entry)
        made.register_dependency(entry, [parts[part_id] for part_id in shipped.parts])
    return container


def bill_of_materials(release: PartsList, triage: Triage, zip_file: str | Path,
                      installer: str | Path, deb: str | Path, sources: Sequence[str | Path],
                      epoch: int, distro: str, web: PartsList | None = None,
                      web_zip: str | Path | None = None) -> Bom:
    hashes = zip_hashes(zip_file)
    texts = release.texts()
    if set(hashes) != set(release.files):
        raise ReleaseError(f"{Path(zip_file).name} holds other files than the parts list: "
                           f"{', '.join(sorted(set(hashes) ^ set(release.files)))}")
    analyses = analyse(release, triage, web)
    parts = {part_id: part_component(part, release, triage, analyses)
             for part_id, part in release.parts.items()}
    program = Component(type=ComponentType.APPLICATION, bom_ref=PROGRAM, name=PROGRAM,
                        version=release.program_version,
                        supplier=OrganizationalEntity(name=PROGRAM_SUPPLIER),
                        licenses=licences(PROGRAM_LICENCE))
    made = Bom(metadata=BomMetaData(
        component=program, supplier=OrganizationalEntity(name=PROGRAM_SUPPLIER),
        timestamp=datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)))
    made.components.update(parts.values())
    shipped_in: list[Component] = []
    # The zip and the installer ship the same folder; each lists it whole.
    for path, kind, prefix in ((zip_file, "Windows zip", "zip"),
                               (installer, "Windows installer", "installer")):
        container = release_file(path, kind)
        for shipped in release.files.values():
            entry = Component(type=ComponentType.FILE, bom_ref=f"{prefix}:{shipped.path}",
                              name=shipped.path, hashes=[sha256_hash(hashes[shipped.path])],
                              licenses=licences(shipped.licence), properties=properties(
                                  ("holds", listed(texts[shipped.path].holds)))
                              if shipped.path in texts else None)
            container.components.add(entry)
            made.register_dependency(entry, [parts[part_id] for part_id in shipped.parts])
        shipped_in.append(container)
    deb_component = release_file(deb, "Debian package")
    deb_needs = deb_dependencies(deb, distro)
    made.register_dependency(deb_component, deb_needs)
    shipped_in.append(deb_component)
    if web is not None and web_zip is not None:
        shipped_in.append(web_components(made, web, web_zip, parts, triage))
    shipped_in += [release_file(source, "corresponding source") for source in sources]
    made.components.update(shipped_in + deb_needs)
    made.register_dependency(program, shipped_in)
    for leaf in [*deb_needs, *parts.values()]:
        made.register_dependency(leaf, [])
    made.vulnerabilities.update(vulnerability(flaw, analyses[(flaw.id, flaw.part)])
                                for flaw in triage.data.flaws)
    made.serial_number = uuid.uuid5(uuid.NAMESPACE_URL, f"{PROGRAM}:{release.program_version}:" +
                                    ",".join(sorted(str(h.content) for c in shipped_in
                                                    for h in c.hashes)))
    return made


def json_text(made: Bom) -> str:
    """The bill of materials as CycloneDX 1.6 JSON, as the release publishes it."""
    try:
        text: str = JsonV1Dot6(made).output_as_string(indent=1)
    except CycloneDxException as error:
        raise ReleaseError(f"CycloneDX's library cannot write the bill of materials: "
                           f"{error}") from None
    return text + "\n"


def write(made: Bom, path: str | Path) -> None:
    text = json_text(made)
    problems = errors(text)
    if problems:
        raise ReleaseError(f"the bill of materials is no valid CycloneDX "
                           f"{CYCLONEDX_VERSION.to_version()}: {problems[0]}")
    Path(path).write_text(text, encoding="utf-8")


def errors(text: str) -> list[str]:
    """What CycloneDX's library finds wrong with a bill of materials in JSON, against
    its 1.6 schema with no field it does not define; empty when valid."""
    found = JsonStrictValidator(CYCLONEDX_VERSION).validate_str(text)
    return [str(found)] if found is not None else []


def validate(path: str | Path) -> list[str]:
    bom = read(path)
    if bom.get("specVersion") != CYCLONEDX_VERSION.to_version():
        raise ReleaseError(f"{path} is CycloneDX {bom.get('specVersion')}; this checks "
                           f"{CYCLONEDX_VERSION.to_version()}")
    return errors(Path(path).read_text(encoding="utf-8"))


def source_date_epoch() -> int:
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if not value:
        raise ReleaseError("SOURCE_DATE_EPOCH is not set: the bill of materials takes its time "
                           "from it (./scripts/release sets it to the commit's time)")
    try:
        return int(value)
    except ValueError:
        raise ReleaseError(f"SOURCE_DATE_EPOCH is {value!r}, not seconds since 1970") from None


# Reading it back, as JSON: what a distributor checks is the file as published.

def property_values(component: JsonObject, name: str) -> list[str]:
    return [str(p.get("value", "")) for p in component.get("properties", [])
            if p.get("name") == PROPERTY + name]


def property_value(component: JsonObject, name: str) -> str:
    values = property_values(component, name)
    return values[0] if values else ""


def expression(component: JsonObject) -> str:
    found = [entry.get("expression") for entry in component.get("licenses", [])]
    return str(found[0]) if len(found) == 1 and found[0] else ""


def references(component: JsonObject, kind: ExternalReferenceType) -> list[str]:
    return [str(r.get("url", "")) for r in component.get("externalReferences", [])
            if r.get("type") == kind.value]


def pedigree_patches(component: JsonObject) -> list[tuple[str, list[str]]]:
    """(where the patch is, the flaws it resolves) of each patch of a part's pedigree."""
    return [(str(p.get("diff", {}).get("url", "")),
             [str(issue.get("id", "")) for issue in p.get("resolves", [])])
            for p in component.get("pedigree", {}).get("patches", [])]


def read(path: str | Path) -> JsonObject:
    """The bill of materials as JSON, after a look at its outline."""
    bom = jsonfile.read(path, "the bill of materials", BOM_MADE_BY)
    where = f"the bill of materials {path}"
    jsonfile.field(bom, "components", list, where)
    jsonfile.field(bom, "dependencies", list, where)
    jsonfile.field(bom, "metadata", dict, where)
    for entry in bom["components"] + bom["dependencies"]:
        if not isinstance(entry, dict) or not (entry.get("bom-ref") or entry.get("ref")):
            raise ReleaseError(f"{where} holds a component or dependency without its "
                               "reference")
    return bom


def debian_source(component: JsonObject, kind: Kind) -> tuple[str, str]:
    """(source package, its version) of a part, from the purl of its Debian source
    package: its own, or, for a library bundled in Qt, Qt's."""
    ref = component.get("bom-ref", "")
    text = property_value(component, "bundled-in") if kind is Kind.BUNDLED \
        else str(component.get("purl", ""))
    if kind is Kind.PROGRAM or not text:
        return "", ""
    found = purl(text, ref)
    return found.name, found.version or ""


def release_of(bom: JsonObject, container_name: str) -> PartsList:
    """The parts list as the bill of materials has it, with the files of one container."""
    components: dict[str, JsonObject] = {c["bom-ref"]: c for c in bom["components"]}
    depends: dict[str, list[str]] = {d["ref"]: d.get("dependsOn", [])
                                     for d in bom["dependencies"]}
    container = components.get(f"release:{container_name}")
    if container is None:
        raise ReleaseError(f"the bill of materials does not list {container_name}")
    files: dict[str, Shipped] = {}
    holds: dict[str, tuple[str, ...]] = {}
    for entry in container.get("components", []):
        held = tuple(ref[len("part:"):] for ref in depends.get(entry.get("bom-ref", ""), []))
        files[entry.get("name", "")] = Shipped(entry.get("name", ""), held, expression(entry))
        holds[entry.get("name", "")] = tuple(unlisted(property_value(entry, "holds")))
    parts: dict[str, Part] = {}
    qt: QtBuild | None = None
    for ref, component in components.items():
        if not ref.startswith("part:"):
            continue
        part_id = ref[len("part:"):]
        if not any(part_id in shipped.parts for shipped in files.values()):
            continue
        try:
            kind = Kind(property_value(component, "kind"))
        except ValueError:
            raise ReleaseError(f"{ref} in the bill of materials has no kind") from None
        texts = [Text(path, files[path].licence if path in files else "", holds.get(path, ()))
                 for path in unlisted(property_value(component, "licence-texts"))]
        homepage = next(iter(references(component, ExternalReferenceType.WEBSITE)), "")
        sources = references(component, ExternalReferenceType.SOURCE_DISTRIBUTION)
        source, source_version = debian_source(component, kind)
        parts[part_id] = Part(
            part_id, kind, component.get("name", ""), component.get("version", ""),
            expression(component), component.get("supplier", {}).get("name", ""),
            property_value(component, "origin"), copyright=component.get("copyright", ""),
            homepage=homepage, offered=property_value(component, "offered"),
            note=property_value(component, "note"), source=source,
            source_version=source_version,
            compiled=unlisted(property_value(component, "compiled-from")),
            source_files=sources if kind in (Kind.LIBRARY, Kind.EMSCRIPTEN) else [], texts=texts)
        if kind is Kind.QT:
            series = unlisted(property_value(component, "patch-series"))
            own = {url[len(OWN_PATCHES):] for url, _ in pedigree_patches(component)
                   if url.startswith(OWN_PATCHES)}
            if set(series) != own:
                raise ReleaseError(f"{ref}: the patches of its series ({', '.join(series)}) are "
                                   f"not those of its pedigree ({', '.join(sorted(own))})")
            qt = QtBuild(component.get("version", ""), source_version, source, sources, series)
    if qt is None and not container_name.endswith("-web.zip"):
        raise ReleaseError("the bill of materials names no Qt")
    return PartsList(bom["metadata"].get("component", {}).get("version", ""), qt, parts,
                     files).check()
