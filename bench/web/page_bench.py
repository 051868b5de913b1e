"""The web page's cold loads in a browser engine, from a server on this
machine with the cache off: the time from navigation to the frame that shows
the table's first row, for the start-up address and for a link with other
inputs, beside a static page with the same table written out (the page
without its scripts), loaded alternately in one run; and the
gzip-compressed size of everything the page loads.

In Chromium the first row's paint is its Element Timing. WebKit and Firefox
have none: there the page is loaded in a same-origin frame whose parent looks
at it on every animation frame, and the first frame in which the first row
stands (and a link's table is no longer pending) is the time.

    python3 bench/web/page_bench.py WEB_DIR [RUNS] [ENGINE]

ENGINE is chromium (the default), webkit (under an X server) or firefox.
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

from selenium.common.exceptions import NoSuchWindowException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.wait import WebDriverWait

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))

LINK = "#varak=-3&nehezseg=1&ellensegek=0&gral=1"

# The time the first row's text was painted, relative to the navigation.
FIRST_ROW_PAINTED = """const done = arguments[0];
new PerformanceObserver((list) => {
    const entry = list.getEntries().find((e) => e.identifier === 'first-row');
    if (entry) done(entry.renderTime || entry.loadTime);
}).observe({type: 'element', buffered: true});"""


# The parent of the frame the page is timed in (an engine without Element
# Timing): the page's policy allows its own scripts alone, so this is a file.
FRAME_HOST = """<!DOCTYPE html>
<html lang="hu"><head><meta charset="utf-8"><title>bench</title>
<script src="bench-host.js"></script></head><body></body></html>
"""
FRAME_HOST_SCRIPT = """'use strict';
// The time from the frame's navigation to the first animation frame in which
// the page's first row stands and no pending look hides it.
window.timeFirstRow = (address, done) => {
  const frame = document.createElement('iframe');
  frame.style.cssText = 'border: 0; width: 1280px; height: 800px';
  const look = (now) => {
    const page = frame.contentDocument;
    const row = page && page.querySelector('#table tbody tr');
    if (row && !page.documentElement.classList.contains('pending') &&
        frame.contentWindow.location.href !== 'about:blank') {
      done(performance.timeOrigin + now - frame.contentWindow.performance.timeOrigin);
      return;
    }
    requestAnimationFrame(look);
  };
  frame.src = address;
  document.body.replaceChildren(frame);
  requestAnimationFrame(look);
};
"""

# The time, in a frame, the first row of ADDRESS was in a frame.
FIRST_ROW_IN_FRAME = "window.timeFirstRow(arguments[0], arguments[1]);"

# Where a load's time went, once it has all come in (and, for the page, once
# its table stands): each milestone's time from the navigation, in ms, by
# name. A resource is its fetch's start and end; the page's own marks
# (web/page.mjs) say when its scripts ran.
WHERE_THE_TIME_WENT = """const [scripted, done] = arguments;
const look = () => {
  if (document.readyState !== 'complete' ||
      (scripted && !document.documentElement.classList.contains('ready'))) {
    setTimeout(look, 10);
    return;
  }
  const times = {};
  const navigation = performance.getEntriesByType('navigation')[0];
  if (navigation) {
    times['the document: first byte'] = navigation.responseStart;
    times['the document: last byte'] = navigation.responseEnd;
    times['DOMContentLoaded'] = navigation.domContentLoadedEventStart;
    times['load'] = navigation.loadEventStart;
  }
  for (const entry of performance.getEntriesByType('resource')) {
    const name = new URL(entry.name).pathname.replace(/^\\//, '');
    times[name + ' (fetch starts)'] = entry.startTime;
    times[name + ': fetched'] = entry.responseEnd;
  }
  for (const entry of performance.getEntriesByType('paint'))
    times[entry.name] = entry.startTime;
  for (const entry of performance.getEntriesByType('mark'))
    times[entry.name] = entry.startTime;
  done(times);
};
look();"""


def static_page(page: str) -> str:
    """The page with its table as written and no script: what a page that
    computes nothing would cost."""
    page = re.sub(r"<script[^>]*>.*?</script>\n?", "", page, flags=re.S)
    page = re.sub(r'<link rel="modulepreload"[^>]*>\n?', "", page)
    return re.sub(r"<noscript>.*?</noscript>\n?", "", page, flags=re.S)


# The breakdown's rows, in the order a load goes through them.
FIRST_ROW = "the first row shown (the timed figure)"


def breakdown(steps: dict[str, dict[str, list[float]]], first_row: dict[str, list[float]],
              runs: int) -> list[str]:
    """A Markdown table: each milestone's median time from the navigation, in
    ms, for each address (with how many of the RUNS had it, where not all
    did), in the order the loads went through them; a fetch as its start and
    its end."""
    for name, values in first_row.items():
        steps[name][FIRST_ROW] = values
    names = list(steps)
    starts = " (fetch starts)"
    every = {step for times in steps.values() for step in times if not step.endswith(starts)}

    def median(name: str, step: str) -> float | None:
        values = steps[name].get(step)
        return statistics.median(values) if values else None

    def when(step: str) -> float:
        return min(value for name in names if (value := median(name, step)) is not None)

    lines = ["| from the navigation, ms (median) | " + " | ".join(names) + " |",
             "| --- |" + " --- |" * len(names)]
    for step in sorted(every, key=when):
        cells = []
        for name in names:
            end = median(name, step)
            start = (median(name, step.removesuffix(": fetched") + starts)
                     if step.endswith(": fetched") else None)
            cell = "" if end is None else f"{end:.1f}"
            if end is not None and start is not None:
                cell = f"{start:.1f} → {cell}"
            count = len(steps[name].get(step, []))
            if 0 < count < runs:
                cell += f" ({count} of {runs})"
            cells.append(cell)
        lines.append(f"| {step} | " + " | ".join(cells) + " |")
    return lines


def main(arguments: list[str]) -> None:
    web = Path(arguments[0])
    runs = int(arguments[1]) if len(arguments) > 1 else 11
    engine_name = arguments[2] if len(arguments) > 2 else "chromium"
    with tempfile.TemporaryDirectory(dir=web.parent) as folder:
        served = Path(folder) / "web"
        shutil.copytree(web, served)
        page = (served / "index.html").read_text(encoding="utf-8")
        (served / "static.html").write_text(static_page(page), encoding="utf-8")
        (served / "bench-host.html").write_text(FRAME_HOST, encoding="utf-8")
        (served / "bench-host.js").write_text(FRAME_HOST_SCRIPT, encoding="utf-8")
        os.environ["QUELT_WEB_DIR"] = str(served)
        from engines import engine_named
        from page_fixture import PageServer

        server = PageServer()
        framed = engine_name != "chromium"
        if framed:
            # Every load cold: no service worker to answer from its cache (and
            # the page's policy without frame-ancestors, for its frame).
            server.leave_out("/sw.js")
            server.allow_framing(True)
        engine = engine_named(engine_name, 30)
        # Timed as most players load it: no screen reader's layer turned on.
        engine.accessibility = False
        driver = engine.start("hu-HU")
        try:
            if not framed:
                engine.cdp("Network.enable", {})
                engine.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.set_script_timeout(30)
            def until(condition: str) -> None:
                WebDriverWait(driver, 30, poll_frequency=0.01,
                              ignored_exceptions=[NoSuchWindowException]).until(
                    lambda d: d.execute_script(condition))  # type: ignore[no-untyped-call]

            addresses = {"static": "static.html", "page": "", "link": LINK}
            times: dict[str, list[float]] = {name: [] for name in addresses}
            steps: dict[str, dict[str, list[float]]] = {name: {} for name in addresses}
            loaded: set[str] = set()
            for _ in range(runs):
                for name, address in addresses.items():
                    driver.get("about:blank")
                    if framed:
                        # A load is not waited for (engines.py): the blank page
                        # is (Firefox may still be on its way to it), then the
                        # host's script.
                        until("return location.href === 'about:blank'")
                        driver.get(server.url + "bench-host.html")
                        until("return typeof window.timeFirstRow === 'function'")
                        times[name].append(cast(float, driver.execute_async_script(
                            FIRST_ROW_IN_FRAME, server.url + address)))
                        driver.switch_to.frame(driver.find_element(By.TAG_NAME, "iframe"))
                    else:
                        driver.get(server.url + address)
                        times[name].append(
                            cast(float, driver.execute_async_script(FIRST_ROW_PAINTED)))
                    went = cast(dict[str, float], driver.execute_async_script(
                        WHERE_THE_TIME_WENT, name != "static"))
                    for step, value in went.items():
                        steps[name].setdefault(step, []).append(value)
                    if name != "static":
                        # Everything it asked for, once the page stands.
                        entries = driver.execute_async_script(
                            "arguments[0]([location.href].concat(performance.getEntriesByType("
                            "'resource').map((e) => e.name)))")
                        loaded.update(urlparse(url).path.lstrip("/") or "index.html"
                                      for url in entries)
                    driver.switch_to.default_content()
            version = driver.capabilities.get("browserVersion", "?")
        finally:
            engine.stop()
            server.close()
        size = sum(len(gzip.compress((served / name).read_bytes(), 9)) for name in loaded)
        print(f"{engine_name} {version}")
        for name, values in times.items():
            print(f"{name} {statistics.median(values):.1f}")
        for line in breakdown(steps, times, runs):
            print(f"breakdown {line}")
        print(f"files {' '.join(sorted(loaded))}")
        print(f"gzip {size}")


if __name__ == "__main__":
    main(sys.argv[1:])
