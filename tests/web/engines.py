"""The three browser engines the page's tests run in, each behind Selenium's
WebDriver so that a test is written once:

- chromium: Debian's headless Chromium through chromium-driver; Chrome
  DevTools for what WebDriver has no command for (emulated media and
  devices, script switched off, the accessibility tree, permissions).
- webkit: WebKitGTK's MiniBrowser through WebKitWebDriver, under an X server
  (DISPLAY); its language is the driver's LANG, its settings (dark, script
  switched off) its options, its clipboard the X server's.
- firefox: headless Firefox ESR through its own Marionette protocol
  (marionette.py); its schemes, forced colours, zoom, script and
  WebAssembly are preferences, print media and the clipboard its own, and
  what screen readers get is its accessibility service's tree, read in the
  browser's own context.

Where an engine lacks something a test needs, lacks() names why, and the
test says so when it is skipped; docs/web.md keeps the list.
"""

import os
import shutil
import socket
import subprocess
import tempfile
import time
from collections.abc import Callable
from typing import Any, TypeVar, cast

from marionette import Firefox
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.options import ArgOptions
from selenium.webdriver.remote.webdriver import WebDriver

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
T = TypeVar("T")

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

    def until(self, condition: Callable[[], T], what: str) -> T:
        """Polls CONDITION until it gives something true, failing with WHAT at the deadline."""
        end = time.monotonic() + self.deadline_s
        while not (found := condition()):
            if time.monotonic() > end:
                raise AssertionError(f"{self.name}: {what}")
            time.sleep(0.05)
        return found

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
        inner = self.resize_window(width, height)
        # The window's frame and bars take their part: grow it by as much.
        return self.resize_window(2 * width - inner[0], 2 * height - inner[1])

    def resize_window(self, width: int, height: int) -> tuple[int, int]:
        """Makes the window WIDTH × HEIGHT; gives the page's viewport once the
        page has seen the new size (on a busy machine it may see it later
        than the window has it)."""
        before = self.driver.get_window_size()
        script(self.driver, """window.resizedForTest = false;
            if (!window.watchedForTest) {
                window.watchedForTest = true;
                addEventListener('resize', () => { window.resizedForTest = true; });
            }""")
        self.driver.set_window_size(width, height)
        if self.driver.get_window_size() != before:
            self.until(lambda: script(self.driver, "return window.resizedForTest"),
                       "the page did not see its window resized")
        got = script(self.driver, "return [innerWidth, innerHeight]")
        return (int(got[0]), int(got[1]))

    def set_media(self, scheme: str = "", forced: bool = False, printed: bool = False) -> None:
        """The system's colour SCHEME ("light", "dark", "" as it is), forced
        colours, and the page PRINTED (print media) rather than on a screen."""
        raise NotImplementedError

    def set_scripts(self, javascript: bool = True, webassembly: bool = True) -> None:
        """JavaScript or WebAssembly switched off, as a player's browser may
        have them, for the loads that follow; reset() switches both on."""
        raise NotImplementedError

    def clipboard(self) -> tuple[str, str]:
        """The clipboard's plain text and HTML, as another program pastes them."""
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
        self.set_scripts()

    def set_media(self, scheme: str = "", forced: bool = False, printed: bool = False) -> None:
        features = [{"name": "prefers-color-scheme", "value": scheme}] if scheme else []
        if forced:
            features.append({"name": "forced-colors", "value": "active"})
        self.cdp("Emulation.setEmulatedMedia",
                 {"media": "print" if printed else "", "features": features})

    _no_webassembly: str | None = None

    def set_scripts(self, javascript: bool = True, webassembly: bool = True) -> None:
        self.cdp("Emulation.setScriptExecutionDisabled", {"value": not javascript})
        if self._no_webassembly is not None:
            self.cdp("Page.removeScriptToEvaluateOnNewDocument",
                     {"identifier": self._no_webassembly})
            self._no_webassembly = None
        if not webassembly:
            # Chromium has no switch for it: the global taken away before
            # any of the page's scripts runs, as a browser without it has none.
            self._no_webassembly = str(self.cdp("Page.addScriptToEvaluateOnNewDocument", {
                "source": "delete globalThis.WebAssembly;"})["identifier"])

    def clipboard(self) -> tuple[str, str]:
        # Headless Chromium's clipboard is its own: read through the page,
        # whose origin grant_clipboard lets read it.
        found = self.driver.execute_async_script("""const done = arguments[0];
            navigator.clipboard.read().then(async (items) => {
                const item = items[0];
                const text = await (await item.getType('text/plain')).text();
                const html = item.types.includes('text/html')
                    ? await (await item.getType('text/html')).text() : '';
                done([text, html]);
            });""")
        return (str(found[0]), str(found[1]))

    def viewport(self, width: int, height: int, scale: float, mobile: bool) -> tuple[int, int]:
        self.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        return (width, height)

    def grant_clipboard(self, origin: str) -> None:
        self.cdp("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})


NO_DEVTOOLS = ("Chrome DevTools is Chromium's own (the full accessibility tree, the "
               "installability verdict)")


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
        "print media": "WebKitGTK has no setting or WebDriver command that lays a page out "
        "for print",
        "WebAssembly switched off": "WebKitGTK has no setting for it (Safari's Lockdown Mode "
        "has none; WebKitGTK has no Lockdown Mode), and its web process does not take "
        "JavaScriptCore's JSC_useWebAssembly=false",
    }

    # MiniBrowser's settings, each taken when it starts.
    _dark = False
    _javascript = True

    def start(self, language: str) -> WebDriver:
        self._language = language
        return self._start()

    def _settings(self, dark: bool, javascript: bool) -> None:
        # A new session for other settings.
        if (dark, javascript) != (self._dark, self._javascript):
            self.stop()
            self._dark, self._javascript = dark, javascript
            self._start()

    def set_media(self, scheme: str = "", forced: bool = False, printed: bool = False) -> None:
        if forced:
            raise RuntimeError(self.LACKS["forced colours"])
        if printed:
            raise RuntimeError(self.LACKS["print media"])
        self._settings(scheme == "dark", self._javascript)

    def set_scripts(self, javascript: bool = True, webassembly: bool = True) -> None:
        if not webassembly:
            raise RuntimeError(self.LACKS["WebAssembly switched off"])
        self._settings(self._dark, javascript)

    def reset(self) -> None:
        self._settings(False, True)
        self.frame = None

    def clipboard(self) -> tuple[str, str]:
        # The X server's clipboard, as any other program there pastes it. The
        # text as UTF8_STRING: GTK gives its text/plain targets CRLF line
        # ends (the bare one ASCII with escapes), as the MIME type has them.
        xclip = shutil.which("xclip")
        if xclip is None:
            raise RuntimeError("WebKit's clipboard is read with xclip, which is not installed")
        found = []
        for target in ["UTF8_STRING", "text/html"]:
            read = subprocess.run([xclip, "-o", "-selection", "clipboard", "-t", target],
                                  capture_output=True, timeout=self.deadline_s)
            found.append(read.stdout.decode() if read.returncode == 0 else "")
        return (found[0], found[1])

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
        self.until(lambda: script(self.driver, "return matchMedia('(prefers-color-scheme: "
                                  "dark)').matches") == self._dark,
                   f"the page did not take the dark={self._dark} scheme")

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
                             *(["--dark-mode"] if self._dark else []),
                             *([] if self._javascript else ["--enable-javascript=false"])]}}))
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

    def set_media(self, scheme: str = "", forced: bool = False, printed: bool = False) -> None:
        self._printed = printed
        self._medium()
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

    _printed = False

    def _medium(self) -> None:
        # The tab's own medium, as its print preview lays the page out.
        self._firefox.marionette.chrome_script(
            "gBrowser.selectedBrowser.browsingContext.mediumOverride = arguments[0];",
            "print" if self._printed else "")

    def set_scripts(self, javascript: bool = True, webassembly: bool = True) -> None:
        # As a player switches them off in about:config.
        for name, on in [("javascript.enabled", javascript),
                         ("javascript.options.wasm", webassembly)]:
            if on:
                self.clear_preferences([name])
            else:
                self.set_preference(name, False)

    def clipboard(self) -> tuple[str, str]:
        # Headless Firefox keeps a clipboard of its own: read as the browser
        # pastes from it, not through the page.
        found = self._firefox.marionette.chrome_script("""
            const read = (flavour) => {
                const transfer = Cc['@mozilla.org/widget/transferable;1']
                    .createInstance(Ci.nsITransferable);
                transfer.init(null);
                transfer.addDataFlavor(flavour);
                Services.clipboard.getData(transfer, Ci.nsIClipboard.kGlobalClipboard,
                                           window.browsingContext.currentWindowContext);
                const data = {};
                try {
                    transfer.getTransferData(flavour, data);
                } catch (error) {
                    return '';
                }
                return data.value.QueryInterface(Ci.nsISupportsString).data;
            };
            return [read('text/plain'), read('text/html')];""")
        return (str(found[0]), str(found[1]))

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
        inner = self.resize_window(int(width * scale), int(height * scale))
        return self.resize_window(int((2 * width - inner[0]) * scale),
                                  int((2 * height - inner[1]) * scale))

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
        # starts at 100 % and on a screen: the zoom and the medium are set
        # again, and waited for.
        if self._printed:
            self._medium()
            self.until(lambda: script(self.driver, "return matchMedia('print').matches"),
                       "the print medium did not reach the page")
        scale, width = self._zoom
        if scale == 1:
            return
        self.zoom(scale)
        self.until(lambda: script(self.driver, "return innerWidth") == width,
                   f"the zoom of {scale} did not reach the page")

    def reset(self) -> None:
        if self._printed:
            self._printed = False
            self._medium()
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
