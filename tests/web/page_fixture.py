"""What the page's tests share: a server for the assembled page on 127.0.0.1,
the browser engine they run in (QUELT_WEB_ENGINE: chromium, webkit or
firefox, each behind Selenium's WebDriver, see engines.py), and the page's
state read back from it.

The page is the one ./scripts/build-web assembles (QUELT_WEB_DIR); the npm
packages the tests need (axe-core, Lighthouse) are in QUELT_WEB_NPM.
"""

import functools
import http.server
import json
import os
import subprocess
import threading
import unittest
from collections.abc import Callable
from pathlib import Path
from typing import Any, TypeVar, cast

from engines import Engine, engine_named, start_chromium

__all__ = ["start_chromium"]
from selenium.common.exceptions import NoSuchWindowException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.remote.webdriver import WebDriver
from selenium.webdriver.remote.webelement import WebElement
from selenium.webdriver.support.wait import WebDriverWait

WEB_DIR = Path(os.environ.get("QUELT_WEB_DIR", "build/web"))
NPM_DIR = Path(os.environ.get("QUELT_WEB_NPM", "build/web-npm/node_modules"))
# The native build of the calculation (tests/web/native_tables.cpp).
NATIVE_TABLES = Path(os.environ.get("QUELT_WEB_NATIVE", "build/web-native/native_tables"))
ENGINE = os.environ.get("QUELT_WEB_ENGINE", "chromium")

# How long a state may take to come: generous, for a machine with every core busy.
DEADLINE_S = 20.0

# The page's four inputs in the order Tab reaches them, then the table.
TAB_ORDER = ["castles", "difficulty", "enemies", "grail", "grid"]

T = TypeVar("T")

Table = list[list[str]]


class _Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder; a held path waits until it is let go."""

    held: dict[str, threading.Event] = {}
    missing: set[str] = set()
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".mjs": "text/javascript", ".js": "text/javascript",
                      ".wasm": "application/wasm", ".css": "text/css",
                      ".webmanifest": "application/manifest+json"}

    cold = True
    # The headers the page's _headers file names for every path.
    site_headers: list[tuple[str, str]] = []
    # Whether the page may be shown in a frame (WebKit's phone width).
    framed = False

    def end_headers(self) -> None:
        # Every load as cold as the first: no test sees another's cache.
        if self.cold:
            self.send_header("Cache-Control", "no-store")
        for name, value in self.site_headers:
            if self.framed and name == "Content-Security-Policy":
                value = "; ".join(part for part in value.split("; ")
                                  if not part.startswith("frame-ancestors"))
            self.send_header(name, value)
        super().end_headers()

    def do_GET(self) -> None:
        path = self.path.split("?")[0].split("#")[0]
        gate = self.held.get(path)
        if gate is not None:
            gate.wait(DEADLINE_S)
        if path in self.missing:
            self.send_error(404)
            return
        super().do_GET()

    def log_message(self, format: str, *args: Any) -> None:
        pass


def site_headers(site: Path) -> list[tuple[str, str]]:
    """The headers the site's _headers file names for every path (/*), as a host sends them."""
    headers: list[tuple[str, str]] = []
    every_path = False
    for line in (site / "_headers").read_text(encoding="utf-8").splitlines():
        if not line.startswith(" "):
            every_path = line.strip() == "/*"
        elif every_path and ":" in line:
            name, value = line.strip().split(":", 1)
            headers.append((name, value.strip()))
    return headers


class PageServer:
    """The assembled page (or the one in SITE) at http://127.0.0.1:PORT/ in a
    thread of the test, with the headers its _headers file names."""

    def __init__(self, cold: bool = True, site: Path = WEB_DIR, headers: bool = True) -> None:
        _Handler.cold = cold
        if not (site / "index.html").is_file():
            raise RuntimeError(f"no assembled page in {site}: run ./scripts/build-web")
        _Handler.site_headers = site_headers(site) if headers else []
        handler = functools.partial(_Handler, directory=str(site))
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        self.url = f"http://127.0.0.1:{self._server.server_port}/"

    def hold(self, path: str) -> threading.Event:
        """Holds every request for PATH until the returned event is set."""
        gate = threading.Event()
        _Handler.held[path] = gate
        return gate

    def leave_out(self, path: str) -> None:
        """Answers every request for PATH with 404 until release_all."""
        _Handler.missing.add(path)

    def allow_framing(self, framed: bool) -> None:
        """Sends the page's policy without its frame-ancestors (FRAMED) or whole."""
        _Handler.framed = framed

    def release_all(self) -> None:
        for gate in _Handler.held.values():
            gate.set()
        _Handler.held.clear()
        _Handler.missing.clear()

    def close(self) -> None:
        self.release_all()
        self._server.shutdown()
        self._server.server_close()


class PageTest(unittest.TestCase):
    """The engine's browser in LANGUAGE for the class's tests, a cold page for each test."""

    LANGUAGE = "hu-HU"
    server: PageServer
    engine: Engine

    @property
    def driver(self) -> WebDriver:
        # The engine's current session (WebKit starts another for another
        # scheme), unless the test has a browser of its own.
        own: WebDriver | None = self.__dict__.get("_own_driver")
        return own if own is not None else self.engine.driver

    @driver.setter
    def driver(self, driver: WebDriver) -> None:
        self._own_driver = driver

    @classmethod
    def setUpClass(cls) -> None:
        cls.server = PageServer()
        try:
            cls.engine = engine_named(ENGINE, DEADLINE_S)
            cls.engine.start(cls.LANGUAGE)
        except Exception:
            cls.server.close()
            raise

    @classmethod
    def tearDownClass(cls) -> None:
        cls.engine.stop()
        cls.server.close()

    def setUp(self) -> None:
        # No service worker in these tests, in any engine: every load comes
        # from the server, which holds and counts it (test_offline.py has it).
        self.server.leave_out("/sw.js")
        self.engine.reset()
        self.driver.set_window_size(1280, 800)

    def needs(self, feature: str) -> None:
        """Skips the test, by name, where the engine lacks FEATURE (docs/web.md says why)."""
        missing = self.engine.lacks(feature)
        if missing:
            self.skipTest(f"{self.engine.name} has no {feature}: {missing}")

    def tearDown(self) -> None:
        self.server.release_all()

    # --- driving -----------------------------------------------------------

    def cdp(self, command: str, arguments: dict[str, Any] | None = None) -> dict[str, Any]:
        own = self.__dict__.get("_own_driver")
        if own is not None:
            return cast(dict[str, Any], own.execute_cdp_cmd(command, arguments or {}))
        self.needs("Chrome DevTools")
        return self.engine.cdp(command, arguments or {})

    def js(self, script: str, *arguments: Any) -> Any:
        # Selenium leaves this one call without types.
        return self.driver.execute_script(script, *arguments)  # type: ignore[no-untyped-call]

    def wait(self, condition: Callable[[], T], what: str) -> T:
        """Waits for CONDITION to give something true, failing with WHAT at the deadline."""
        # A script asked for as a page unloads (WebKit) is asked again.
        return WebDriverWait(self.driver, DEADLINE_S, poll_frequency=0.05,
                             ignored_exceptions=[NoSuchWindowException]).until(
            lambda _: condition(), f"{what} did not come within {DEADLINE_S:.0f} s")

    def open(self, fragment: str = "", ready: bool = True) -> None:
        """Loads the page (with the address's FRAGMENT), cold, and waits until it works."""
        frame = self.engine.frame if "_own_driver" not in self.__dict__ else None
        self.server.allow_framing(frame is not None)
        self.driver.switch_to.default_content()
        self.driver.get("about:blank")
        # A load is not waited for (see engines.py): without this, Firefox may
        # still be on its way to the blank page when the next one is asked for.
        self.wait(lambda: self.js("return location.href === 'about:blank'"), "the blank page")
        url = self.server.url + fragment
        if frame is None:
            self.driver.get(url)
        else:
            # A window narrower than the engine allows: the page in a frame of
            # that size, a new frame each time (a frame given another
            # fragment alone would not load the page again).
            self.js("""const frame = document.createElement('iframe');
                frame.style.cssText = `border: 0; display: block; width: ${arguments[1]}px;
                                       height: ${arguments[2]}px`;
                frame.src = arguments[0];
                document.body.style.margin = '0';
                document.body.append(frame);""", url, *frame)
            self.driver.switch_to.frame(self.driver.find_element(By.TAG_NAME, "iframe"))
        # The page may write its address out whole: the part before the fragment tells.
        self.wait(lambda: self.js("return document.querySelector('.version') !== null && "
                                  "location.href.split('#')[0] === arguments[0]",
                                  self.server.url), "the page's body")
        # A module may run before the page's style sheet has come (WebKit on a
        # busy machine): what the tests read of the look waits for it, as the
        # first paint does.
        self.wait(lambda: self.js("return [...document.querySelectorAll('link[rel=stylesheet]')]"
                                  ".every((link) => link.sheet !== null)"), "the page's style")
        if frame is not None:
            self.wait(lambda: self.js("return [innerWidth, innerHeight]") == list(frame),
                      f"a frame of {frame[0]} × {frame[1]}")
        if "_own_driver" not in self.__dict__:
            self.engine.opened()
        if ready:
            self.wait(lambda: self.js("return document.documentElement.classList.contains('ready')"),
                      "the page's calculation")

    def reload(self) -> None:
        """Reloads the page and waits until the new one works, not the old."""
        self.js("window.beforeReload = true")
        self.driver.refresh()
        # Asked while the new document is still empty (Firefox), it has no root yet.
        self.wait(lambda: self.js("return window.beforeReload === undefined && "
                                  "document.documentElement !== null && "
                                  "document.documentElement.classList.contains('ready')"),
                  "the reloaded page")

    def element(self, id: str) -> WebElement:
        return self.driver.find_element(By.ID, id)

    def keys(self, *keys: str | tuple[str, str]) -> None:
        """Keys pressed one after another, at whatever has the focus; a pair
        (MODIFIER, KEY) is KEY pressed with MODIFIER held."""
        actions = ActionChains(self.driver)
        for key in keys:
            if isinstance(key, tuple):
                actions.key_down(key[0]).send_keys(key[1]).key_up(key[0])
            else:
                actions.send_keys(key)
        actions.perform()

    def active_id(self) -> str:
        return cast(str, self.js("return document.activeElement.id"))

    # --- reading -----------------------------------------------------------

    def shown_table(self) -> Table:
        """The table's cell texts as they are seen (the heard-only words left out)."""
        return cast(Table, self.js("""
            const seen = (cell) => [...cell.childNodes]
                .filter((node) => !(node.classList && node.classList.contains('visually-hidden')))
                .map((node) => node.textContent).join('');
            return [...document.querySelectorAll('#table tbody tr')]
                .map((row) => [...row.cells].map(seen));"""))

    def wait_for_table(self, expected: Table, what: str) -> None:
        self.wait(lambda: self.shown_table() == expected, what)

    def castles_text(self) -> str:
        return cast(str, self.js("return document.getElementById('castles').value"))

    def message(self) -> str:
        return cast(str, self.js("return document.getElementById('castles-error').textContent"))

    def inputs(self) -> tuple[str, int, bool, bool]:
        """The four inputs as the page shows them."""
        shown = self.js("""const e = (id) => document.getElementById(id);
            return [e('castles').value, e('difficulty').selectedIndex,
                    e('enemies').checked, e('grail').checked];""")
        return (shown[0], shown[1], shown[2], shown[3])

    def address_fragment(self) -> str:
        return cast(str, self.js("return location.hash"))


Inputs = tuple[int, int, bool, bool]


def native_tables(cases: list[Inputs]) -> list[Table]:
    """The native build's tables for each case's (castles, difficulty, enemies, grail)."""
    lines = "".join(f"{c} {d} {int(e)} {int(g)}\n" for c, d, e, g in cases)
    result = subprocess.run([str(NATIVE_TABLES)], input=lines, capture_output=True, text=True,
                            check=True)
    tables = [cast(Table, json.loads(line)) for line in result.stdout.splitlines()]
    if len(tables) != len(cases):
        raise RuntimeError(f"{NATIVE_TABLES} gave {len(tables)} tables for {len(cases)} cases")
    return tables


def native_table(castles: int, difficulty: int, enemies: bool, grail: bool) -> Table:
    return native_tables([(castles, difficulty, enemies, grail)])[0]
