"""Firefox driven through its own Marionette protocol, behind Selenium.

Debian packages no geckodriver. Marionette speaks the WebDriver
commands themselves as JSON over TCP ("LENGTH:JSON" frames), so a small
HTTP server that passes each WebDriver request on as its Marionette command
lets Selenium's remote driver drive Firefox as it drives the others, and the
tests stay one set for every engine. Marionette also gives the page the
window's focus after each load, as a player's page has when their keys reach
it: without it (a BiDi client's start-up tab, whose address bar keeps the
focus) Firefox does not tick a focused check box on Space (docs/web.md).
"""

import http.server
import json
import os
import re
import socket
import subprocess
import tempfile
import threading
import time
from pathlib import Path
from typing import Any, cast

FIREFOX = "/usr/bin/firefox-esr"

# WebDriver's routes (method, path under /session/{id}) and the Marionette
# command each is; a named part of the path goes into the command's
# parameters under that name.
ROUTES: list[tuple[str, str, str]] = [
    ("DELETE", "", "WebDriver:DeleteSession"),
    ("POST", "/url", "WebDriver:Navigate"),
    ("GET", "/url", "WebDriver:GetCurrentURL"),
    ("GET", "/title", "WebDriver:GetTitle"),
    ("GET", "/source", "WebDriver:GetPageSource"),
    ("POST", "/refresh", "WebDriver:Refresh"),
    ("POST", "/back", "WebDriver:Back"),
    ("POST", "/timeouts", "WebDriver:SetTimeouts"),
    ("GET", "/timeouts", "WebDriver:GetTimeouts"),
    ("GET", "/window", "WebDriver:GetWindowHandle"),
    ("GET", "/window/handles", "WebDriver:GetWindowHandles"),
    ("GET", "/window/rect", "WebDriver:GetWindowRect"),
    ("POST", "/window/rect", "WebDriver:SetWindowRect"),
    ("POST", "/frame", "WebDriver:SwitchToFrame"),
    ("POST", "/frame/parent", "WebDriver:SwitchToParentFrame"),
    ("POST", "/element", "WebDriver:FindElement"),
    ("POST", "/elements", "WebDriver:FindElements"),
    ("GET", "/element/active", "WebDriver:GetActiveElement"),
    ("POST", "/element/{id}/element", "WebDriver:FindElementFromElement"),
    ("POST", "/element/{id}/elements", "WebDriver:FindElementsFromElement"),
    ("POST", "/element/{id}/click", "WebDriver:ElementClick"),
    ("POST", "/element/{id}/clear", "WebDriver:ElementClear"),
    ("POST", "/element/{id}/value", "WebDriver:ElementSendKeys"),
    ("GET", "/element/{id}/attribute/{name}", "WebDriver:GetElementAttribute"),
    ("GET", "/element/{id}/property/{name}", "WebDriver:GetElementProperty"),
    ("GET", "/element/{id}/css/{propertyName}", "WebDriver:GetElementCSSValue"),
    ("GET", "/element/{id}/text", "WebDriver:GetElementText"),
    ("GET", "/element/{id}/name", "WebDriver:GetElementTagName"),
    ("GET", "/element/{id}/rect", "WebDriver:GetElementRect"),
    ("GET", "/element/{id}/enabled", "WebDriver:IsElementEnabled"),
    ("GET", "/element/{id}/selected", "WebDriver:IsElementSelected"),
    ("GET", "/element/{id}/displayed", "WebDriver:IsElementDisplayed"),
    ("GET", "/element/{id}/computedrole", "WebDriver:GetComputedRole"),
    ("GET", "/element/{id}/computedlabel", "WebDriver:GetComputedLabel"),
    ("GET", "/element/{id}/screenshot", "WebDriver:TakeScreenshot"),
    ("POST", "/execute/sync", "WebDriver:ExecuteScript"),
    ("POST", "/execute/async", "WebDriver:ExecuteAsyncScript"),
    ("POST", "/actions", "WebDriver:PerformActions"),
    ("DELETE", "/actions", "WebDriver:ReleaseActions"),
    ("GET", "/screenshot", "WebDriver:TakeScreenshot"),
]


def _pattern(path: str) -> re.Pattern[str]:
    return re.compile("^/session/[^/]+" + re.sub(r"\{(\w+)\}", r"(?P<\1>[^/]+)", path) + "$")


_COMPILED = [(method, _pattern(path), command) for method, path, command in ROUTES]


class Marionette:
    """One connection to a Firefox's Marionette server; one command at a time."""

    def __init__(self, port: int) -> None:
        self._socket = socket.create_connection(("127.0.0.1", port), timeout=60)
        self._buffer = b""
        self._lock = threading.Lock()
        self._next_id = 0
        hello = self._read()
        if not isinstance(hello, dict) or hello.get("marionetteProtocol") != 3:
            raise RuntimeError(f"not a Marionette server of protocol 3: {hello!r}")

    def _read(self) -> Any:
        while b":" not in self._buffer:
            self._receive()
        length, _, rest = self._buffer.partition(b":")
        size = int(length)
        self._buffer = rest
        while len(self._buffer) < size:
            self._receive()
        frame, self._buffer = self._buffer[:size], self._buffer[size:]
        return json.loads(frame)

    def _receive(self) -> None:
        chunk = self._socket.recv(65536)
        if not chunk:
            raise ConnectionError("Firefox closed its Marionette connection")
        self._buffer += chunk

    def command(self, name: str, parameters: dict[str, Any] | None = None) -> Any:
        """Sends one command; gives its result, or raises its error as WebDriverError."""
        with self._lock:
            self._next_id += 1
            body = json.dumps([0, self._next_id, name, parameters or {}]).encode()
            self._socket.sendall(str(len(body)).encode() + b":" + body)
            while True:
                kind, message_id, error, result = self._read()
                if kind == 1 and message_id == self._next_id:
                    break
        if error is not None:
            raise WebDriverError(cast(dict[str, Any], error))
        return result

    def chrome_script(self, script: str, *arguments: Any) -> Any:
        """Runs SCRIPT in the browser's own (chrome) context, e.g. to set a preference."""
        self.command("Marionette:SetContext", {"value": "chrome"})
        try:
            return self.command("WebDriver:ExecuteScript",
                                {"script": script, "args": list(arguments)})["value"]
        finally:
            self.command("Marionette:SetContext", {"value": "content"})

    def close(self) -> None:
        self._socket.close()


class WebDriverError(Exception):
    def __init__(self, error: dict[str, Any]) -> None:
        super().__init__(f"{error.get('error')}: {error.get('message')}")
        self.error = error


STATUS = {"no such element": 404, "no such frame": 404, "no such window": 404,
          "stale element reference": 404, "invalid argument": 400, "unknown command": 404,
          "script timeout": 500, "timeout": 500, "javascript error": 500}


class _Bridge(http.server.BaseHTTPRequestHandler):
    marionette: Marionette

    def _answer(self, status: int, value: Any) -> None:
        body = json.dumps({"value": value}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _handle(self, method: str) -> None:
        length = int(self.headers.get("Content-Length") or 0)
        body = json.loads(self.rfile.read(length) or b"{}") if length else {}
        path = self.path.split("?")[0]
        try:
            if method == "POST" and path == "/session":
                result = self.marionette.command(
                    "WebDriver:NewSession", body.get("capabilities", {}).get("alwaysMatch", {}))
                self._answer(200, result)
                return
            if method == "GET" and path == "/status":
                self._answer(200, {"ready": True, "message": ""})
                return
            for route_method, pattern, command in _COMPILED:
                match = pattern.match(path)
                if route_method == method and match:
                    parameters = {**body, **match.groupdict()}
                    result = self.marionette.command(command, parameters)
                    if isinstance(result, dict) and set(result) == {"value"}:
                        result = result["value"]
                    self._answer(200, result)
                    return
            self._answer(404, {"error": "unknown command", "message": f"{method} {path}",
                               "stacktrace": ""})
        except WebDriverError as failure:
            self._answer(STATUS.get(str(failure.error.get("error")), 500), failure.error)

    def do_GET(self) -> None:
        self._handle("GET")

    def do_POST(self) -> None:
        self._handle("POST")

    def do_DELETE(self) -> None:
        self._handle("DELETE")

    def log_message(self, format: str, *args: Any) -> None:
        pass


# A fresh profile's preferences: quiet (no first run, no updates, no
# network of its own) and ready for Marionette on a port of its choosing.
PROFILE_PREFERENCES: dict[str, Any] = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.update.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "browser.region.update.enabled": False,
    # The zoom a test sets stays with the tab through its loads, not with a site.
    "browser.zoom.siteSpecific": False,
    # The page's clipboard reads without a prompt, as the other engines grant it.
    "dom.events.asyncClipboard.readText": True,
    "dom.events.asyncClipboard.clipboardItem": True,
    "dom.events.testing.asyncClipboard": True,
}


class Firefox:
    """A headless Firefox with a fresh profile and a WebDriver endpoint for it."""

    def __init__(self, preferences: dict[str, Any], deadline_s: float) -> None:
        self._profile = tempfile.TemporaryDirectory()
        profile = Path(self._profile.name)
        lines = [f"user_pref({json.dumps(name)}, {json.dumps(value)});\n"
                 for name, value in {**PROFILE_PREFERENCES, **preferences}.items()]
        (profile / "user.js").write_text("".join(lines), encoding="utf-8")
        self._process = subprocess.Popen(
            [FIREFOX, "--marionette", "--headless", "--no-remote",
             # Preferences (dark, forced colours, zoom) are set in its own context.
             "-remote-allow-system-access", "--profile", str(profile)],
            # A headless screen big enough for a phone's screen in device pixels.
            env={**os.environ, "MOZ_HEADLESS_WIDTH": "4000", "MOZ_HEADLESS_HEIGHT": "4000"},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            port_file = profile / "MarionetteActivePort"
            end = time.monotonic() + deadline_s
            # Firefox writes the port it listens on once Marionette is up.
            while not (port_file.is_file() and port_file.read_text().strip()):
                if self._process.poll() is not None or time.monotonic() > end:
                    raise RuntimeError("Firefox's Marionette did not start within "
                                       f"{deadline_s:.0f} s")
                time.sleep(0.05)
            self.marionette = Marionette(int(port_file.read_text().strip()))
            handler = type("Bridge", (_Bridge,), {"marionette": self.marionette})
            self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
            threading.Thread(target=self._server.serve_forever, daemon=True).start()
            self.url = f"http://127.0.0.1:{self._server.server_port}"
        except Exception:
            self._stop_process()
            raise

    def set_preference(self, name: str, value: bool | int | str) -> None:
        kind = {bool: "Bool", int: "Int", str: "String"}[type(value)]
        self.marionette.chrome_script(
            f"Services.prefs.set{kind}Pref(arguments[0], arguments[1]);", name, value)

    def clear_preference(self, name: str) -> None:
        self.marionette.chrome_script("Services.prefs.clearUserPref(arguments[0]);", name)

    def _stop_process(self) -> None:
        self._process.terminate()
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        self._profile.cleanup()

    def close(self) -> None:
        self._server.shutdown()
        self._server.server_close()
        self.marionette.close()
        self._stop_process()
