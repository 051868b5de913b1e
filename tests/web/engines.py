"""The three browser engines the page's tests run in, each behind Selenium's
WebDriver so that a test is written once:

- chromium: Debian's headless Chromium through chromium-driver; Chrome
  DevTools for what WebDriver has no command for (emulated media and
  devices, the accessibility tree, permissions).
- webkit: WebKitGTK's MiniBrowser through WebKitWebDriver, under an X server
  (DISPLAY); its language is the driver's LANG.
- firefox: headless Firefox ESR through its own Marionette protocol
  (marionette.py); its schemes, forced colours and zoom are preferences,
  and what screen readers get is its accessibility service's tree, read in
  the browser's own context.

Where an engine lacks something a test needs, lacks() names why, and the
test says so when it is skipped; docs/web.md keeps the list.
"""

import os
import socket
import subprocess
import tempfile
import time
from typing import Any, cast

from marionette import Firefox
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.options import ArgOptions
from selenium.webdriver.remote.webdriver import WebDriver

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


def script(driver: WebDriver, source: str, *arguments: Any) -> Any:
    # Selenium leaves this one call without types.
    return driver.execute_script(source, *arguments)  # type: ignore[no-untyped-call]


class Engine:
    """One engine's browser for a test class: started once, reset before each test."""

    name = ""
    # What the engine cannot do, each with its reason.
    LACKS: dict[str, str] = {}

    def __init__(self, deadline_s: float) -> None:
        self.deadline_s = deadline_s
        self._driver: WebDriver | None = None
        # Whether an accessibility layer that is off until asked for
        # (Firefox's) is on from the start, as a screen reader has it; a
        # load timed as most players have it leaves it off.
        self.accessibility = True

    @property
    def driver(self) -> WebDriver:
        assert self._driver is not None, "the engine's browser is not started"
        return self._driver

    def start(self, language: str) -> WebDriver:
        raise NotImplementedError

    def stop(self) -> None:
        if self._driver is not None:
            self._driver.quit()
            self._driver = None

    def reset(self) -> None:
        """Undoes what a test may have set (emulated media, preferences)."""

    # The size of the frame the page is opened in, where the engine's window
    # cannot be as small as a test needs; None for the window itself.
    frame: tuple[int, int] | None = None

    def lacks(self, feature: str) -> str:
        return self.LACKS.get(feature, "")

    def cdp(self, command: str, arguments: dict[str, Any]) -> dict[str, Any]:
        raise NotImplementedError(f"{self.name} has no Chrome DevTools")

    def grant_clipboard(self, origin: str) -> None:
        """Lets the page's origin read and write the clipboard without a prompt."""

    def live_regions(self) -> list[tuple[str, str]]:
        raise NotImplementedError(f"{self.name} shows no live regions to its tests")

    def field_description(self, role: str) -> tuple[str, bool]:
        raise NotImplementedError(f"{self.name} shows no descriptions to its tests")

    def accessible_names(self, role: str) -> list[str]:
        """The names the engine's accessibility layer gives screen readers for
        the page's elements of ROLE (ARIA's name for it), in document order."""
        raise NotImplementedError(f"{self.name} shows no accessibility layer to its tests")

    def opened(self) -> None:
        """Called once a page has loaded, for what the engine does not keep across loads."""

    def viewport(self, width: int, height: int, scale: float, mobile: bool) -> tuple[int, int]:
        """Makes the page's viewport WIDTH × HEIGHT CSS pixels, each SCALE device
        pixels (200 % zoom is a scale of 2); gives the viewport it got, as the
        page sees it once loaded."""
        self.driver.set_window_size(width, height)
        inner = script(self.driver, "return [innerWidth, innerHeight]")
        # The window's frame and bars take their part: grow it by as much.
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])
        got = script(self.driver, "return [innerWidth, innerHeight]")
        return (int(got[0]), int(got[1]))

    def set_media(self, scheme: str = "", forced: bool = False) -> None:
        """The system's colour SCHEME ("light", "dark", "" as it is) and forced colours."""
        raise NotImplementedError


def chromium_arguments(language: str, profile: str) -> list[str]:
    arguments = ["--headless", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 f"--user-data-dir={profile}", f"--lang={language}",
                 # A key's scroll lands at once: a key pressed during an
                 # animated scroll may be dropped, and the tests wait for where it lands.
                 "--disable-smooth-scrolling"]
    # Chromium's sandbox cannot start as root; as anyone else it stays on.
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    return arguments


def start_chromium(language: str, profile: str, network_log: bool = False) -> webdriver.Chrome:
    """Chromium through chromium-driver; with NETWORK_LOG, its network events
    in the driver's "performance" log."""
    options = webdriver.ChromeOptions()
    if network_log:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    options.binary_location = CHROMIUM
    for argument in chromium_arguments(language, profile):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    # A load is waited for by the state the test needs, not by the load event,
    # which a held module script would hold back.
    options.page_load_strategy = "none"
    return webdriver.Chrome(options=options, service=Service(CHROMEDRIVER))


class Chromium(Engine):
    name = "Chromium"
    # Whether the driver's "performance" log keeps every network event.
    network_log = False

    def start(self, language: str) -> WebDriver:
        self._profile = tempfile.TemporaryDirectory()
        try:
            self._driver = start_chromium(language, self._profile.name, self.network_log)
        except Exception:
            self._profile.cleanup()
            raise
        return self._driver

    def stop(self) -> None:
        super().stop()
        self._profile.cleanup()

    def cdp(self, command: str, arguments: dict[str, Any]) -> dict[str, Any]:
        chrome = cast(webdriver.Chrome, self.driver)
        return cast(dict[str, Any], chrome.execute_cdp_cmd(command, arguments))

    def reset(self) -> None:
        # Every load from the server, never from the page's service worker:
        # the tests hold and count what the server sends.
        self.cdp("Network.enable", {})
        self.cdp("Network.setBypassServiceWorker", {"bypass": True})
        self.cdp("Emulation.clearDeviceMetricsOverride", {})
        self.cdp("Emulation.setEmulatedMedia", {"media": "", "features": []})

    def set_media(self, scheme: str = "", forced: bool = False) -> None:
        features = [{"name": "prefers-color-scheme", "value": scheme}] if scheme else []
        if forced:
            features.append({"name": "forced-colors", "value": "active"})
        self.cdp("Emulation.setEmulatedMedia", {"media": "", "features": features})

    def viewport(self, width: int, height: int, scale: float, mobile: bool) -> tuple[int, int]:
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        return (width, height)

    def grant_clipboard(self, origin: str) -> None:
        self.cdp("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})


NO_DEVTOOLS = ("Chrome DevTools is Chromium's own (script switched off, WebAssembly taken "
               "away, the accessibility tree, emulated devices and media)")


class _Capabilities(ArgOptions):
    """Capabilities given as they stand, for a driver Selenium has no options class for."""

    def __init__(self, capabilities: dict[str, Any]) -> None:
        super().__init__()
        self._capabilities = capabilities

    def to_capabilities(self) -> dict[str, Any]:
        return self._capabilities

    @property
    def default_capabilities(self) -> dict[str, Any]:
        return {}


def _atspi() -> Any:
    # Only WebKit's tests talk to the accessibility bus; the others never load it.
    import pyatspi  # type: ignore[import-untyped]
    return pyatspi


def _free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return int(probe.getsockname()[1])


def posix_locale(language: str) -> str:
    """The POSIX locale of a language tag: hu-HU is hu_HU.UTF-8."""
    return language.replace("-", "_") + ".UTF-8"


class WebKit(Engine):
    name = "WebKit"
    LACKS = {
        "Chrome DevTools": NO_DEVTOOLS,
        "forced colours": "WebKitGTK has no forced-colours mode (nor has Safari)",
    }

    _dark = False

    def start(self, language: str) -> WebDriver:
        self._language = language
        return self._start()

    def set_media(self, scheme: str = "", forced: bool = False) -> None:
        if forced:
            raise RuntimeError(self.LACKS["forced colours"])
        # MiniBrowser takes its scheme when it starts: a new session for another.
        if (scheme == "dark") != self._dark:
            self.stop()
            self._dark = scheme == "dark"
            self._start()

    def reset(self) -> None:
        self.set_media()
        self.frame = None

    # GTK keeps a window at least about 447 pixels wide.
    NARROWEST = 480

    def viewport(self, width: int, height: int, scale: float, mobile: bool) -> tuple[int, int]:
        # Narrower than GTK's narrowest window: a same-origin frame of that
        # size in a wide window (the page's tests open the page in it). WebKit
        # has no emulated device scale; its layout in CSS pixels is the same.
        if width < self.NARROWEST:
            self.driver.set_window_size(1280, max(800, height + 200))
            self.frame = (width, height)
            return (width, height)
        self.frame = None
        return super().viewport(width, height, scale, mobile)

    def opened(self) -> None:
        # MiniBrowser's dark mode may reach a page after it has loaded: the
        # tests read colours once the page's scheme is the one asked for.
        end = time.monotonic() + self.deadline_s
        while script(self.driver, "return matchMedia('(prefers-color-scheme: dark)').matches") \
                != self._dark:
            if time.monotonic() > end:
                raise AssertionError(f"WebKit's page did not take the dark={self._dark} scheme")
            time.sleep(0.05)

    # Our names for roles, as AT-SPI names them.
    ATSPI_ROLES = {"textbox": "entry", "combobox": "combo box", "checkbox": "check box",
                   "table": "table", "region": "landmark", "columnheader": "column header",
                   "rowheader": "row header", "cell": "table cell", "status": "status"}

    def accessible_names(self, role: str) -> list[str]:
        """What a screen reader (Orca) reads through AT-SPI: the names of the
        page's elements of ROLE, in document order; a cell's or a header's
        name is its text, as Orca reads it."""
        found = self.atspi_page(self.ATSPI_ROLES[role])
        if role == "region":
            # AT-SPI has one role for every landmark; ARIA's own is an attribute.
            found = [(node, name) for node, name in found
                     if "xml-roles:region" in node.getAttributes()]
        return [name for _, name in found]

    def field_description(self, role: str) -> tuple[str, bool]:
        """The one field of ROLE's description and whether it is invalid, as AT-SPI gives them."""
        pyatspi = _atspi()
        (node, _), = self.atspi_page(self.ATSPI_ROLES[role])
        return (str(node.description), node.getState().contains(pyatspi.STATE_INVALID_ENTRY))

    def live_regions(self) -> list[tuple[str, str]]:
        """The page's live regions as AT-SPI gives them: (politeness, text)."""
        found = []
        for node, text in self.atspi_page(None):
            attributes = dict(a.split(":", 1) for a in node.getAttributes() if ":" in a)
            if "live" in attributes:
                found.append((attributes["live"], text))
        return found

    def atspi_page(self, atspi_role: str | None) -> list[tuple[Any, str]]:
        pyatspi = _atspi()
        document = None
        desktop = pyatspi.Registry.getDesktop(0)
        pending = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        while pending and document is None:
            node = pending.pop(0)
            if node is None:
                continue
            if node.getRoleName() == "document web":
                document = node
            else:
                pending.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        if document is None:
            raise AssertionError("WebKit gives AT-SPI no web document (no accessibility bus?)")
        found: list[tuple[Any, str]] = []

        def walk(node: Any) -> None:
            if node is None:
                return
            if atspi_role is None or node.getRoleName() == atspi_role:
                name = node.name
                if not name:
                    try:
                        text = node.queryText()
                        name = text.getText(0, text.characterCount)
                    except NotImplementedError:
                        name = ""
                found.append((node, name.strip()))
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i))

        walk(document)
        return found

    def _start(self) -> WebDriver:
        language = self._language
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("WebKit's MiniBrowser needs an X server (DISPLAY): run it under "
                               "xvfb-run")
        port = _free_port()
        # WebKitGTK takes its language from the locale it runs in.
        environment = {**os.environ, "LANG": posix_locale(language), "LC_ALL": ""}
        self._process = subprocess.Popen([WEBKIT_DRIVER, f"--port={port}"], env=environment,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            end = time.monotonic() + self.deadline_s
            while True:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    if self._process.poll() is not None or time.monotonic() > end:
                        raise RuntimeError("WebKitWebDriver did not start") from None
                    time.sleep(0.05)
            self._driver = webdriver.Remote(f"http://127.0.0.1:{port}", options=_Capabilities({
                "browserName": "MiniBrowser", "pageLoadStrategy": "none",
                # Without --automation the new session never comes. A key's
                # scroll lands at once, as in Chromium: a key pressed during an
                # animated scroll may be dropped, and the tests wait for where it lands.
                "webkitgtk:browserOptions": {
                    "binary": MINIBROWSER,
                    "args": ["--automation", "--enable-smooth-scrolling=false",
                             *(["--dark-mode"] if self._dark else [])]}}))
        except Exception:
            self._stop_process()
            raise
        return self._driver

    def _stop_process(self) -> None:
        self._process.terminate()
        self._process.wait()

    def stop(self) -> None:
        super().stop()
        self._stop_process()


# The tab's page as Firefox's accessibility service gives it to screen
# readers (its AT-SPI and UIA bridges read the same accessibles): each
# accessible's role, name, description, object attributes and states, with
# its children; the document's address, to tell the page from the one before.
# The service is kept on the window: let go, it shuts down and the page's
# tree is made anew on the next call.
FIREFOX_ACCESSIBLE_PAGE = """
const service = window.queltAccessibility ??= Cc["@mozilla.org/accessibilityService;1"]
    .getService(Ci.nsIAccessibilityService);
const read = (accessible) => {
    const state = {}, extra = {};
    accessible.getState(state, extra);
    const states = service.getStringStates(state.value, extra.value);
    const attributes = {};
    for (const each = accessible.attributes.enumerate(); each.hasMoreElements();) {
        const attribute = each.getNext().QueryInterface(Ci.nsIPropertyElement);
        attributes[attribute.key] = attribute.value;
    }
    const children = [];
    for (let child = accessible.firstChild; child; child = child.nextSibling)
        children.push(read(child));
    return {role: service.getStringRole(accessible.role), name: accessible.name ?? "",
            description: accessible.description ?? "", attributes, children,
            states: Array.from({length: states.length}, (_, i) => states.item(i))};
};
const page = service.getAccessibleFor(gBrowser.selectedBrowser)?.firstChild;
if (!page || service.getStringRole(page.role) !== "document")
    return null;
return {url: page.QueryInterface(Ci.nsIAccessibleDocument).URL, tree: read(page)};
"""


def accessible_text(node: dict[str, Any]) -> str:
    """A Firefox accessible's text: its text leaves' names, as they are read."""
    if node["role"] == "text leaf":
        return str(node["name"])
    return "".join(accessible_text(child) for child in node["children"])


def accessibles(node: dict[str, Any]) -> list[dict[str, Any]]:
    """NODE and every accessible under it, in document order."""
    return [node, *(found for child in node["children"] for found in accessibles(child))]


class FirefoxEngine(Engine):
    name = "Firefox"
    LACKS = {"Chrome DevTools": NO_DEVTOOLS}

    def start(self, language: str) -> WebDriver:
        # The language of the browser itself, as a player's Firefox in it
        # (its language pack, firefox-esr-l10n-hu, is what formats numbers).
        self._firefox = Firefox({"intl.locale.requested": language.split("-")[0],
                                 "intl.accept_languages": f"{language}, {language.split('-')[0]}"},
                                self.deadline_s)
        try:
            options = webdriver.FirefoxOptions()
            options.page_load_strategy = "none"
            self._driver = webdriver.Remote(self._firefox.url, options=options)
        except Exception:
            self._firefox.close()
            raise
        self._set: set[str] = set()
        # The accessibility service on from the start, as a screen reader
        # has it, so that each page's accessibles are made as it loads.
        if self.accessibility:
            self._firefox.marionette.chrome_script(FIREFOX_ACCESSIBLE_PAGE)
        return self._driver

    def stop(self) -> None:
        super().stop()
        self._firefox.close()

    def set_preference(self, name: str, value: bool | int | str) -> None:
        self._firefox.set_preference(name, value)
        self._set.add(name)

    def set_media(self, scheme: str = "", forced: bool = False) -> None:
        # 0 dark, 1 light, 3 the system's (ui.systemUsesDarkTheme).
        self.set_preference("layout.css.prefers-color-scheme.content-override",
                            {"dark": 0, "light": 1}.get(scheme, 3))
        self.set_preference("ui.systemUsesDarkTheme", int(scheme == "dark"))
        forcing = ["browser.display.document_color_use", "ui.useAccessibilityTheme",
                   "browser.display.use_system_colors", "browser.display.background_color",
                   "browser.display.foreground_color"]
        if forced:
            # The user's own colours always, as a player's high-contrast choice
            # gives them: white on black for a dark one.
            self.set_preference("browser.display.document_color_use", 2)
            self.set_preference("ui.useAccessibilityTheme", 1)
            self.set_preference("browser.display.use_system_colors", False)
            dark = scheme == "dark"
            self.set_preference("browser.display.background_color",
                                "#000000" if dark else "#ffffff")
            self.set_preference("browser.display.foreground_color",
                                "#ffffff" if dark else "#000000")
        else:
            self.clear_preferences(forcing)

    def zoom(self, scale: float) -> None:
        # The page's zoom, as Ctrl and + set it: its CSS pixels SCALE of the window's.
        self._firefox.marionette.chrome_script(
            "ZoomManager.setZoomForBrowser(gBrowser.selectedBrowser, arguments[0]);", scale)
        self._zoomed = scale != 1

    def viewport(self, width: int, height: int, scale: float, mobile: bool) -> tuple[int, int]:
        # Firefox keeps a window at least 500 pixels wide: a phone's width is
        # a window SCALE times as wide, zoomed as much, as a phone's screen is.
        self.zoom(scale)
        self._zoom = (scale, width)
        self.driver.set_window_size(int(width * scale), int(height * scale))
        inner = script(self.driver, "return [innerWidth, innerHeight]")
        self.driver.set_window_size(int((2 * width - inner[0]) * scale),
                                    int((2 * height - inner[1]) * scale))
        got = script(self.driver, "return [innerWidth, innerHeight]")
        return (int(got[0]), int(got[1]))

    # Our names for roles, as Firefox's accessibility service names them.
    ROLES = {"textbox": "entry", "combobox": "combobox", "checkbox": "checkbutton",
             "table": "table", "region": "region", "columnheader": "columnheader",
             "rowheader": "rowheader", "cell": "cell", "status": "status"}

    def accessible_page(self) -> list[dict[str, Any]]:
        """The accessibles of the page the tab shows, in document order, once
        the accessibility service has the page's document and it is loaded
        (the page's process sends them on a moment after its own changes)."""
        end = time.monotonic() + self.deadline_s
        while True:
            page = self._firefox.marionette.chrome_script(FIREFOX_ACCESSIBLE_PAGE)
            url = script(self.driver, "return location.href")
            if page is not None and page["url"] == url and \
                    "busy" not in page["tree"]["states"]:
                return accessibles(page["tree"])
            if time.monotonic() > end:
                raise AssertionError(f"Firefox's accessibility service has no loaded document "
                                     f"for {url} (it has {page and page['url']!r})")
            time.sleep(0.05)

    def accessible_names(self, role: str) -> list[str]:
        """The names Firefox's accessibility service gives the page's
        accessibles of ROLE; one with no name of its own is read by its text."""
        return [node["name"] or accessible_text(node).strip() for node in self.accessible_page()
                if node["role"] == self.ROLES[role]]

    def field_description(self, role: str) -> tuple[str, bool]:
        """The one field of ROLE's description and whether its state is invalid."""
        (field,) = (node for node in self.accessible_page() if node["role"] == self.ROLES[role])
        return (str(field["description"]), "invalid" in field["states"])

    def live_regions(self) -> list[tuple[str, str]]:
        """The page's live regions (each its own, not one inside one): (politeness, text)."""
        return [(str(node["attributes"]["live"]), accessible_text(node).strip())
                for node in self.accessible_page() if "live" in node["attributes"]]

    def clear_preferences(self, names: list[str]) -> None:
        for name in names:
            if name in self._set:
                self._firefox.clear_preference(name)
                self._set.discard(name)

    _zoomed = False
    _zoom = (1.0, 0)

    def opened(self) -> None:
        # A load in another process (from the blank page to the page's origin)
        # starts at 100 %: the zoom is set again, and waited for.
        scale, width = self._zoom
        if scale == 1:
            return
        self.zoom(scale)
        end = time.monotonic() + self.deadline_s
        while script(self.driver, "return innerWidth") != width:
            if time.monotonic() > end:
                raise AssertionError(f"Firefox's zoom of {scale} did not reach the page")
            time.sleep(0.05)

    def reset(self) -> None:
        if self._zoomed:
            self.zoom(1)
        self._zoom = (1.0, 0)
        for name in self._set:
            self._firefox.clear_preference(name)
        self._set.clear()


ENGINES: dict[str, type[Engine]] = {"chromium": Chromium, "webkit": WebKit,
                                    "firefox": FirefoxEngine}


def engine_named(name: str, deadline_s: float) -> Engine:
    if name not in ENGINES:
        raise RuntimeError(f"no engine {name!r}; there are {', '.join(ENGINES)}")
    return ENGINES[name](deadline_s)
