"""The release files, checked from outside as a distributor would.

- The zip and the installer (read with 7-Zip) hold the same files, and each
  of them is in the bill of materials with its SHA-256 and a licence; every
  shipped file belongs to a part there, and a licence text is declared under
  the licence it is the text of.
- Every .exe and .dll belongs to a part in the notices, and every licence
  text the notices name is shipped.
- The Qt source beside the release unpacks (its checksums hold) and is the
  Qt the bill of materials names, which the DLLs carry; every patch a
  resolved flaw names is in the program's source archive.
- SHA256SUMS covers every release file, and each sum holds.
"""

import json
import re
import shutil
import subprocess
import tarfile
import tempfile
from pathlib import Path

from .model import ReleaseError, sha256


def files_under(folder):
    return {p.relative_to(folder).as_posix(): p for p in folder.rglob("*") if p.is_file()}


def one(release, pattern):
    found = sorted(release.glob(pattern))
    if len(found) != 1:
        raise ReleaseError(f"{release} holds {len(found)} files named {pattern}, not one")
    return found[0]


def tool(name, package):
    if shutil.which(name) is None:
        raise ReleaseError(f"{name} is missing: install Debian's {package}")


def check_licence_texts(listed, failures):
    """A shipped licence text is declared under the licence it is."""
    for name, entry in listed.items():
        match = re.fullmatch(r"licenses/([A-Za-z0-9.+-]+)\.txt", name)
        if match and not match.group(1).startswith("qt6-base-") \
                and not match.group(1).endswith(".copyright") and "exception" not in match.group(1):
            declared = [l.get("expression") for l in entry.get("licenses", [])]
            if declared != [match.group(1)]:
                failures.append(f"{name} is declared under {declared}, not under "
                                f"{match.group(1)}, the licence it is the text of")


def check(release):
    release = Path(release).resolve()
    if not release.is_dir():
        raise ReleaseError(f"{release} is no folder of release files")
    tool("7z", "p7zip-full")
    tool("dpkg-source", "dpkg-dev")
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    zip_file = one(release, "*-windows-x64.zip")
    installer = one(release, "*-windows-x64-setup.exe")
    bom = json.loads(one(release, "*.cdx.json").read_text(encoding="utf-8"))
    components = {c["bom-ref"]: c for c in bom["components"]}
    depends = {d["ref"]: d.get("dependsOn", []) for d in bom["dependencies"]}

    with tempfile.TemporaryDirectory(prefix="release-check.") as scratch:
        work = Path(scratch)
        subprocess.run(["unzip", "-q", str(zip_file), "-d", str(work / "zip")], check=True)
        zipped_root = next((work / "zip").iterdir())
        zipped = files_under(zipped_root)
        subprocess.run(["7z", "x", "-y", f"-o{work / 'installer'}", str(installer)], check=True,
                       stdout=subprocess.DEVNULL)
        # NSIS's own: the helpers the installer unpacks for itself, and the
        # uninstaller it writes.
        installed = {name: path for name, path in files_under(work / "installer").items()
                     if not name.startswith("$") and name != "Uninstall.exe"}
        expect(set(zipped) == set(installed), "the zip and the installer hold other files: "
               f"{sorted(set(zipped) ^ set(installed))}")

        notices = (zipped_root / "THIRD-PARTY-NOTICES.txt").read_text(encoding="utf-8")
        in_notices = set()
        for line in notices.splitlines():
            if line.startswith("In:"):
                in_notices.update(name.strip() for name in line[3:].split(","))
            if line.startswith("Texts:"):
                for text in line[6:].split(","):
                    expect((zipped_root / text.strip()).is_file(),
                           f"the notices name {text.strip()}, which is not shipped")

        for prefix, container_file, files in (("zip", zip_file, zipped),
                                              ("installer", installer, installed)):
            container = components.get(f"release:{container_file.name}", {})
            listed = {c["name"]: c for c in container.get("components", [])}
            expect(set(listed) == set(files), f"{prefix}: the bill of materials lists other "
                   f"files: {sorted(set(listed) ^ set(files))}")
            check_licence_texts(listed, failures)
            for name, path in files.items():
                entry = listed.get(name)
                if entry is None:
                    continue
                expect(entry["hashes"][0]["content"] == sha256(path),
                       f"{prefix}: {name} has another SHA-256 than the bill of materials says")
                expect(entry.get("licenses"), f"{prefix}: {name} has no licence")
                parts = depends.get(entry["bom-ref"], [])
                expect(parts and all(p in components for p in parts),
                       f"{prefix}: {name} belongs to no part in the bill of materials")
                if name.endswith((".exe", ".dll")):
                    expect(name in in_notices, f"{name} is in no part of the notices")

        qt = components.get("part:qt6-base")
        expect(qt is not None, "the bill of materials names no Qt")
        dsc = one(release, "qt6-base_*.dsc")
        debian_version = dsc.name[len("qt6-base_"):-len(".dsc")]
        if qt:
            expect(qt.get("purl", "").startswith(f"pkg:deb/debian/qt6-base@{debian_version}?"),
                   f"the bill of materials names another Qt source than {dsc.name}")
            core = zipped_root / "Qt6Core.dll"
            expect(f"{qt['version']}.0".encode("utf-16-le") in core.read_bytes(),
                   f"Qt6Core.dll does not carry the version {qt['version']} the bill of "
                   "materials names")
        unpacked = work / "qt-source"
        result = subprocess.run(["dpkg-source", "-x", str(dsc), str(unpacked)],
                                capture_output=True, text=True)
        expect(result.returncode == 0, f"the Qt source does not unpack: {result.stderr[-500:]}")
        changelog = unpacked / "debian" / "changelog"
        if changelog.is_file():
            first = changelog.read_text(encoding="utf-8").splitlines()[0]
            expect(f"({debian_version})" in first,
                   f"the unpacked Qt source is of another version: {first}")

        with tarfile.open(one(release, "*-source.tar.gz")) as source:
            shipped_patches = {Path(n).name for n in source.getnames()
                               if "/patches/qt6-base/" in n}
        for vulnerability in bom.get("vulnerabilities", []):
            analysis = vulnerability.get("analysis", {})
            expect(analysis.get("state") in ("resolved", "not_affected", "in_triage",
                                             "exploitable"),
                   f"{vulnerability['id']}: no state")
            named = re.search(r"patches/qt6-base/(\S+?\.patch)", analysis.get("detail", ""))
            if analysis.get("state") == "resolved" and named:
                expect(named.group(1) in shipped_patches,
                       f"{vulnerability['id']}: its patch {named.group(1)} is not in the "
                       "program's source archive")

    sums_file = release / "SHA256SUMS"
    if not sums_file.is_file():
        raise ReleaseError(f"{sums_file} is missing")
    named = {line.split("  ", 1)[1] for line in sums_file.read_text(encoding="utf-8")
             .splitlines() if line}
    others = {p.name for p in release.iterdir() if p.name != "SHA256SUMS"}
    expect(named == others, f"SHA256SUMS covers other files: {sorted(named ^ others)}")
    expect(subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"],
                          cwd=release).returncode == 0, "a sum in SHA256SUMS does not hold")
    return failures, len(zipped)
