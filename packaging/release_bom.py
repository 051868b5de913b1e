#!/usr/bin/env python3
"""Writes the release's bill of materials, CycloneDX 1.5 JSON.

It lists every release file with its SHA-256; every file that the Windows zip
and the Windows installer ship, with its SHA-256, the parts it holds and their
licences (from the parts list that the Windows build wrote beside its
notices); each part with its version, supplier and licence; and the Debian
packages the .deb depends on. The same inputs give the same bytes: its time is
SOURCE_DATE_EPOCH and its serial number is made from the files' hashes.

Usage: release_bom.py --parts FILE --version V --zip FILE --installer FILE
           --deb FILE --output FILE [--source FILE ...]
"""

import argparse
import datetime
import hashlib
import json
import os
import subprocess
import uuid
from pathlib import Path

PROGRAM = "quelt-pontszamitas"
SUPPLIER = "Quelt pontszámítás developers"


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def release_file(path, kind):
    return {"type": "file", "bom-ref": f"release:{Path(path).name}", "name": Path(path).name,
            "hashes": [{"alg": "SHA-256", "content": sha256(path)}],
            "properties": [{"name": "quelt:release-file", "value": kind}]}


def licences(expression):
    return [{"expression": expression}]


def part_component(part_id, part, version):
    component = {"type": "application" if part_id == PROGRAM else "library",
                 "bom-ref": f"part:{part_id}", "name": part["name"],
                 "version": str(part["version"]), "supplier": {"name": part["supplier"]},
                 "licenses": licences(part["licence"])}
    if part.get("copyright"):
        component["copyright"] = part["copyright"]
    source = part.get("source")
    if source:
        purl = f"pkg:deb/debian/{source}@{part['source_version']}?arch=source"
        # A library bundled in Qt comes in Qt's source package, not as one of its own.
        if part_id.startswith(f"{source}/"):
            component["properties"] = [{"name": "quelt:bundled-in", "value": purl}]
        else:
            component["purl"] = purl
    elif part_id == PROGRAM:
        component["version"] = version
    return component


def deb_dependencies(deb):
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True,
                             capture_output=True, text=True).stdout.strip()
    dependencies = []
    for group in filter(None, (item.strip() for item in depends.split(","))):
        # The first of alternatives is what a plain installation pulls in.
        first = group.split("|")[0].strip()
        name, _, constraint = first.partition(" ")
        component = {"type": "library", "bom-ref": f"deb-dependency:{name}", "name": name,
                     "supplier": {"name": "Debian"},
                     "purl": f"pkg:deb/debian/{name}?distro=debian-12"}
        if constraint:
            component["properties"] = [{"name": "quelt:version-constraint",
                                        "value": constraint.strip("()")}]
        if "|" in group:
            component.setdefault("properties", []).append(
                {"name": "quelt:alternatives", "value": group})
        dependencies.append(component)
    return dependencies


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("parts", "version", "zip", "installer", "deb", "output"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("--source", action="append", default=[])
    args = parser.parse_args()
    listing = json.loads(Path(args.parts).read_text(encoding="utf-8"))
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))

    components = []
    dependencies = []
    for part_id, part in listing["parts"].items():
        components.append(part_component(part_id, part, args.version))
    # The zip and the installer ship the same folder; each lists it whole.
    for path, kind in ((args.zip, "Windows zip"), (args.installer, "Windows installer")):
        container = release_file(path, kind)
        container["components"] = []
        prefix = "zip" if path == args.zip else "installer"
        for shipped, entry in listing["files"].items():
            held = [listing["parts"][part_id] for part_id in entry["parts"]]
            expression = " AND ".join(sorted({f"({p['licence']})" if " " in p["licence"]
                                              else p["licence"] for p in held}))
            ref = f"{prefix}:{shipped}"
            container["components"].append({
                "type": "file", "bom-ref": ref, "name": shipped,
                "hashes": [{"alg": "SHA-256", "content": entry["sha256"]}],
                "licenses": licences(expression)})
            dependencies.append({"ref": ref,
                                 "dependsOn": [f"part:{part_id}" for part_id in entry["parts"]]})
        components.append(container)
    deb = release_file(args.deb, "Debian package")
    deb_needs = deb_dependencies(args.deb)
    components.append(deb)
    components += deb_needs
    dependencies.append({"ref": deb["bom-ref"],
                         "dependsOn": [needed["bom-ref"] for needed in deb_needs]})
    for source in args.source:
        components.append(release_file(source, "corresponding source"))
    for needed in deb_needs:
        dependencies.append({"ref": needed["bom-ref"], "dependsOn": []})
    for part_id in listing["parts"]:
        dependencies.append({"ref": f"part:{part_id}", "dependsOn": []})

    hashes = sorted(c["hashes"][0]["content"] for c in components if c.get("hashes"))
    serial = uuid.uuid5(uuid.NAMESPACE_URL, f"{PROGRAM}:{args.version}:" + ",".join(hashes))
    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "serialNumber": f"urn:uuid:{serial}",
        "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
                         .strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {"type": "application", "bom-ref": PROGRAM, "name": PROGRAM,
                          "version": args.version, "supplier": {"name": SUPPLIER},
                          "licenses": licences("MIT")},
            "supplier": {"name": SUPPLIER},
        },
        "components": components,
        "dependencies": [{"ref": PROGRAM, "dependsOn": sorted(
            c["bom-ref"] for c in components if c["bom-ref"].startswith("release:"))}]
                        + dependencies,
    }
    Path(args.output).write_text(json.dumps(bom, indent=1, ensure_ascii=False) + "\n",
                                 encoding="utf-8")


if __name__ == "__main__":
    main()
