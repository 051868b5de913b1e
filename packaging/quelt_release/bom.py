"""The release's bill of materials, CycloneDX 1.5 JSON.

It lists every release file with its SHA-256; every file that the Windows zip
and the Windows installer ship, with its SHA-256, the parts it holds and its
licence; each part with its version, supplier, licence and the identifiers
scanners match (CPE and purl); the Debian packages the .deb depends on; and,
under vulnerabilities, where every known flaw of the bundled parts stands.
The same inputs give the same bytes: its time is SOURCE_DATE_EPOCH and its
serial number is made from the files' hashes.
"""

import datetime
import json
import os
import subprocess
import uuid
from pathlib import Path

from .model import PROGRAM, PROGRAM_LICENCE, PROGRAM_SUPPLIER, ReleaseError, sha256
from .validate import CYCLONEDX_VERSION


def release_file(path, kind):
    if not Path(path).is_file():
        raise ReleaseError(f"the release file {path} is missing")
    return {"type": "file", "bom-ref": f"release:{Path(path).name}", "name": Path(path).name,
            "hashes": [{"alg": "SHA-256", "content": sha256(path)}],
            "properties": [{"name": "quelt:release-file", "value": kind}]}


def licences(expression):
    return [{"expression": expression}]


def debian_release(os_release=Path("/etc/os-release")):
    """The Debian release the .deb was built on and depends on packages of: debian-12."""
    fields = dict(line.split("=", 1) for line in os_release.read_text().splitlines() if "=" in line)
    name, version = fields.get("ID", "").strip('"'), fields.get("VERSION_ID", "").strip('"')
    if not name or not version:
        raise ReleaseError(f"{os_release} names no distribution and version")
    return f"{name}-{version}"


def part_component(part_id, part, triage):
    component = {"type": "application" if part_id == PROGRAM else "library",
                 "bom-ref": f"part:{part_id}", "name": part["name"],
                 "version": str(part["version"]), "supplier": {"name": part["supplier"]},
                 "licenses": licences(part["licence"])}
    if part.get("copyright"):
        component["copyright"] = part["copyright"]
    source = part.get("source")
    if source:
        deb = f"pkg:deb/debian/{source}@{part['source_version']}?arch=source"
        if part_id.startswith(f"{source}/"):
            # A library bundled in Qt comes in Qt's source package, not as one
            # of its own: it is matched by its own name and version.
            ids = triage.identifiers(part_id, part["version"], deb)
            if "purl" not in ids:
                raise ReleaseError(f"{part_id}: no purl among its identifiers")
            component["purl"] = ids["purl"]
            if ids.get("cpe"):
                component["cpe"] = ids["cpe"]
            component["properties"] = [{"name": "quelt:bundled-in", "value": deb}]
        else:
            component["purl"] = deb
            if part_id == "qt6-base":
                component["cpe"] = triage.identifiers(part_id, part["version"])["cpe"]
    return component


def deb_dependencies(deb, distro):
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True,
                             capture_output=True, text=True).stdout.strip()
    dependencies = []
    for group in filter(None, (item.strip() for item in depends.split(","))):
        # The first of alternatives is what a plain installation pulls in.
        first = group.split("|")[0].strip()
        name, _, constraint = first.partition(" ")
        component = {"type": "library", "bom-ref": f"deb-dependency:{name}", "name": name,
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


def bill_of_materials(listing, triage, version, zip_file, installer, deb, sources, epoch,
                      distro):
    components = []
    dependencies = []
    for part_id, part in listing["parts"].items():
        components.append(part_component(part_id, part, triage))
    # The zip and the installer ship the same folder; each lists it whole.
    for path, kind, prefix in ((zip_file, "Windows zip", "zip"),
                               (installer, "Windows installer", "installer")):
        container = release_file(path, kind)
        container["components"] = []
        for shipped, entry in listing["files"].items():
            ref = f"{prefix}:{shipped}"
            container["components"].append({
                "type": "file", "bom-ref": ref, "name": shipped,
                "hashes": [{"alg": "SHA-256", "content": entry["sha256"]}],
                "licenses": licences(entry["licence"])})
            dependencies.append({"ref": ref,
                                 "dependsOn": [f"part:{part_id}" for part_id in entry["parts"]]})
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
    for part_id in listing["parts"]:
        dependencies.append({"ref": f"part:{part_id}", "dependsOn": []})

    hashes = sorted(c["hashes"][0]["content"] for c in components if c.get("hashes"))
    serial = uuid.uuid5(uuid.NAMESPACE_URL, f"{PROGRAM}:{version}:" + ",".join(hashes))
    part_refs = {part_id: f"part:{part_id}" for part_id in listing["parts"]}
    return {
        "bomFormat": "CycloneDX",
        "specVersion": CYCLONEDX_VERSION,
        "serialNumber": f"urn:uuid:{serial}",
        "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
                         .strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {"type": "application", "bom-ref": PROGRAM, "name": PROGRAM,
                          "version": version, "supplier": {"name": PROGRAM_SUPPLIER},
                          "licenses": licences(PROGRAM_LICENCE)},
            "supplier": {"name": PROGRAM_SUPPLIER},
        },
        "components": components,
        "dependencies": [{"ref": PROGRAM, "dependsOn": sorted(
            c["bom-ref"] for c in components if c["bom-ref"].startswith("release:"))}]
                        + dependencies,
        "vulnerabilities": triage.vulnerabilities(part_refs),
    }


def run(args, triage):
    try:
        listing = json.loads(Path(args.parts).read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise ReleaseError(f"the parts list {args.parts} is missing: build the Windows "
                           "program first") from None
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    bom = bill_of_materials(listing, triage, args.version, args.zip, args.installer, args.deb,
                            args.source, epoch, debian_release())
    Path(args.output).write_text(json.dumps(bom, indent=1, ensure_ascii=False) + "\n",
                                 encoding="utf-8")
