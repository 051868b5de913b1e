"""The page as an installed web app, in each engine (QUELT_WEB_ENGINE): its
manifest and icons, its service worker, the page with no network (its server
stopped), a new release reaching it, no request to another origin, and its
Content-Security-Policy refusing what is inline or from elsewhere.

Each test has a browser of its own (a service worker outlives a page) and a
copy of the page's files, which a test may change as a new release would."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from typing import Any, cast
from urllib.parse import urlsplit

from selenium.webdriver.common.keys import Keys

from engines import Chromium, engine_named
from page_fixture import DEADLINE_S, ENGINE, WEB_DIR, PageServer, PageTest, native_table, \
    site_headers

SOURCE = Path(os.environ.get("QUELT_WEB_SOURCE", Path(__file__).resolve().parents[2]))

# What the page's inputs start at (mainwindow/tform1.ui).
START_UP = (10, 4, True, True)


def cache_name(site: Path) -> str:
    """The cache the site's service worker keeps its files in."""
    found = re.search(r"const CACHE = '([^']+)'", (site / "sw.js").read_text(encoding="utf-8"))
    if found is None:
        raise RuntimeError(f"{site}/sw.js names no cache")
    return found.group(1)


class InstalledPageTest(PageTest):
    """A fresh browser and a fresh copy of the page for each test, served
    with its headers; the service worker as a player's browser runs it."""

    NETWORK_LOG = False
    HEADERS = True

    @classmethod
    def setUpClass(cls) -> None:
        pass

    @classmethod
    def tearDownClass(cls) -> None:
        pass

    def setUp(self) -> None:
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.site = Path(folder.name) / "site"
        shutil.copytree(WEB_DIR, self.site)
        self.server = PageServer(site=self.site, headers=self.HEADERS)
        self.addCleanup(self.server.close)
        self.engine = engine_named(ENGINE, DEADLINE_S)
        if isinstance(self.engine, Chromium):
            self.engine.network_log = self.NETWORK_LOG
        self.engine.start(self.LANGUAGE)
        self.addCleanup(self.engine.stop)

    def tearDown(self) -> None:
        pass

    def run_async(self, script: str, *arguments: Any) -> Any:
        """SCRIPT's promise's value; the script's last argument is its callback."""
        return self.driver.execute_async_script(
            f"const done = arguments[arguments.length - 1];"
            f"(async () => {{ {script} }})().then(done, (e) => done('error: ' + e));",
            *arguments)

    def cache_names(self) -> list[str]:
        return cast(list[str], self.run_async("return await caches.keys();"))

    def wait_until_controlled(self) -> None:
        """Waits until the page is in the hands of an active service worker."""
        self.wait(lambda: self.js("return navigator.serviceWorker.controller !== null && "
                                  "navigator.serviceWorker.controller.state === 'activated'"),
                  "an active service worker controlling the page")

    def footer(self) -> str:
        return cast(str, self.js("return document.querySelector('.version').textContent"))


class ManifestAndServiceWorkerTest(InstalledPageTest):

    def manifest(self) -> dict[str, Any]:
        """The manifest the page links to, as the page's origin serves it."""
        text = self.run_async("""
            const link = document.querySelector('link[rel=manifest]');
            const response = await fetch(link.href);
            return [response.headers.get('Content-Type'), await response.text()];""")
        self.assertIsInstance(text, list, text)
        self.assertEqual(text[0].split(";")[0], "application/manifest+json")
        return cast(dict[str, Any], json.loads(text[1]))

    def test_chromium_finds_it_installable(self) -> None:
        # WebKit and Firefox do not read a manifest to install a page: only
        # Chromium's own word can tell that nothing keeps it from being installed.
        self.needs("Chrome DevTools")
        self.open()
        self.wait_until_controlled()
        shown = self.cdp("Page.getAppManifest", {})
        self.assertEqual(shown.get("errors"), [])
        self.assertEqual(json.loads(shown["data"]), self.manifest())
        self.assertEqual(self.cdp("Page.getInstallabilityErrors", {})["installabilityErrors"], [])

    def test_the_manifest_and_its_icons_make_it_installable(self) -> None:
        self.open()
        self.wait_until_controlled()
        manifest = self.manifest()
        self.assertEqual(manifest["name"], "Quelt pontszámítás")
        self.assertEqual(manifest["name"], self.js("return document.title"))
        self.assertEqual(manifest["display"], "standalone")
        self.assertEqual(urlsplit(manifest["start_url"]).netloc, "")
        # An iPhone's home screen takes the touch icon, not the manifest's.
        icons = [(icon["src"], icon["sizes"], icon.get("purpose", "any"))
                 for icon in manifest["icons"]]
        touch = self.js("return document.querySelector('link[rel=apple-touch-icon]').href")
        icons.append((touch, "180x180", "maskable"))
        sizes = {(sizes, purpose) for _, sizes, purpose in icons}
        self.assertLessEqual({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")},
                             sizes)
        for src, sizes, purpose in icons:
            with self.subTest(icon=src):
                # The icon's size, whether its corners are opaque, and how
                # many pixels outside the circle a launcher may cut it to
                # differ from its corner (none, for a maskable one).
                drawn = self.run_async("""
                    const response = await fetch(new URL(arguments[0], location.href));
                    if (response.headers.get('Content-Type') !== 'image/png')
                        return 'not a PNG: ' + response.headers.get('Content-Type');
                    const bitmap = await createImageBitmap(await response.blob());
                    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
                    const context = canvas.getContext('2d');
                    context.drawImage(bitmap, 0, 0);
                    const { data, width, height } = context.getImageData(0, 0, bitmap.width,
                                                                         bitmap.height);
                    let outside = 0;
                    for (let y = 0; y < height; ++y)
                        for (let x = 0; x < width; ++x) {
                            const dx = x + 0.5 - width / 2, dy = y + 0.5 - height / 2;
                            if (Math.hypot(dx, dy) <= 0.4 * width) continue;
                            const i = 4 * (y * width + x);
                            for (let c = 0; c < 4; ++c)
                                if (Math.abs(data[i + c] - data[c]) > 2) { ++outside; break; }
                        }
                    return [width + 'x' + height, data[3], outside];""", src)
                self.assertIsInstance(drawn, list, drawn)
                self.assertEqual(drawn[0], sizes)
                if purpose == "maskable":
                    self.assertEqual(drawn[1], 255, "a maskable icon's corner is transparent")
                    self.assertEqual(drawn[2], 0, "a maskable icon draws outside its safe zone")
                else:
                    self.assertGreater(drawn[2], 0, "the icon draws nothing near its edges")

    def test_after_one_visit_it_opens_with_no_network(self) -> None:
        self.open()
        self.wait_until_controlled()
        expected = native_table(*START_UP)
        self.wait_for_table(expected, "the start-up table")
        # No network at all: the server gone, and with it every file it sent.
        self.server.close()
        self.open("#varak=3&nehezseg=0&ellensegek=0&gral=1")
        # The table from the module, which came from the worker's cache.
        self.wait_for_table(native_table(3, 0, False, True), "the linked table offline")

    def test_a_new_release_reaches_the_page_by_its_second_visit(self) -> None:
        self.open()
        self.wait_until_controlled()
        old_footer, old_cache = self.footer(), cache_name(self.site)
        self.assertEqual(self.cache_names(), [old_cache])
        # A new release: another version in the page, its worker written again.
        page = self.site / "index.html"
        new_footer = old_footer + "-next"
        text = page.read_text(encoding="utf-8")
        self.assertIn(f">{old_footer}<", text)
        page.write_text(text.replace(f">{old_footer}<", f">{new_footer}<"), encoding="utf-8")
        subprocess.run([sys.executable, str(SOURCE / "web" / "assemble_page.py"),
                        "--service-worker", str(SOURCE), str(self.site)], check=True)
        new_cache = cache_name(self.site)
        self.assertNotEqual(new_cache, old_cache)
        # The first visit after it may show the old page; by the time the new
        # worker has taken over, only the new release's files are kept.
        self.open()
        self.wait(lambda: self.cache_names() == [new_cache], "only the new release's cache")
        self.open()
        self.assertEqual(self.footer(), new_footer)


class OriginTest(InstalledPageTest):

    NETWORK_LOG = True

    def requested(self, origin: str) -> list[str]:
        """What the page asked the network for, as the page's own resource
        timing has it (every engine), and in Chromium what its documents and
        its worker asked for too (not the browser's own pages)."""
        requested = cast(list[str], self.js(
            "return performance.getEntriesByType('navigation')"
            ".concat(performance.getEntriesByType('resource')).map((entry) => entry.name)"))
        if isinstance(self.engine, Chromium):
            requested += [
                event["params"]["request"]["url"]
                for event in (json.loads(entry["message"])["message"]
                              for entry in self.driver.get_log(  # type: ignore[no-untyped-call]
                                  "performance"))
                if event["method"] == "Network.requestWillBeSent"
                and event["params"].get("documentURL", "").startswith(origin + "/")]
        return requested

    def test_no_request_leaves_the_pages_origin(self) -> None:
        self.open()
        self.wait_until_controlled()
        self.element("castles").click()
        self.keys((Keys.CONTROL, "a"), "7")
        self.element("grail").click()
        self.wait_for_table(native_table(7, 4, True, False), "the table for 7 castles")
        origin = self.server.url.rstrip("/")
        requested = self.requested(origin)
        self.open()
        requested += self.requested(origin)
        self.assertIn(f"{origin}/quelt-score.wasm", requested)
        self.assertEqual([url for url in requested if not url.startswith(origin + "/")], [])


class PolicyTest(InstalledPageTest):

    # The page's own policy, with no header beside it: a host may send none.
    HEADERS = False

    def test_the_policy_refuses_what_is_inline_or_from_elsewhere(self) -> None:
        self.open()
        cases = [
            ("an inline script", "script-src-elem",
             "const s = document.createElement('script');"
             "s.textContent = 'window.ran = true;'; document.head.append(s);"),
            ("an inline event handler", "script-src-attr",
             "const b = document.createElement('button');"
             "b.setAttribute('onclick', 'window.ran = true;'); document.body.append(b); b.click();"),
            ("a script from another origin", "script-src-elem",
             "const s = document.createElement('script');"
             "s.src = 'https://example.invalid/x.js'; document.head.append(s);"),
            ("an inline style", "style-src-elem",
             "const s = document.createElement('style');"
             "s.textContent = 'body { color: red }'; document.head.append(s);"),
            ("an image from another origin", "img-src",
             "const i = new Image(); i.src = 'https://example.invalid/x.png';"
             "document.body.append(i);"),
        ]
        for what, directive, script in cases:
            with self.subTest(what):
                self.js("window.ran = false; window.refused = [];"
                        "document.addEventListener('securitypolicyviolation',"
                        " (e) => window.refused.push(e.effectiveDirective), { once: true });"
                        + script)
                self.wait(lambda: self.js("return window.refused.length > 0"),
                          f"the policy's refusal of {what}")
                self.assertEqual(self.js("return window.refused"), [directive])
                self.assertFalse(self.js("return window.ran"))

    def test_the_host_sends_the_pages_policy_with_what_only_a_header_can_say(self) -> None:
        meta = self.site.joinpath("index.html").read_text(encoding="utf-8")
        found = re.search(r'http-equiv="Content-Security-Policy" content="([^"]+)"', meta)
        assert found is not None, "the page carries no policy"
        served = dict(site_headers(self.site))
        self.assertEqual(served["Content-Security-Policy"],
                         found.group(1) + "; frame-ancestors 'none'")
