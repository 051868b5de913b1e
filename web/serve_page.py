"""Serves the assembled page on 127.0.0.1 as a host should: the right types
for its modules and WebAssembly, and the headers its _headers file names.

    python3 web/serve_page.py SITE_DIR [PORT]
"""

import functools
import http.server
import sys
from pathlib import Path


def headers(site: Path) -> dict[str, list[tuple[str, str]]]:
    """The _headers file's headers by path ("/*" for every path)."""
    found: dict[str, list[tuple[str, str]]] = {}
    path = ""
    for line in (site / "_headers").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith(" "):
            path = line.strip()
            found.setdefault(path, [])
        elif ":" in line and path:
            name, value = line.strip().split(":", 1)
            found[path].append((name, value.strip()))
    return found


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".mjs": "text/javascript", ".js": "text/javascript",
                      ".wasm": "application/wasm", ".css": "text/css",
                      ".webmanifest": "application/manifest+json"}
    site_headers: dict[str, list[tuple[str, str]]] = {}

    def end_headers(self) -> None:
        path = self.path.split("?")[0]
        for pattern, named in self.site_headers.items():
            if pattern == "/*" or pattern == path:
                for name, value in named:
                    self.send_header(name, value)
        super().end_headers()


def main(arguments: list[str]) -> None:
    if len(arguments) not in (1, 2):
        raise SystemExit("usage: serve_page.py SITE_DIR [PORT]")
    site = Path(arguments[0])
    port = int(arguments[1]) if len(arguments) == 2 else 8000
    Handler.site_headers = headers(site)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Handler, directory=str(site)))
    print(f"The page is at http://127.0.0.1:{server.server_port}/ (Ctrl+C ends it).", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main(sys.argv[1:])
