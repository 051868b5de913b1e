#!/usr/bin/env python3
"""Checks the release files as a distributor would, from outside.

Usage: check_release_files.py RELEASE-FILES-FOLDER

- The zip and the installer (read with 7-Zip) hold the same files, and each
  of them is in the bill of materials with its SHA-256.
- Every .exe and .dll belongs to at least one part, in the bill of materials
  and in the notices, and every licence text the notices name is shipped.
- The Qt source beside the release unpacks (its checksums hold), and is the
  Qt version the DLLs carry.
- SHA256SUMS covers every release file, and each sum holds.
Prints what failed and exits 1, or says that all held.
"""

import hashlib
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def files_under(folder):
    return {p.relative_to(folder).as_posix(): p for p in folder.rglob("*") if p.is_file()}


def main():
    release = Path(sys.argv[1]).resolve()
    zip_file = next(release.glob("*-windows-x64.zip"))
    installer = next(release.glob("*-windows-x64-setup.exe"))
    bom = json.loads(next(release.glob("*.cdx.json")).read_text(encoding="utf-8"))
    components = {c["bom-ref"]: c for c in bom["components"]}
    depends = {d["ref"]: d.get("dependsOn", []) for d in bom["dependencies"]}
    work = Path(tempfile.mkdtemp(prefix="release-check."))

    subprocess.run(["unzip", "-q", str(zip_file), "-d", str(work / "zip")], check=True)
    zipped_root = next((work / "zip").iterdir())
    zipped = files_under(zipped_root)
    subprocess.run(["7z", "x", "-y", f"-o{work / 'installer'}", str(installer)], check=True,
                   stdout=subprocess.DEVNULL)
    # NSIS's own: the helpers the installer unpacks for itself, and the
    # uninstaller it writes.
    installed = {name: path for name, path in files_under(work / "installer").items()
                 if not name.startswith("$") and name != "Uninstall.exe"}
    check(set(zipped) == set(installed),
          f"the zip and the installer hold other files: {sorted(set(zipped) ^ set(installed))}")

    notices = (zipped_root / "THIRD-PARTY-NOTICES.txt").read_text(encoding="utf-8")
    shipped_in_notices = set()
    for line in notices.splitlines():
        if line.startswith("In:"):
            shipped_in_notices.update(name.strip() for name in line[3:].split(","))
        if line.startswith("Texts:"):
            for text in line[6:].split(","):
                check((zipped_root / text.strip()).is_file(),
                      f"the notices name {text.strip()}, which is not shipped")

    for prefix, files in (("zip", zipped), ("installer", installed)):
        container = components.get(f"release:{(zip_file if prefix == 'zip' else installer).name}")
        listed = {c["name"]: c for c in (container or {}).get("components", [])}
        check(set(listed) == set(files),
              f"{prefix}: the bill of materials lists other files: "
              f"{sorted(set(listed) ^ set(files))}")
        for name, path in files.items():
            entry = listed.get(name)
            if entry is None:
                continue
            check(entry["hashes"][0]["content"] == sha256(path),
                  f"{prefix}: {name} has another SHA-256 than the bill of materials says")
            if name.endswith((".exe", ".dll")):
                parts = depends.get(entry["bom-ref"], [])
                check(parts and all(p in components for p in parts),
                      f"{prefix}: {name} belongs to no part in the bill of materials")
                check(all(components[p].get("licenses") for p in parts if p in components),
                      f"{prefix}: a part of {name} has no licence in the bill of materials")
                check(name in shipped_in_notices, f"{name} is in no part of the notices")

    dsc = next(release.glob("qt6-base_*.dsc"))
    version = dsc.name[len("qt6-base_"):-len(".dsc")]
    upstream = version.split("+")[0]
    unpacked = work / "qt-source"
    result = subprocess.run(["dpkg-source", "-x", str(dsc), str(unpacked)],
                            capture_output=True, text=True)
    check(result.returncode == 0, f"the Qt source does not unpack: {result.stderr[-500:]}")
    check(f"qt6-base {version}" in notices, f"the notices name another Qt source than {version}")
    core = zipped_root / "Qt6Core.dll"
    check(f"{upstream}.0".encode("utf-16-le") in core.read_bytes(),
          f"Qt6Core.dll does not carry the version {upstream} of the Qt source")
    changelog = unpacked / "debian" / "changelog"
    if changelog.is_file():
        first = changelog.read_text(encoding="utf-8").splitlines()[0]
        check(re.search(rf"\({re.escape(version)}\)", first) is not None,
              f"the unpacked Qt source is of another version: {first}")

    sums = (release / "SHA256SUMS").read_text(encoding="utf-8").split("\n")
    named = {line.split("  ", 1)[1] for line in sums if line}
    others = {p.name for p in release.iterdir() if p.name != "SHA256SUMS"}
    check(named == others, f"SHA256SUMS covers other files: {sorted(named ^ others)}")
    check(subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=release).returncode == 0,
          "a sum in SHA256SUMS does not hold")

    subprocess.run(["rm", "-rf", str(work)], check=True)
    if failures:
        print("\n".join(f"release files: {failure}" for failure in failures), file=sys.stderr)
        sys.exit(1)
    print(f"release files: {len(zipped)} files in the zip and the installer, each in the bill of "
          "materials and the notices; the Qt source unpacks and matches; SHA256SUMS holds")


if __name__ == "__main__":
    main()
