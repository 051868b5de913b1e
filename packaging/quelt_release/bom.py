"""The release's bill of materials, CycloneDX 1.5 JSON: written from the parts
list, and read back into it.

It lists every release file with its SHA-256; every file that the Windows zip
and the Windows installer ship, with its SHA-256 (read from the zip), the
parts it holds and its licence; each part with its version, supplier,
licence, origin, licence texts and the identifiers scanners match (CPE and
purl); the Debian packages the .deb depends on; and, under vulnerabilities,
where every known flaw of the bundled parts stands. The same inputs give the
same bytes: its time is SOURCE_DATE_EPOCH and its serial number is made from
the files' hashes. The parts list can be read back from it whole, so that
the notices can be checked against it.
"""

import datetime
import os
import subprocess
import uuid
import zipfile
from collections.abc import Sequence
from pathlib import Path

from . import jsonfile
from .errors import ReleaseError
from .jsonfile import JsonObject
from .model import (PROGRAM, PROGRAM_LICENCE, PROGRAM_SUPPLIER, Kind, Part, PartsList, QtBuild,
                    Shipped, Text, sha256, sha256_of)
from .triage import Analysis, Flaw, Triage, advisory_source
from .validate import CYCLONEDX_VERSION

PROPERTY = "quelt:"
BOM_MADE_BY = "./scripts/release"


def release_file(path: str | Path, kind: str) -> JsonObject:
    if not Path(path).is_file():
        raise ReleaseError(f"the release file {path} is missing")
    return {"type": "file", "bom-ref": f"release:{Path(path).name}", "name": Path(path).name,
            "hashes": [{"alg": "SHA-256", "content": sha256(path)}],
            "properties": [{"name": "quelt:release-file", "value": kind}]}


def licences(expression: str) -> list[dict[str, str]]:
    return [{"expression": expression}]


def properties(*pairs: tuple[str, str]) -> list[dict[str, str]]:
    return [{"name": PROPERTY + name, "value": value} for name, value in pairs if value]


def debian_release(os_release: Path = Path("/etc/os-release")) -> str:
    """The Debian release the .deb was built on and depends on packages of: debian-12."""
    fields = dict(line.split("=", 1) for line in os_release.read_text().splitlines() if "=" in line)
    name, version = fields.get("ID", "").strip('"'), fields.get("VERSION_ID", "").strip('"')
    if not name or not version:
        raise ReleaseError(f"{os_release} names no distribution and version")
    return f"{name}-{version}"


# The Windows files are built from Debian 13's packages, source and binary.
WINDOWS_DISTRO = "debian-13"


def source_purl(part: Part) -> str:
    """The part's Debian source package, as scanners that read Debian's security data match it."""
    return (f"pkg:deb/debian/{part.source}@{part.source_version}"
            f"?arch=source&distro={WINDOWS_DISTRO}")


def part_component(part: Part, release: PartsList, triage: Triage) -> JsonObject:
    component: JsonObject = {"type": "application" if part.kind is Kind.PROGRAM else "library",
                 "bom-ref": f"part:{part.id}", "name": part.name, "version": part.version,
                 "supplier": {"name": part.supplier}, "licenses": licences(part.licence)}
    if part.copyright:
        component["copyright"] = part.copyright
    facts = [("kind", part.kind.value), ("origin", part.origin), ("offered", part.offered),
             ("note", part.note), ("source-package", part.source),
             ("source-version", part.source_version)]
    facts += [("licence-text", text.path) for text in part.texts]
    if part.kind is Kind.BUNDLED:
        # A library bundled in Qt comes in Qt's source package, not as one of
        # its own: it is matched by its own name and version.
        ids = triage.identifiers(part.id, part.version, source_purl(part))
        if "purl" not in ids:
            raise ReleaseError(f"{part.id}: no purl among its identifiers")
        component["purl"] = ids["purl"]
        if ids.get("cpe"):
            component["cpe"] = ids["cpe"]
        facts.append(("bundled-in", source_purl(part)))
    elif part.kind is not Kind.PROGRAM:
        component["purl"] = source_purl(part)
        cpe = triage.data.identifiers.get(part.id, {}).get("cpe")
        if part.kind in (Kind.QT, Kind.LIBRARY) or cpe:
            component["cpe"] = triage.identifiers(part.id, part.version)["cpe"]
    if part.kind is Kind.QT:
        facts += [("patch", name) for name in release.qt.patches]
        facts += [("source-file", name) for name in release.qt.source_files]
    if part.kind is Kind.LIBRARY:
        facts += [("source-file", name) for name in part.source_files]
    if part.homepage:
        component["externalReferences"] = [{"type": "website", "url": part.homepage}]
    component["properties"] = properties(*facts)
    return component


def deb_dependencies(deb: str | Path, distro: str) -> list[JsonObject]:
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
        component: JsonObject = {"type": "library", "bom-ref": f"deb-dependency:{name}",
                                 "name": name,
                     "supplier": {"name": "Debian"},
                     "purl": f"pkg:deb/debian/{name}?distro={distro}"}
        if constraint:
            component["properties"] = [{"name": "quelt:version-constraint",
                                        "value": constraint.strip("()")}]
        if "|" in group:
            component.setdefault("properties", []).append(
                {"name": "quelt:alternatives", "value": group})
        dependencies.append(component)
    return dependencies


def zip_hashes(zip_file: str | Path) -> dict[str, str]:
    """The SHA-256 of each file the zip holds, by its path inside the program's folder."""
    try:
        with zipfile.ZipFile(zip_file) as archive:
            return {name.split("/", 1)[1]: sha256_of(archive.read(name))
                    for name in archive.namelist() if not name.endswith("/") and "/" in name}
    except (zipfile.BadZipFile, OSError) as error:
        raise ReleaseError(f"{zip_file} is no zip that can be read: {error}") from None


def vulnerability(flaw: Flaw, analysis: Analysis, part_ref: str) -> JsonObject:
    entry: JsonObject = {"state": analysis.state.value}
    if analysis.justification:
        entry["justification"] = analysis.justification.value
    if analysis.state.value == "resolved":
        entry["response"] = ["update"]
    entry["detail"] = analysis.detail
    return {
        "bom-ref": f"vulnerability:{flaw.id}:{flaw.part}",
        "id": flaw.id,
        "source": advisory_source(flaw.id),
        "analysis": entry,
        "affects": [{"ref": part_ref}],
        "properties": [{"name": "quelt:listed-from", "value": flaw.source}]
                      + properties(("patch", analysis.patch),
                                   *(("debian-patch", name)
                                     for name in analysis.debian_patch)),
    }


def vulnerabilities(release: PartsList, triage: Triage) -> list[JsonObject]:
    result = []
    for flaw in sorted(triage.data.flaws, key=lambda f: (f.part, f.id)):
        if flaw.part not in release.parts:
            raise ReleaseError(f"{flaw.id}: its part {flaw.part} is not in the release")
        result.append(vulnerability(flaw, triage.analysis(flaw), f"part:{flaw.part}"))
    return result


def bill_of_materials(release: PartsList, triage: Triage, zip_file: str | Path,
                      installer: str | Path, deb: str | Path, sources: Sequence[str | Path],
                      epoch: int, distro: str) -> JsonObject:
    components = [part_component(part, release, triage) for part in release.parts.values()]
    dependencies: list[JsonObject] = []
    hashes = zip_hashes(zip_file)
    texts = release.texts()
    if set(hashes) != set(release.files):
        raise ReleaseError(f"{Path(zip_file).name} holds other files than the parts list: "
                           f"{', '.join(sorted(set(hashes) ^ set(release.files)))}")
    # The zip and the installer ship the same folder; each lists it whole.
    for path, kind, prefix in ((zip_file, "Windows zip", "zip"),
                               (installer, "Windows installer", "installer")):
        container = release_file(path, kind)
        container["components"] = []
        for shipped in release.files.values():
            ref = f"{prefix}:{shipped.path}"
            entry: JsonObject = {"type": "file", "bom-ref": ref, "name": shipped.path,
                     "hashes": [{"alg": "SHA-256", "content": hashes[shipped.path]}],
                     "licenses": licences(shipped.licence)}
            if shipped.path in texts:
                entry["properties"] = properties(*(("holds", name)
                                                   for name in texts[shipped.path].holds))
            container["components"].append(entry)
            dependencies.append({"ref": ref,
                                 "dependsOn": [f"part:{part_id}" for part_id in shipped.parts]})
        components.append(container)
    deb_component = release_file(deb, "Debian package")
    deb_needs = deb_dependencies(deb, distro)
    components.append(deb_component)
    components += deb_needs
    dependencies.append({"ref": deb_component["bom-ref"],
                         "dependsOn": [needed["bom-ref"] for needed in deb_needs]})
    for source in sources:
        components.append(release_file(source, "corresponding source"))
    for needed in deb_needs:
        dependencies.append({"ref": needed["bom-ref"], "dependsOn": []})
    for part_id in release.parts:
        dependencies.append({"ref": f"part:{part_id}", "dependsOn": []})

    serial = uuid.uuid5(uuid.NAMESPACE_URL, f"{PROGRAM}:{release.program_version}:" + ",".join(
        sorted(c["hashes"][0]["content"] for c in components if c.get("hashes"))))
    return {
        "bomFormat": "CycloneDX",
        "specVersion": CYCLONEDX_VERSION,
        "serialNumber": f"urn:uuid:{serial}",
        "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
                         .strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {"type": "application", "bom-ref": PROGRAM, "name": PROGRAM,
                          "version": release.program_version,
                          "supplier": {"name": PROGRAM_SUPPLIER},
                          "licenses": licences(PROGRAM_LICENCE)},
            "supplier": {"name": PROGRAM_SUPPLIER},
        },
        "components": components,
        "dependencies": [{"ref": PROGRAM, "dependsOn": sorted(
            c["bom-ref"] for c in components if c["bom-ref"].startswith("release:"))}]
                        + dependencies,
        "vulnerabilities": vulnerabilities(release, triage),
    }


def source_date_epoch() -> int:
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if not value:
        raise ReleaseError("SOURCE_DATE_EPOCH is not set: the bill of materials takes its time "
                           "from it (./scripts/release sets it to the commit's time)")
    try:
        return int(value)
    except ValueError:
        raise ReleaseError(f"SOURCE_DATE_EPOCH is {value!r}, not seconds since 1970") from None


# Reading it back.

def property_values(component: JsonObject, name: str) -> list[str]:
    return [str(p.get("value", "")) for p in component.get("properties", [])
            if p.get("name") == PROPERTY + name]


def property_value(component: JsonObject, name: str) -> str:
    values = property_values(component, name)
    return values[0] if values else ""


def expression(component: JsonObject) -> str:
    found = [entry.get("expression") for entry in component.get("licenses", [])]
    return str(found[0]) if len(found) == 1 and found[0] else ""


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
        holds[entry.get("name", "")] = tuple(property_values(entry, "holds"))
    parts: dict[str, Part] = {}
    qt: QtBuild | None = None
    for ref, component in components.items():
        if not ref.startswith("part:"):
            continue
        part_id = ref[len("part:"):]
        try:
            kind = Kind(property_value(component, "kind"))
        except ValueError:
            raise ReleaseError(f"{ref} in the bill of materials has no kind") from None
        texts = [Text(path, files[path].licence if path in files else "", holds.get(path, ()))
                 for path in property_values(component, "licence-text")]
        homepage = next((r.get("url", "") for r in component.get("externalReferences", [])
                         if r.get("type") == "website"), "")
        parts[part_id] = Part(
            part_id, kind, component.get("name", ""), component.get("version", ""),
            expression(component), component.get("supplier", {}).get("name", ""),
            property_value(component, "origin"), copyright=component.get("copyright", ""),
            homepage=homepage, offered=property_value(component, "offered"),
            note=property_value(component, "note"),
            source=property_value(component, "source-package"),
            source_version=property_value(component, "source-version"),
            source_files=(property_values(component, "source-file")
                          if kind is Kind.LIBRARY else []), texts=texts)
        if kind is Kind.QT:
            qt = QtBuild(component.get("version", ""), property_value(component,
                                                                       "source-version"),
                         property_value(component, "source-package"),
                         property_values(component, "source-file"),
                         property_values(component, "patch"))
    if qt is None:
        raise ReleaseError("the bill of materials names no Qt")
    return PartsList(bom["metadata"].get("component", {}).get("version", ""), qt, parts,
                     files).check()

