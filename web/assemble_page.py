"""Writes the web page into a folder that holds the score module.

The page's texts and start-up inputs are the desktop window's, read from its
form (mainwindow/tform1.ui) and its code (mainwindow/tform1.cpp, score/); the
version is the project's (CMakeLists.txt); the start-up table is written into
the page, computed by the module itself (run with Node.js), so that the first
frame shows it without waiting for WebAssembly. Beside it: the web app's
manifest, the service worker that keeps the page's files (named after their
content), and the headers a host should send (_headers), with the page's
Content-Security-Policy, which the page carries as well. The icons
(ICON_FILES) are in OUT_DIR already, drawn by tools/quelt-iconrender.

    python3 web/assemble_page.py SOURCE_DIR OUT_DIR
    python3 web/assemble_page.py --service-worker SOURCE_DIR OUT_DIR
        (only the service worker again, for files changed in OUT_DIR)
"""

import base64
import hashlib
import html
import json
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from pathlib import Path

# The page's own files, copied beside the module as they are.
STATIC_FILES = ("page.mjs", "page.css", "noscript.css")
# The script written into the page's head, allowed by its hash in the policy.
HEAD_SCRIPT = "address.js"
# The icons, drawn from the desktop's drawing, and their sizes.
ICON_FILES = {"icon-192.png": 192, "icon-512.png": 512, "icon-maskable-512.png": 512,
              "apple-touch-icon.png": 180}
MANIFEST = "manifest.webmanifest"
SERVICE_WORKER = "sw.js"
HEADERS = "_headers"
# Everything the page loads, which the service worker keeps.
PAGE_FILES = ("index.html", *STATIC_FILES, "quelt-score.mjs", "quelt-score.wasm", MANIFEST,
              *ICON_FILES)
# The files a host serves: the page's, its worker, and the host's headers.
SITE_FILES = (*PAGE_FILES, SERVICE_WORKER, HEADERS)
# The window's face, behind the page and its icon on a launcher.
FACE_COLOUR = "#f0f0f0"

# What the page says without JavaScript or WebAssembly.
NEEDS = ("A számításhoz JavaScript és WebAssembly kell: kapcsolja be a JavaScriptet, "
         "vagy nyissa meg az oldalt egy újabb böngészőben.")
# What it says opened as a file, where no browser loads its module.
NEEDS_SERVER = ("Fájlként megnyitva a böngésző nem tölti be a számítást: az oldalt "
                "webkiszolgálóról kell megnyitni.")


@dataclass(frozen=True)
class WindowTexts:
    """What the desktop window shows and how it starts, as the page needs it."""

    title: str
    castles_caption: str
    difficulty_caption: str
    difficulties: list[str]
    enemies_caption: str
    grail_caption: str
    table_caption: str
    headers: list[str]
    no_range: str
    no_range_heard: str
    days_heard: str
    row_heard: str
    castles: int
    difficulty: int
    enemies: bool
    grail: bool


def _widget(form: ElementTree.Element, name: str) -> ElementTree.Element:
    found = form.find(f".//widget[@name='{name}']")
    if found is None:
        raise SystemExit(f"tform1.ui has no widget {name}")
    return found


def _property(widget: ElementTree.Element, name: str) -> str:
    found = widget.find(f"./property[@name='{name}']/*")
    if found is None or found.text is None:
        raise SystemExit(f"tform1.ui: {widget.get('name')} has no {name}")
    return found.text


def _literal(pattern: str, code: str, what: str) -> str:
    found = re.search(pattern, code)
    if found is None:
        raise SystemExit(f"the desktop's code has no {what}")
    return found.group(1)


def read_window(source: Path) -> WindowTexts:
    form = ElementTree.parse(source / "mainwindow" / "tform1.ui").getroot()
    code = (source / "mainwindow" / "tform1.cpp").read_text(encoding="utf-8")
    score = "\n".join(path.read_text(encoding="utf-8")
                      for path in sorted((source / "score").glob("*.h")))
    combo = _widget(form, "ComboBox1")
    difficulties = [text.text or "" for text in combo.findall("./item/property[@name='text']/string")]
    headers = [text for _, text in sorted(
        re.findall(r'SetCell\((\d+), 0, QStringLiteral\("([^"]*)"\)\)', code))]
    announce = code[code.index("void TForm1::AnnounceFirstRow()"):]
    value = float(_property(_widget(form, "PBNumEdit1"), "Value"))
    if not value.is_integer():
        raise SystemExit("tform1.ui: the castle count's start-up value is no whole number")
    texts = WindowTexts(
        title=_property(_widget(form, "Form1"), "windowTitle"),
        castles_caption=_property(_widget(form, "StaticText1"), "text"),
        difficulty_caption=_property(_widget(form, "StaticText2"), "text"),
        difficulties=difficulties,
        enemies_caption=_property(_widget(form, "CheckBox1"), "text"),
        grail_caption=_property(_widget(form, "CheckBox2"), "text"),
        table_caption=_property(_widget(form, "StringGrid1"), "accessibleName"),
        headers=headers,
        no_range=_literal(r'NoDayRangeText = "([^"]*)"', score, "NoDayRangeText"),
        no_range_heard=_literal(r'NoDayRangeSpoken = QStringLiteral\("([^"]*)"\)', code,
                                "NoDayRangeSpoken"),
        days_heard=_literal(r'QStringLiteral\("(%1[^"]*%2[^"]*)"\)', announce,
                            "day range as the announcement says it"),
        row_heard=_literal(r'Announce\(QStringLiteral\("([^"]*)"\)', announce, "announcement"),
        castles=int(value),
        difficulty=int(_property(combo, "currentIndex")),
        enemies=_property(_widget(form, "CheckBox1"), "checked") == "true",
        grail=_property(_widget(form, "CheckBox2"), "checked") == "true",
    )
    if len(texts.headers) != 3 or len(texts.difficulties) != 5:
        raise SystemExit("the desktop's code names other than 3 headers and 5 difficulties")
    return texts


def read_version(source: Path) -> str:
    cmake = (source / "CMakeLists.txt").read_text(encoding="utf-8")
    return _literal(r"project\(\S+ VERSION (\S+)", cmake, "project version")


def startup_table(out: Path, texts: WindowTexts) -> list[list[str]]:
    """The start-up table, from the module the page itself uses."""
    script = ("const { loadScore } = await import(process.argv[1]);"
              "const score = await loadScore();"
              "const [c, d, e, g] = JSON.parse(process.argv[2]);"
              "process.stdout.write(JSON.stringify(score.table(c, d, e, g)));")
    inputs = json.dumps([texts.castles, texts.difficulty, texts.enemies, texts.grail])
    result = subprocess.run(
        ["node", "--input-type=module", "-e", script, "--",
         (out / "quelt-score.mjs").resolve().as_uri(), inputs],
        check=True, capture_output=True, text=True)
    rows: list[list[str]] = json.loads(result.stdout)
    return rows


def cell_html(tag: str, text: str, texts: WindowTexts, attributes: str = "") -> str:
    if text == texts.no_range:
        content = (f'<span aria-hidden="true">{html.escape(text)}</span>'
                   f'<span class="visually-hidden">{html.escape(texts.no_range_heard)}</span>')
        # Named as page.mjs names it: WebKit's AT-SPI would read the "-" too.
        attributes += f' aria-label="{html.escape(texts.no_range_heard)}"'
    else:
        content = html.escape(text)
    return f"<{tag}{attributes}>{content}</{tag}>"


def rows_html(rows: list[list[str]], texts: WindowTexts) -> str:
    lines: list[str] = []
    for score, first, last in rows:
        # The first row's paint is what ./scripts/bench times (Element Timing).
        timing = ' elementtiming="first-row"' if not lines else ""
        lines.append("      <tr>" + cell_html("th", score, texts, f' scope="row"{timing}') +
                     cell_html("td", first, texts) + cell_html("td", last, texts) + "</tr>")
    return "\n".join(lines)


def head_script(source: Path) -> str:
    """The head's script, without its comment lines, as the page carries it."""
    script = (source / "web" / HEAD_SCRIPT).read_text(encoding="utf-8")
    kept = "\n".join(line for line in script.splitlines() if not line.lstrip().startswith("//"))
    if "</script" in kept.lower() or "<!--" in kept:
        raise SystemExit(f"web/{HEAD_SCRIPT} holds what would end the page's script element")
    return "\n" + kept + "\n"


def page_html(template: str, texts: WindowTexts, version: str, rows: list[list[str]],
              address_script: str) -> str:
    options = "\n".join(
        f'    <option value="{index}"{" selected" if index == texts.difficulty else ""}>'
        f"{html.escape(name)}</option>" for index, name in enumerate(texts.difficulties))
    values = {
        "title": html.escape(texts.title),
        "description": html.escape(f"{texts.title}: {texts.table_caption.lower()} "
                                   f"a várak száma és a nehézségi fok szerint."),
        "castles_caption": html.escape(texts.castles_caption),
        "castles": str(texts.castles),
        "difficulty_caption": html.escape(texts.difficulty_caption),
        "difficulty_options": options,
        "enemies_caption": html.escape(texts.enemies_caption),
        "enemies_checked": " checked" if texts.enemies else "",
        "grail_caption": html.escape(texts.grail_caption),
        "grail_checked": " checked" if texts.grail else "",
        "needs": html.escape(NEEDS),
        "needs_server": html.escape(NEEDS_SERVER),
        "table_caption": html.escape(texts.table_caption),
        "score_header": html.escape(texts.headers[0]),
        "first_day_header": html.escape(texts.headers[1]),
        "last_day_header": html.escape(texts.headers[2]),
        "rows": rows_html(rows, texts),
        "version": html.escape(f"Verzió: {version}"),
        "address_script": address_script,
    }
    # What the script says again, beside the table it speaks for.
    spoken = (f' data-no-range="{html.escape(texts.no_range)}"'
              f' data-no-range-heard="{html.escape(texts.no_range_heard)}"'
              f' data-days-heard="{html.escape(texts.days_heard)}"'
              f' data-row-heard="{html.escape(texts.row_heard)}"')
    page = template.replace('<table id="table">', f'<table id="table"{spoken}>')
    # The policy is written last: it names the hashes of the styles in the page.
    unknown = set(re.findall(r"\{\{(\w+)\}\}", page)) - set(values) - {"policy"}
    if unknown:
        raise SystemExit(f"web/index.html names what the page has no value for: {sorted(unknown)}")
    return re.sub(r"\{\{(\w+)\}\}", lambda found: values.get(found.group(1), found.group(0)),
                  page)


def inline_scripts(page: str) -> list[str]:
    """The texts of the page's scripts without a src."""
    return [found.group(2) for found in re.finditer(r"<script\b([^>]*)>(.*?)</script>", page,
                                                     re.DOTALL) if "src=" not in found.group(1)]


def check_nothing_inline(page: str, allowed: str) -> None:
    """The policy allows no inline script but the head's own (ALLOWED, by its
    hash): the page must carry no other, and no inline attribute."""
    for script in inline_scripts(page):
        if script != allowed:
            raise SystemExit("web/index.html has an inline script, which the policy refuses")
    inline = re.search(r"<[^>]*\s(on\w+|style)\s*=", page)
    if inline:
        raise SystemExit(f"web/index.html has an inline {inline.group(1)} attribute, "
                         "which the policy refuses")


def sha256_source(text: str) -> str:
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def style_hashes(page: str) -> list[str]:
    """The policy's sources for the styles written into the page."""
    return [sha256_source(style)
            for style in re.findall(r"<style\b[^>]*>(.*?)</style>", page, re.DOTALL)]


def content_security_policy(page: str) -> str:
    """Nothing beyond the page's own origin; WebAssembly for the module."""
    styles = " ".join(["'self'", *style_hashes(page)])
    scripts = " ".join(["'self'", *(sha256_source(script) for script in inline_scripts(page)),
                        "'wasm-unsafe-eval'"])
    # Written into the page's attribute between double quotes, it has none.
    return (f"default-src 'self'; script-src {scripts}; "
            f"style-src {styles}; img-src 'self'; connect-src 'self'; manifest-src 'self'; "
            "worker-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'")


def headers_file(policy: str) -> str:
    """The headers a host should send, as Netlify and Cloudflare Pages read them."""
    # frame-ancestors works only as a header, not in the page.
    return (f"/*\n  Content-Security-Policy: {policy}; frame-ancestors 'none'\n"
            "  X-Content-Type-Options: nosniff\n  Referrer-Policy: no-referrer\n"
            f"/{SERVICE_WORKER}\n  Cache-Control: no-cache\n")


def manifest(texts: WindowTexts) -> str:
    icons = [{"src": name, "sizes": f"{size}x{size}", "type": "image/png",
              "purpose": "maskable" if "maskable" in name else "any"}
             for name, size in ICON_FILES.items() if name != "apple-touch-icon.png"]
    return json.dumps({
        "name": texts.title, "short_name": texts.title, "lang": "hu", "dir": "ltr",
        "description": f"{texts.title}: {texts.table_caption.lower()}",
        "start_url": "./", "scope": "./", "id": "./", "display": "standalone",
        "background_color": FACE_COLOUR, "theme_color": FACE_COLOUR, "icons": icons,
    }, ensure_ascii=False, indent=2) + "\n"


def service_worker(source: Path, out: Path) -> str:
    """The worker that keeps PAGE_FILES, its cache named after their content."""
    digest = hashlib.sha256()
    for name in PAGE_FILES:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes() + b"\0")
    files = json.dumps(PAGE_FILES)
    template = (source / "web" / SERVICE_WORKER).read_text(encoding="utf-8")
    return (template.replace("{{cache}}", f"quelt-pontszamitas-{digest.hexdigest()[:16]}")
            .replace("{{files}}", files))


def main(arguments: list[str]) -> None:
    worker_only = arguments[:1] == ["--service-worker"]
    if worker_only:
        arguments = arguments[1:]
    if len(arguments) != 2:
        raise SystemExit("usage: assemble_page.py [--service-worker] SOURCE_DIR OUT_DIR")
    source, out = Path(arguments[0]), Path(arguments[1])
    if not worker_only:
        texts = read_window(source)
        rows = startup_table(out, texts)
        template = (source / "web" / "index.html").read_text(encoding="utf-8")
        address_script = head_script(source)
        page = page_html(template, texts, read_version(source), rows, address_script)
        check_nothing_inline(page, address_script)
        policy = content_security_policy(page)
        page = page.replace("{{policy}}", html.escape(policy, quote=False))
        (out / "index.html").write_text(page, encoding="utf-8")
        (out / HEADERS).write_text(headers_file(policy), encoding="utf-8")
        (out / MANIFEST).write_text(manifest(texts), encoding="utf-8")
        for name in STATIC_FILES:
            shutil.copyfile(source / "web" / name, out / name)
    (out / SERVICE_WORKER).write_text(service_worker(source, out), encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1:])
