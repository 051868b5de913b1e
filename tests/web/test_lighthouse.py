"""Lighthouse's mobile profile on the page, in Debian's Chromium: accessibility
and best practices in full, performance at 95 at least (where the first run
falls short, the median of three, the other two with the CPU slowdown fitted
to the machine), for the start-up address and for a link."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from typing import Any

from engines import CHROMIUM, chromium_arguments
from page_fixture import ENGINE, NPM_DIR, PageServer

LIGHTHOUSE = NPM_DIR / "lighthouse" / "cli" / "index.js"
MINIMUM = {"accessibility": 1.0, "best-practices": 1.0, "performance": 0.95}


def fitted_slowdown(benchmark_index: float) -> float:
    """Lighthouse's CPU slowdown for a machine of BENCHMARK_INDEX: its default of
    4 takes a high-end desktop (an index of 1500 to 2000) to a mid-tier phone;
    a machine found slower (a busy one) is slowed less, to the same phone."""
    return max(1.0, min(4.0, 4.0 * benchmark_index / 1750))


@unittest.skipUnless(ENGINE == "chromium", "Lighthouse audits in Chromium alone")
class LighthouseTest(unittest.TestCase):
    def audit(self, url: str, folder: Path, slowdown: float = 4.0) -> dict[str, Any]:
        report = folder / "report.json"
        flags = " ".join(argument for argument in chromium_arguments("hu-HU", str(folder / "p"))
                         if not argument.startswith("--user-data-dir"))
        subprocess.run(
            ["node", str(LIGHTHOUSE), url, "--output=json", f"--output-path={report}",
             f"--only-categories={','.join(MINIMUM)}", f"--chrome-flags={flags}", "--quiet",
             f"--throttling.cpuSlowdownMultiplier={slowdown:.2f}"],
            check=True, env={**os.environ, "CHROME_PATH": CHROMIUM}, timeout=240)
        result: dict[str, Any] = json.loads(report.read_text(encoding="utf-8"))
        return result

    def test_mobile_profile(self) -> None:
        if not LIGHTHOUSE.is_file():
            self.fail(f"Lighthouse is not installed in {NPM_DIR} (no npm registry?): "
                      "the page's scores cannot be measured")
        # Lighthouse empties the cache itself; a page its server marks
        # "no-store" could not be kept for the back button, which it scores.
        server = PageServer(cold=False)
        try:
            for address in ["", "#varak=-3&nehezseg=1&ellensegek=0&gral=1"]:
                with self.subTest(address=address), tempfile.TemporaryDirectory() as folder:
                    result = self.audit(server.url + address, Path(folder))
                    self.assertEqual(result["configSettings"]["formFactor"], "mobile")
                    scores = {name: result["categories"][name]["score"] for name in MINIMUM}
                    if (scores["performance"] or 0) < MINIMUM["performance"]:
                        # The performance score is timed and varies from run to run on a
                        # shared machine; Lighthouse's own remedy is the median of several,
                        # its CPU slowdown fitted to how fast this machine was found.
                        slowdown = fitted_slowdown(result["environment"]["benchmarkIndex"])
                        runs = [scores["performance"] or 0] + [
                            self.audit(server.url + address, Path(folder), slowdown)
                            ["categories"]["performance"]["score"] or 0 for _ in range(2)]
                        scores["performance"] = statistics.median(runs)
                        print(f"performance below {MINIMUM['performance']} once: runs {runs}, "
                              f"the last two at a CPU slowdown of {slowdown:.2f}",
                              file=sys.stderr)
                    failed = {name: score for name, score in scores.items()
                              if score is None or score < MINIMUM[name]}
                    # What cost the points, for whoever reads the failure.
                    audits = sorted(
                        audit_id for audit_id, audit in result["audits"].items()
                        if audit.get("score") is not None and audit["score"] < 1
                        and audit.get("scoreDisplayMode") in ("binary", "numeric"))
                    details = {audit_id: result["audits"][audit_id].get("displayValue")
                               or result["audits"][audit_id].get("details", {}).get("items")
                               for audit_id in audits}
                    self.assertEqual(failed, {}, f"scores {scores}; audits below full: {details}")
        finally:
            server.close()


if __name__ == "__main__":
    unittest.main()
