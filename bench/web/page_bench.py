"""The web page's cold loads in Debian's headless Chromium, from a server on
this machine with the cache off: the time from navigation to the frame that
shows the table's first row, for the start-up address and for a link with
other inputs, beside a static page with the same table written out (the
page without its scripts), loaded alternately in one run; and the
gzip-compressed size of everything the page loads.

    python3 bench/web/page_bench.py WEB_DIR [RUNS]

Prints "name value" lines for ./scripts/bench.
"""

import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile
from pathlib import Path
from typing import cast
from urllib.parse import urlparse

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))

LINK = "#varak=-3&nehezseg=1&ellensegek=0&gral=1"

# The time the first row's text was painted, relative to the navigation.
FIRST_ROW_PAINTED = """const done = arguments[0];
new PerformanceObserver((list) => {
    const entry = list.getEntries().find((e) => e.identifier === 'first-row');
    if (entry) done(entry.renderTime || entry.loadTime);
}).observe({type: 'element', buffered: true});"""


def static_page(page: str) -> str:
    """The page with its table as written and no script: what a page that
    computes nothing would cost."""
    page = re.sub(r"<script[^>]*>.*?</script>\n?", "", page, flags=re.S)
    page = re.sub(r'<link rel="modulepreload"[^>]*>\n?', "", page)
    return re.sub(r"<noscript>.*?</noscript>\n?", "", page, flags=re.S)


def main(arguments: list[str]) -> None:
    web = Path(arguments[0])
    runs = int(arguments[1]) if len(arguments) > 1 else 11
    with tempfile.TemporaryDirectory(dir=web.parent) as folder:
        served = Path(folder) / "web"
        shutil.copytree(web, served)
        page = (served / "index.html").read_text(encoding="utf-8")
        (served / "static.html").write_text(static_page(page), encoding="utf-8")
        os.environ["QUELT_WEB_DIR"] = str(served)
        from engines import start_chromium
        from page_fixture import PageServer

        server = PageServer()
        driver = start_chromium("hu-HU", str(Path(folder) / "profile"))
        try:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.set_script_timeout(30)
            addresses = {"static": "static.html", "page": "", "link": LINK}
            times: dict[str, list[float]] = {name: [] for name in addresses}
            loaded: set[str] = set()
            for _ in range(runs):
                for name, address in addresses.items():
                    driver.get("about:blank")
                    driver.get(server.url + address)
                    times[name].append(cast(float, driver.execute_async_script(FIRST_ROW_PAINTED)))
                    if name != "static":
                        # Everything it asked for, once the page stands.
                        driver.execute_async_script(
                            "const done = arguments[0]; const check = () => "
                            "document.documentElement.classList.contains('ready') ? done() : "
                            "setTimeout(check, 10); check();")
                        entries = driver.execute_async_script(
                            "arguments[0]([location.href].concat(performance.getEntriesByType("
                            "'resource').map((e) => e.name)))")
                        loaded.update(urlparse(url).path.lstrip("/") or "index.html"
                                      for url in entries)
        finally:
            driver.quit()
            server.close()
        size = sum(len(gzip.compress((served / name).read_bytes(), 9)) for name in loaded)
        print(f"chromium {driver.capabilities.get('browserVersion', '?')}")
        for name, values in times.items():
            print(f"{name} {statistics.median(values):.1f}")
        print(f"files {' '.join(sorted(loaded))}")
        print(f"gzip {size}")


if __name__ == "__main__":
    main(sys.argv[1:])
