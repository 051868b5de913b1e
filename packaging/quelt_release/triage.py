"""Where each known flaw of the bundled parts stands, from one data file.

packaging/vulnerabilities.json lists, for every part the Windows files
bundle, its identifiers (CPE and purl, as scanners match them) and every
published flaw of it at its version, each with where it was found and one
of:
  "patch": NAME              resolved by our patch NAME, which must be in the
                             series the Qt build applied and name the CVE
  "debian_patch": NAME       resolved by Debian's patch NAME, which must be
                             in the series of the Debian source built
  "code": [PATH, ...]        not affected, the code not present: none of the
                             Qt source paths may be in any shipped binary's
                             record of what it was compiled from
  "feature": NAME            not affected, the code not present: the Qt
                             feature must be switched off in the record
  "absent": {"file": PATH, "name": NAME}
                             not affected, the code not present: the file,
                             as compiled, must not hold the flawed function
                             NAME (a function later versions added)
  "not_in_execute_path": WHY not affected, the code not reached: one line
  "in_triage": WHY           not settled yet: one line
A claim the record does not bear out fails, with a one-line message.
"""

import io
import json
import lzma
import tarfile
from pathlib import Path

from .model import ReleaseError, patch_cves

DATA = Path(__file__).resolve().parent.parent / "vulnerabilities.json"

WAYS = ("patch", "debian_patch", "code", "feature", "absent", "not_in_execute_path",
        "in_triage")


def load(path=DATA):
    try:
        data = json.loads(Path(path).read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise ReleaseError(f"{path} is missing") from None
    except json.JSONDecodeError as error:
        raise ReleaseError(f"{path} is no valid JSON: {error}") from None
    for entry in data["vulnerabilities"]:
        ways = [way for way in WAYS if way in entry]
        if len(ways) != 1 or not entry.get("source") or not entry.get("part"):
            raise ReleaseError(f"{path}: {entry.get('id', '?')} needs a part, a source and one "
                               f"of {', '.join(WAYS)}")
    return data


def debian_series(record):
    """The patch names of the Debian source package's series file."""
    archives = [name for name in record.source_files if ".debian.tar." in name]
    if len(archives) != 1:
        raise ReleaseError("the Qt record holds no single Debian archive (.debian.tar.*)")
    raw = (record.root / "source" / archives[0]).read_bytes()
    if archives[0].endswith(".xz"):
        raw = lzma.decompress(raw)
    with tarfile.open(fileobj=io.BytesIO(raw)) as archive:
        series = archive.extractfile("debian/patches/series").read().decode()
    return {line.split("#")[0].strip() for line in series.splitlines()} - {""}


def advisory_source(flaw):
    """Where a flaw is published: the NVD for a CVE, GitHub for an advisory of its own."""
    if flaw.startswith("GHSA-"):
        return {"name": "GitHub", "url": f"https://github.com/advisories/{flaw}"}
    return {"name": "NVD", "url": f"https://nvd.nist.gov/vuln/detail/{flaw}"}


class Triage:
    """The analysis of every listed flaw, checked against the Qt record."""

    def __init__(self, data, record):
        self.data = data
        self.record = record
        self._debian_series = None

    def analysis(self, entry):
        cve = entry["id"]
        if "patch" in entry:
            patches = self.record.patches()
            name = entry["patch"]
            if name not in patches:
                raise ReleaseError(f"{cve}: its patch {name} is not among those the Qt build "
                                   "applied")
            if cve not in patch_cves(patches[name]):
                raise ReleaseError(f"{cve}: the header of {name} does not name it")
            return {"state": "resolved", "response": ["update"],
                    "detail": f"Fixed by patches/qt6-base/{name} of the program's source, "
                              "which the Qt for Windows build applies."}
        if "debian_patch" in entry:
            if self._debian_series is None:
                self._debian_series = debian_series(self.record)
            if entry["debian_patch"] not in self._debian_series:
                raise ReleaseError(f"{cve}: Debian's patch {entry['debian_patch']} is not in the "
                                   f"series of {self.record.dsc}")
            return {"state": "resolved", "response": ["update"],
                    "detail": f"Fixed by debian/patches/{entry['debian_patch']} of Debian's "
                              f"{self.record.source_package} {self.record.debian_version}, "
                              "which the Qt for Windows is built from."}
        if "code" in entry:
            present = [found for found in map(self.record.compiled_into, entry["code"]) if found]
            if present:
                raise ReleaseError(f"{cve}: said to be in code not shipped, but it is: "
                                   f"{', '.join(present)}")
            return {"state": "not_affected", "justification": "code_not_present",
                    "detail": f"{', '.join(entry['code'])}: compiled into no shipped binary, "
                              "as the build's record of their sources shows."}
        if "feature" in entry:
            if self.record.feature(entry["feature"]) is not False:
                raise ReleaseError(f"{cve}: said to be in the Qt feature {entry['feature']}, "
                                   "which the Qt for Windows build does not switch off")
            return {"state": "not_affected", "justification": "code_not_present",
                    "detail": f"The Qt for Windows is built without the feature "
                              f"{entry['feature']} (-no-feature-{entry['feature']})."}
        if "absent" in entry:
            path, name = entry["absent"]["file"], entry["absent"]["name"]
            if self.record.holds(path, name):
                raise ReleaseError(f"{cve}: said to be in {name}, which is not in {path}, "
                                   "but the file as compiled has it")
            return {"state": "not_affected", "justification": "code_not_present",
                    "detail": f"{name} is not in {path} as the Qt for Windows compiles it: "
                              "the flawed code came in a later version."}
        if "not_in_execute_path" in entry:
            return {"state": "not_affected", "justification": "code_not_reachable",
                    "detail": entry["not_in_execute_path"]}
        return {"state": "in_triage", "detail": entry["in_triage"]}

    def vulnerabilities(self, part_refs):
        """CycloneDX vulnerabilities for the parts the release holds (part id -> bom-ref)."""
        result = []
        for entry in sorted(self.data["vulnerabilities"], key=lambda e: (e["part"], e["id"])):
            if entry["part"] not in part_refs:
                raise ReleaseError(f"{entry['id']}: its part {entry['part']} is not in the "
                                   "release")
            result.append({
                "bom-ref": f"vulnerability:{entry['id']}:{entry['part']}",
                "id": entry["id"],
                "source": advisory_source(entry["id"]),
                "analysis": self.analysis(entry),
                "affects": [{"ref": part_refs[entry["part"]]}],
                "properties": [{"name": "quelt:listed-from", "value": entry["source"]}],
            })
        return result

    def identifiers(self, part_id, version, qt_source=""):
        """The CPE and purl of a bundled part at its version, with QT_SOURCE the purl of
        the Qt source it comes in; fails for a part without."""
        ids = self.data["identifiers"].get(part_id)
        if ids is None:
            raise ReleaseError(f"{part_id}: no CPE or purl in {DATA.name}; add the part's "
                               "identifiers as the NVD and purl write them")
        return {key: value.replace("{version}", str(version)).replace("{qt_source}", qt_source)
                for key, value in ids.items()}


def report(data, record):
    """One line a flaw: its part, where it stands, why."""
    triage = Triage(data, record)
    lines = []
    for entry in sorted(data["vulnerabilities"], key=lambda e: (e["part"], e["id"])):
        analysis = triage.analysis(entry)
        state = analysis["state"] + (f" ({analysis['justification']})"
                                     if "justification" in analysis else "")
        lines.append(f"{entry['id']:16} {entry['part']:22} {state}: {analysis['detail']}")
    return "\n".join(lines)
