"""The page in Debian's headless Chromium, as players use it and as a screen
reader reads it: the tables against the native build's, typing and pasting,
links, the keyboard alone, the accessibility tree and axe-core's rules, a
phone's width, dark and forced colours, 200 % zoom and print."""

import functools
import re
import time
import unittest
import xml.etree.ElementTree as ElementTree
from collections.abc import Callable
from pathlib import Path
from typing import Any, TypeVar, cast

from page_fixture import (DEADLINE_S, NPM_DIR, TAB_ORDER, WEB_DIR, Inputs, PageTest, Table,
                          native_table, native_tables)
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SOURCE = Path(__file__).resolve().parents[2]

T = TypeVar("T")

# The window's texts, as the desktop shows them.
HEADERS = ["Elérhető pontszám", "Minimum (nap)", "Maximum (nap)"]
MESSAGE_1E = "'1e' is not a valid floating point value."
START_UP: Inputs = (10, 4, True, True)

# A link whose table has rows without a day range.
NO_RANGE_LINK = "#varak=-3&nehezseg=1&ellensegek=0&gral=1"
NO_RANGE_INPUTS: Inputs = (-3, 1, False, True)

# The inputs' names in the address.
INPUT_NAMES = ["varak", "nehezseg", "ellensegek", "gral"]

SELECT_ALL = (Keys.CONTROL, "a")
PASTE = (Keys.CONTROL, "v")
COPY = (Keys.CONTROL, "c")


def fragment(inputs: Inputs) -> str:
    castles, difficulty, enemies, grail = inputs
    return f"#varak={castles}&nehezseg={difficulty}&ellensegek={int(enemies)}&gral={int(grail)}"


def heard_first_row(table: Table) -> str:
    score, first, last = table[0]
    return f"{score} pont, nincs" if first == "-" else f"{score} pont, {first}–{last}. nap"


class StartUpTest(PageTest):
    def test_the_page_starts_as_the_window_does(self) -> None:
        self.open()
        self.assertEqual(self.inputs(), ("10", 4, True, True))
        self.assertEqual(self.shown_table(), native_table(*START_UP))
        self.assertEqual(self.address_fragment(), "")
        # A phone's keyboard for the field has the minus: no numbers-only pad.
        self.assertEqual(self.js("return document.getElementById('castles').inputMode"), "text")

    def test_its_texts_are_the_windows(self) -> None:
        form = ElementTree.parse(SOURCE / "mainwindow" / "tform1.ui").getroot()

        def ui_text(widget: str, prop: str) -> str:
            found = form.find(f".//widget[@name='{widget}']/property[@name='{prop}']/string")
            assert found is not None and found.text is not None, (widget, prop)
            return found.text

        self.open()
        page = self.js("""const text = (selector) =>
                document.querySelector(selector).textContent.trim();
            return {title: document.title, lang: document.documentElement.lang,
                    castles: text('label[for=castles]'), difficulty: text('label[for=difficulty]'),
                    enemies: text('label[for=enemies]'), grail: text('label[for=grail]'),
                    caption: text('caption'),
                    options: [...document.querySelectorAll('#difficulty option')]
                        .map((option) => option.textContent),
                    headers: [...document.querySelectorAll('thead th')]
                        .map((cell) => cell.textContent),
                    version: text('.version')};""")
        combo = form.findall(".//widget[@name='ComboBox1']/item/property[@name='text']/string")
        version = re.search(r"project\(\S+ VERSION (\S+)",
                            (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8"))
        assert version is not None
        self.assertEqual(page, {
            "title": "Quelt pontszámítás", "lang": "hu",
            "castles": ui_text("StaticText1", "text"), "difficulty": ui_text("StaticText2", "text"),
            "enemies": ui_text("CheckBox1", "text"), "grail": ui_text("CheckBox2", "text"),
            "caption": ui_text("StringGrid1", "accessibleName"),
            "options": [item.text for item in combo], "headers": HEADERS,
            "version": f"Verzió: {version.group(1)}"})
        self.assertEqual(page["title"], ui_text("Form1", "windowTitle"))

    def test_the_start_up_table_shows_before_the_module_has_loaded(self) -> None:
        gate = self.server.hold("/quelt-score.mjs")
        self.open(ready=False)
        self.wait(lambda: self.js("return document.readyState === 'complete' || "
                                  "document.querySelector('#table tbody tr') !== null"),
                  "the page's body")
        self.assertEqual(self.js("""return getComputedStyle(document.querySelector('main'))
                                        .visibility"""), "visible")
        self.assertEqual(self.shown_table(), native_table(*START_UP))
        gate.set()
        self.wait(lambda: self.js("return document.documentElement.classList.contains('ready')"),
                  "the page's calculation")

    def test_a_link_never_shows_the_start_up_table(self) -> None:
        gate = self.server.hold("/quelt-score.mjs")
        self.open(NO_RANGE_LINK, ready=False)
        self.wait(lambda: self.js("return document.querySelector('.version') !== null"),
                  "the page's body")
        self.assertEqual(self.js("""return getComputedStyle(document.querySelector('main'))
                                        .visibility"""), "hidden")
        gate.set()
        self.wait(lambda: self.js("return document.documentElement.classList.contains('ready')"),
                  "the page's calculation")
        self.assertEqual(self.js("""return getComputedStyle(document.querySelector('main'))
                                        .visibility"""), "visible")
        self.assertEqual(self.shown_table(), native_table(*NO_RANGE_INPUTS))

    def test_without_javascript_the_page_says_what_it_needs(self) -> None:
        self.engine.set_scripts(javascript=False)
        # No script of the test's own either: the page is read by the driver alone.
        self.driver.get("about:blank")
        self.wait(lambda: self.driver.current_url == "about:blank", "the blank page")
        self.driver.get(self.server.url)
        self.wait(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".version"),
                  "the page's body")
        shown = self.wait(lambda: [e.text for e in self.driver.find_elements(
            By.CSS_SELECTOR, "p.needs") if e.is_displayed()], "the page's word")
        self.assertEqual(len(shown), 1)
        self.assertIn("JavaScript", shown[0])
        self.assertFalse(self.element("table").is_displayed())
        self.assertFalse(self.element("castles").is_displayed())

    def test_a_script_that_does_not_load_leaves_no_blank_page(self) -> None:
        self.server.leave_out("/page.mjs")
        self.open(NO_RANGE_LINK, ready=False)
        self.wait(lambda: self.js("return !document.getElementById('needs').hidden"),
                  "the page's word that it needs JavaScript and WebAssembly")
        self.assertTrue(self.element("needs").is_displayed())
        self.assertFalse(self.element("table").is_displayed())

    def test_opened_as_a_file_the_page_says_how_to_open_it(self) -> None:
        # As a player may open index.html from the unpacked zip, where no
        # engine loads a module.
        self.driver.get("about:blank")
        self.wait(lambda: self.driver.current_url == "about:blank", "the blank page")
        address = (WEB_DIR / "index.html").resolve().as_uri()
        self.driver.get(address)
        # Read in one script of the page's own: WebKit may give a file's page
        # a new document while it loads, and an element found before is gone.
        shown = self.wait(lambda: self.js(
            """return location.href === arguments[0] &&
                   [...document.querySelectorAll('p.needs')]
                       .filter((e) => e.getClientRects().length > 0)
                       .map((e) => e.textContent.trim());""", address), "the page's word")
        self.assertEqual(len(shown), 1)
        self.assertIn("webkiszolgálóról", shown[0])
        self.assertFalse(self.element("table").is_displayed())

    def test_without_webassembly_the_page_says_what_it_needs(self) -> None:
        self.needs("WebAssembly switched off")
        self.engine.set_scripts(webassembly=False)
        self.open(ready=False)
        self.assertEqual(self.js("return typeof WebAssembly"), "undefined")
        self.wait(lambda: self.js("return !document.getElementById('needs').hidden"),
                  "the page's word that it needs WebAssembly")
        self.assertIn("WebAssembly", self.element("needs").text)
        self.assertFalse(self.element("table").is_displayed())
        self.assertFalse(self.element("castles").is_displayed())


class TablesTest(PageTest):
    # Counts from one 32-bit end to the other, each difficulty, each pair of boxes.
    COUNTS = [-2147483648, -1000000, -17, -6, -5, -4, 0, 1, 6, 7, 10, 99, 65535, 2147483647]

    def test_many_inputs_give_the_native_builds_tables(self) -> None:
        # The count changes most often, as it does while a player types: each
        # table follows one whose scores may be the same and whose days are not.
        cases = [(c, d, e, g) for d in range(5) for e in (False, True) for g in (False, True)
                 for c in self.COUNTS]
        self.open()
        # Each input set as a player sets it, with the event its control sends.
        shown = cast(list[Table], self.js("""
            const [cases] = arguments;
            const e = (id) => document.getElementById(id);
            const read = () => [...document.querySelectorAll('#table tbody tr')].map((row) =>
                [...row.cells].map((cell) => [...cell.childNodes]
                    .filter((node) => !(node.classList &&
                                        node.classList.contains('visually-hidden')))
                    .map((node) => node.textContent).join('')));
            return cases.map(([castles, difficulty, enemies, grail]) => {
                e('castles').value = String(castles);
                e('castles').dispatchEvent(new Event('input', {bubbles: true}));
                e('difficulty').selectedIndex = difficulty;
                e('difficulty').dispatchEvent(new Event('change', {bubbles: true}));
                e('enemies').checked = enemies;
                e('enemies').dispatchEvent(new Event('change', {bubbles: true}));
                e('grail').checked = grail;
                e('grail').dispatchEvent(new Event('change', {bubbles: true}));
                return read();
            });""", cases))
        expected = native_tables(cases)
        for case, page_table, native in zip(cases, shown, expected):
            self.assertEqual(page_table, native, f"inputs {case}")
        self.assertEqual(len(shown), len(cases))


class LinkTest(PageTest):
    CASES: list[tuple[str, str, tuple[str, int, bool, bool]]] = [
        ("every input", "#varak=25&nehezseg=1&ellensegek=0&gral=1", ("25", 1, False, True)),
        ("a count beyond 32 bits, clamped", "#varak=99999999999&nehezseg=2&ellensegek=1&gral=0",
         ("2147483647", 2, True, False)),
        ("a count below 32 bits, clamped", "#varak=-99999999999", ("-2147483648", 4, True, True)),
        ("a count with a fraction", "#varak=10.9&nehezseg=0", ("10", 0, True, True)),
        ("a count with an exponent", "#varak=1e3", ("1000", 4, True, True)),
        ("malformed everything", "#varak=abc&nehezseg=7&ellensegek=2&gral=",
         ("10", 4, True, True)),
        ("a difficulty that is no entry", "#varak=3&nehezseg=-1&ellensegek=igen",
         ("3", 4, True, True)),
        ("a difficulty by name", "#nehezseg=Normál", ("10", 4, True, True)),
        ("no inputs at all", "#valami=1", ("10", 4, True, True)),
        ("broken escapes", "#varak=%%%&gral=%ZZ", ("10", 4, True, True)),
    ]

    def test_links_good_and_malformed(self) -> None:
        for name, link, shown in self.CASES:
            with self.subTest(name):
                self.open(link)
                self.assertEqual(self.inputs(), shown)
                inputs: Inputs = (int(shown[0]), shown[1], shown[2], shown[3])
                self.assertEqual(self.shown_table(), native_table(*inputs))
                # A link's address is written out whole; one that names no
                # input is no link of the page's and stays as it is.
                names_an_input = any(f"{name}=" in link for name in INPUT_NAMES)
                self.assertEqual(self.address_fragment(),
                                 fragment(inputs) if names_an_input else link)
                self.assertEqual(self.message(), "")

    def test_the_address_follows_the_inputs_and_a_reload_keeps_them(self) -> None:
        self.open()
        entries = self.js("return history.length")
        castles = self.element("castles")
        castles.click()
        self.keys(SELECT_ALL, "2", "3")
        self.element("enemies").click()
        expected: Inputs = (23, 4, False, True)
        self.wait(lambda: self.address_fragment() == fragment(expected), "the new address")
        self.assertEqual(self.js("return history.length"), entries)
        self.reload()
        self.assertEqual(self.inputs(), ("23", 4, False, True))
        self.assertEqual(self.shown_table(), native_table(*expected))

    def test_an_address_edited_by_hand_is_followed(self) -> None:
        self.open()
        self.js("location.hash = 'varak=0&nehezseg=1&ellensegek=0&gral=0'")
        self.wait_for_table(native_table(0, 1, False, False), "the table of the new address")
        self.assertEqual(self.inputs(), ("0", 1, False, False))


class TypingTest(PageTest):
    """Key by key and pasted whole, in a Hungarian browser."""

    LANGUAGE = "hu-HU"
    # name, keys typed into the emptied field, the text, the message, the
    # count whose table shows (a text that is no number leaves the table of
    # the text before it).
    TYPED: list[tuple[str, str, str, str, int]] = [
        ("digits", "25", "25", "", 25),
        ("a letter refused", "2a5", "25", "", 25),
        ("the decimal comma", "12,7", "12,7", "", 12),
        ("an English point refused", "12.7", "127", "", 127),
        ("a minus", "-3", "-3", "", -3),
        ("a dangling exponent", "1e", "1e", MESSAGE_1E, 1),
        ("an exponent completed", "1e2", "1e2", "", 100),
        ("a space refused", "4 2", "42", "", 42),
        ("a lone minus", "-", "-", "", 0),
    ]
    PASTED: list[tuple[str, str, str, str, int]] = [
        ("grouped with no-break spaces", " 1\u00a0234\n", "1234", "", 1234),
        ("grouped with spaces", "12 345", "12345", "", 12345),
        ("a line break", "56\r\n", "56", "", 56),
        ("letters refused whole", "abc", "", "", 0),
        ("a dangling exponent", "1e", "1e", MESSAGE_1E, 0),
    ]

    def type_into_castles(self, keys: str) -> None:
        self.element("castles").click()
        self.keys(SELECT_ALL, Keys.BACKSPACE, *keys)

    def check_typed(self, typed: str, message: str, count: int) -> None:
        self.wait(lambda: self.castles_text() == typed,
                  f"the field's text {typed!r} (it shows {self.castles_text()!r})")
        self.wait(lambda: self.message() == message, f"the message {message!r}")
        self.wait_for_table(native_table(count, 4, True, True), f"the table for {count}")
        self.assertEqual(self.element("castles").get_attribute("aria-invalid"),
                         "true" if message else None)

    def test_typed_key_by_key(self) -> None:
        self.open()
        for name, keys, text, message, count in self.TYPED:
            with self.subTest(name):
                self.type_into_castles(keys)
                self.check_typed(text, message, count)

    def test_pasted_whole(self) -> None:
        self.engine.grant_clipboard(self.server.url.rstrip("/"))
        self.open()
        for name, pasted, text, message, count in self.PASTED:
            with self.subTest(name):
                self.type_into_castles("")
                self.driver.execute_async_script(
                    "navigator.clipboard.writeText(arguments[0]).then(arguments[1])", pasted)
                self.keys(PASTE)
                self.check_typed(text, message, count)

    def test_the_text_is_tidied_when_editing_ends(self) -> None:
        self.open()
        self.type_into_castles("007")
        self.wait_for_table(native_table(7, 4, True, True), "the table for 7")
        self.keys(Keys.TAB)
        self.wait(lambda: self.castles_text() == "7", "the tidied text")
        self.type_into_castles("12,50")
        self.keys(Keys.ENTER)
        self.wait(lambda: self.castles_text() == "12,5", "the tidied text")


class EnglishTypingTest(TypingTest):
    """The same keys in an English browser: the point is the decimal separator."""

    LANGUAGE = "en-US"
    TYPED = [
        ("the decimal point", "12.7", "12.7", "", 12),
        ("a comma refused", "12,7", "127", "", 127),
        ("a dangling exponent", "1e", "1e", MESSAGE_1E, 1),
    ]
    PASTED = [
        ("grouped with commas", "1,234", "1234", "", 1234),
        ("letters refused whole", "x1", "", "", 0),
    ]

    def test_the_text_is_tidied_when_editing_ends(self) -> None:
        self.open()
        self.type_into_castles("12.50")
        self.keys(Keys.TAB)
        self.wait(lambda: self.castles_text() == "12.5", "the tidied text")


class KeyboardTest(PageTest):
    def tab_to(self, target: str) -> None:
        self.js("document.activeElement.blur()")
        for _ in range(TAB_ORDER.index(target) + 1):
            self.keys(Keys.TAB)
        self.wait(lambda: self.active_id() == target, f"the focus on {target}")

    def test_tab_goes_count_difficulty_boxes_table(self) -> None:
        self.open()
        self.js("document.activeElement.blur()")
        reached = []
        for _ in TAB_ORDER:
            self.keys(Keys.TAB)
            reached.append(self.active_id())
        self.assertEqual(reached, TAB_ORDER)

    def test_every_input_changes_by_keyboard(self) -> None:
        self.open()
        self.tab_to("castles")
        self.keys(SELECT_ALL, "0", Keys.TAB, "K", Keys.TAB, Keys.SPACE, Keys.TAB,
                  Keys.SPACE)
        self.wait_for_table(native_table(0, 0, False, False), "the table for the keys' inputs")
        self.assertEqual(self.inputs(), ("0", 0, False, False))

    def test_the_table_scrolls_by_keyboard(self) -> None:
        # A window where the table fits, scrolling in its frame, and a short
        # one where the page scrolls with it: either way the keys bring every row.
        last_row_in_view = """const row = document.querySelector('#table tbody tr:last-child')
                .getBoundingClientRect();
            const grid = document.getElementById('grid').getBoundingClientRect();
            return row.bottom <= Math.min(innerHeight, grid.bottom) + 0.5 &&
                   row.top >= Math.max(0, grid.top) - 0.5;"""
        for height in [700, 420]:
            with self.subTest(height=height):
                self.driver.set_window_size(1000, height)
                self.open()
                self.tab_to("grid")
                self.assertFalse(self.js(last_row_in_view))
                self.keys(Keys.PAGE_DOWN, Keys.END)
                self.wait(lambda: self.js(last_row_in_view), "the last row in view")
                self.keys(Keys.HOME)
                self.wait(lambda: self.js("return document.getElementById('grid').scrollTop")
                          == 0, "the table back at its first row")

    def test_ctrl_c_in_the_table_copies_it_as_the_desktop_does(self) -> None:
        self.engine.grant_clipboard(self.server.url.rstrip("/"))
        self.open(NO_RANGE_LINK)
        self.tab_to("grid")
        self.driver.execute_async_script(
            "navigator.clipboard.writeText('before').then(arguments[0])")
        self.wait(lambda: self.engine.clipboard()[0] == "before", "the text before the copy")
        self.keys(COPY)
        # As a spreadsheet pastes it: the clipboard the engine shares with
        # other programs, its text and its HTML's cells.
        def copied() -> tuple[str, str] | None:
            found = self.engine.clipboard()
            return found if found[0] != "before" else None

        found = self.wait(copied, "the copied table on the clipboard")
        assert found is not None, "wait() gives a true value"
        text, html = found
        cells = self.js("""return [...new DOMParser().parseFromString(arguments[0], 'text/html')
                .querySelectorAll('tr')].map((row) =>
                    [...row.children].map((cell) => [cell.tagName, cell.textContent]));""", html)
        table = native_table(*NO_RANGE_INPUTS)
        self.assertEqual(text, "".join("\t".join(row) + "\n" for row in [HEADERS, *table]))
        self.assertEqual(cells, [[["TH", header] for header in HEADERS],
                                 *[[["TD", cell] for cell in row] for row in table]])


class HeardTest(PageTest):
    def tree(self) -> list[dict[str, Any]]:
        return cast(list[dict[str, Any]], self.cdp("Accessibility.getFullAXTree")["nodes"])

    @staticmethod
    def value(node: dict[str, Any], key: str) -> Any:
        return node.get(key, {}).get("value")

    def heard(self, read: Callable[[], T], settled: Callable[[T], bool]) -> T:
        """What READ gives from the engine's accessibility layer once SETTLED
        holds for it, or at the deadline, for the test to assert: the layer
        may follow the page a moment later (Firefox's page process sends its
        accessibles on to the browser's)."""
        end = time.monotonic() + DEADLINE_S
        while True:
            got = read()
            if settled(got) or time.monotonic() > end:
                return got
            time.sleep(0.05)

    def named(self, role: str) -> list[str]:
        if self.engine.lacks("Chrome DevTools"):
            return self.engine.accessible_names(role)
        return [self.value(node, "name") for node in self.tree()
                if not node.get("ignored") and self.value(node, "role") == role]

    def test_names_and_roles_as_a_screen_reader_reads_them(self) -> None:
        self.open(NO_RANGE_LINK)
        table = native_table(*NO_RANGE_INPUTS)
        self.assertIn("-", [cell for row in table for cell in row], "a row without a day range")
        spoken = [["nincs" if cell == "-" else cell for cell in row[1:]] for row in table]
        for role, expected in [
                ("textbox", ["Várak száma:"]), ("combobox", ["Játszott nehézségi fok:"]),
                ("checkbox", ["Ellenségek legyőzése", "Grál kiásása"]),
                ("table", ["Elérhető pontszámok"]), ("region", ["Elérhető pontszámok"]),
                ("columnheader", HEADERS), ("rowheader", [row[0] for row in table]),
                ("cell", [cell for row in spoken for cell in row])]:
            with self.subTest(role=role):
                self.assertEqual(self.heard(functools.partial(self.named, role), expected.__eq__),
                                 expected)

    def description(self) -> tuple[str, bool]:
        """The castle count's description and whether it is invalid, as heard."""
        if self.engine.lacks("Chrome DevTools"):
            return self.engine.field_description("textbox")
        field = next(node for node in self.tree() if self.value(node, "role") == "textbox")
        properties = {p["name"]: p["value"].get("value") for p in field.get("properties", [])}
        return (str(self.value(field, "description")), properties.get("invalid") == "true")

    def test_the_message_is_heard_beside_the_field(self) -> None:
        self.open()
        self.element("castles").click()
        self.keys(SELECT_ALL, "1", "e")
        self.wait(lambda: self.message() == MESSAGE_1E, "the message")
        # The field's description and its invalid state, in the engine's own layer.
        self.assertEqual(self.heard(self.description, (MESSAGE_1E, True).__eq__),
                         (MESSAGE_1E, True))
        # Heard as English, the language the desktop's message is in.
        live = self.js("""const e = document.getElementById('castles-error');
                          return [e.getAttribute('aria-live'), e.lang, e.textContent];""")
        self.assertEqual(live, ["polite", "en", MESSAGE_1E])

    def announcements(self) -> list[tuple[float, str]]:
        return [(entry[0], entry[1]) for entry in self.js("return window.heard")]

    def listen(self) -> None:
        """Notes the time of every change of the live region and of each key's input."""
        self.js("""window.heard = []; window.lastInput = 0;
            if (window.listening)
                return;
            window.listening = true;
            const region = document.getElementById('announcement');
            new MutationObserver(() => heard.push([performance.now(), region.textContent]))
                .observe(region, {childList: true, characterData: true, subtree: true});
            for (const id of ['castles', 'difficulty', 'enemies', 'grail'])
                document.getElementById(id).addEventListener('input',
                    () => { window.lastInput = performance.now(); }, true);""")

    def test_the_first_row_is_heard_once_the_input_settles(self) -> None:
        self.open()
        region = self.js("""const e = document.getElementById('announcement');
                            return [e.getAttribute('aria-live'), e.textContent];""")
        self.assertEqual(region, ["polite", ""], "the live region, there and silent at start")
        for keys, inputs in [(["7"], (7, 4, True, True)), (["-", "5"], (-5, 4, True, True)),
                             ([Keys.SPACE], None)]:
            with self.subTest(keys=keys):
                self.listen()
                if inputs is None:
                    self.element("enemies").click()
                    inputs = (-5, 4, False, True)
                else:
                    self.element("castles").click()
                    self.keys(SELECT_ALL, *keys)
                expected = heard_first_row(native_table(*inputs))
                self.wait(lambda: self.announcements() and self.announcements()[-1][1] == expected,
                          f"the announcement {expected!r}")
                last_input = self.js("return window.lastInput")
                at, _ = self.announcements()[-1]
                self.assertGreaterEqual(at - last_input, 499, "heard before the input settled")
                self.assertEqual(len([a for a in self.announcements() if a[0] > last_input]), 1)
        # In the engine's accessibility layer: a polite live region whose text is the row.
        region = ("polite", heard_first_row(native_table(-5, 4, False, True)))
        self.assertIn(region, self.heard(self.live_regions, lambda found: region in found))

    def live_regions(self) -> list[tuple[str, str]]:
        if self.engine.lacks("Chrome DevTools"):
            return self.engine.live_regions()
        tree = self.tree()
        by_id = {node["nodeId"]: node for node in tree}

        def text(node: dict[str, Any]) -> str:
            if self.value(node, "role") == "StaticText":
                return str(self.value(node, "name"))
            return "".join(text(by_id[child]) for child in node.get("childIds", [])
                           if child in by_id)

        return [(str(properties.get("live")), text(node)) for node in tree
                for properties in [{p["name"]: p["value"].get("value")
                                    for p in node.get("properties", [])}]
                if "live" in properties and "container" not in str(properties.get("live"))]

    def run_axe(self) -> list[dict[str, Any]]:
        axe = NPM_DIR / "axe-core" / "axe.min.js"
        if not axe.is_file():
            self.fail(f"axe-core is not installed in {NPM_DIR} (no npm registry?): "
                      "the accessibility rules cannot be checked")
        self.js(axe.read_text(encoding="utf-8"))
        result = self.driver.execute_async_script("""const done = arguments[0];
            axe.run(document, {runOnly: {type: 'tag',
                                         values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})
               .then((r) => done(r.violations.map((v) => ({id: v.id, help: v.help,
                    nodes: v.nodes.map((n) => n.target.join(' ')),
                    // What axe measured (colours, ratios), for whoever reads a failure.
                    why: [...new Set(v.nodes.map((n) => n.failureSummary))]}))));""")
        return cast(list[dict[str, Any]], result)

    def test_axe_finds_nothing_at_start_up_and_with_no_range_rows(self) -> None:
        for scheme in ["light", "dark"]:
            for link in ["", NO_RANGE_LINK]:
                with self.subTest(scheme=scheme, link=link):
                    self.engine.set_media(scheme)
                    self.open(link)
                    self.assertEqual(self.run_axe(), [])
        # With the message beside the field as well.
        self.element("castles").click()
        self.keys(SELECT_ALL, "1", "e")
        self.wait(lambda: self.message() == MESSAGE_1E, "the message")
        self.assertEqual(self.run_axe(), [])


# The contrast of every text on the page with what is behind it, as drawn.
CONTRAST_SCRIPT = """
const rgb = (text) => { const m = text.match(/[\\d.]+/g).map(Number);
                        return {r: m[0], g: m[1], b: m[2], a: m.length > 3 ? m[3] : 1}; };
const luminance = ({r, g, b}) => {
    const lin = (c) => { c /= 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b); };
const background = (element) => {
    for (let e = element; e; e = e.parentElement) {
        const c = rgb(getComputedStyle(e).backgroundColor);
        if (c.a > 0) return c;
    }
    return rgb(getComputedStyle(document.documentElement).backgroundColor || 'rgb(255,255,255)');
};
const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility === 'visible'
    && !e.closest('.visually-hidden');
const elements = new Set();
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let n = walker.nextNode(); n; n = walker.nextNode())
    if (n.textContent.trim() && shown(n.parentElement)) elements.add(n.parentElement);
for (const e of document.querySelectorAll('input[type=text], select')) elements.add(e);
const found = [];
for (const e of elements) {
    const fg = rgb(getComputedStyle(e).color), bg = background(e);
    const [hi, lo] = [luminance(fg), luminance(bg)].sort((a, b) => b - a);
    found.push({text: (e.value || e.textContent).trim().slice(0, 30),
                ratio: (hi + 0.05) / (lo + 0.05), color: getComputedStyle(e).color,
                background: `rgb(${bg.r}, ${bg.g}, ${bg.b})`});
}
return found;
"""


class LookTest(PageTest):
    def emulate(self, width: int, height: int, scale: float = 1, mobile: bool = False) -> None:
        """A viewport of WIDTH × HEIGHT CSS pixels at SCALE device pixels each."""
        got = self.engine.viewport(width, height, scale, mobile)
        if got != (width, height):
            self.fail(f"{self.engine.name} gave a viewport of {got}, not {width} × {height}")

    def contrasts(self) -> list[dict[str, Any]]:
        return cast(list[dict[str, Any]], self.js(CONTRAST_SCRIPT))

    def assert_every_text_reads(self) -> None:
        found = self.contrasts()
        self.assertGreater(len(found), 90, "texts found on the page")
        low = [entry for entry in found if entry["ratio"] < 4.5]
        self.assertEqual(low, [], "texts with a contrast below 4.5:1")

    def assert_nothing_cut_off(self, width: int) -> None:
        layout = self.js("""const d = document.documentElement;
            const wide = [...document.querySelectorAll(
                    '.panel > *, .box label, th, td, .version, #castles-error')]
                .filter((e) => e.getClientRects().length)
                .filter((e) => e.getBoundingClientRect().right > d.clientWidth + 0.5 ||
                               e.getBoundingClientRect().left < -0.5 ||
                               e.scrollWidth > e.clientWidth + 1)
                .map((e) => e.textContent.trim().slice(0, 30) || e.id);
            return {scrollWidth: d.scrollWidth, clientWidth: d.clientWidth, wide};""")
        self.assertLessEqual(layout["scrollWidth"], width, "the page scrolls sideways")
        self.assertEqual(layout["wide"], [], "cut off or beyond the page's width")

    def test_a_phone_needs_no_sideways_scrolling_and_fits_a_thumb(self) -> None:
        self.needs("phone's width")
        # Android's narrowest common width, and an iPhone's.
        for width, link in [(360, ""), (360, NO_RANGE_LINK), (390, NO_RANGE_LINK)]:
            with self.subTest(width=width, link=link):
                self.emulate(width, 740, scale=3, mobile=True)
                self.open(link)
                self.assert_nothing_cut_off(width)
                heights = self.js("""return ['castles', 'difficulty'].map((id) =>
                        document.getElementById(id).getBoundingClientRect().height).concat(
                    [...document.querySelectorAll('.box')].map((box) =>
                        box.getBoundingClientRect().height));""")
                self.assertTrue(all(height >= 44 for height in heights), heights)
                self.element("castles").click()
                self.keys(SELECT_ALL, "1", "e")
                self.wait(lambda: self.message() == MESSAGE_1E, "the message")
                self.assert_nothing_cut_off(width)

    def test_zoomed_to_200_percent_nothing_is_cut_off(self) -> None:
        # A 1280 × 800 window at 200 %: 640 × 400 CSS pixels.
        self.emulate(640, 400, scale=2)
        self.open(NO_RANGE_LINK)
        self.assert_nothing_cut_off(640)
        # The last row can be brought into view.
        self.js("document.querySelector('#table tbody tr:last-child').scrollIntoView()")
        self.assertTrue(self.js("""const r = document.querySelector('#table tbody tr:last-child')
                .getBoundingClientRect();
            return r.top >= 0 && r.bottom <= innerHeight + 0.5 && r.height > 0;"""))

    def test_where_there_is_room_the_window_look(self) -> None:
        self.emulate(1280, 800)
        self.open()
        look = self.js("""const s = (selector) => getComputedStyle(document.querySelector(selector));
            const cell = s('tbody td'), score = s('tbody th'), head = s('thead th');
            return {headBold: +head.fontWeight >= 700, headCentred: head.textAlign,
                    headGrey: head.backgroundColor !== cell.backgroundColor,
                    scoreBold: +score.fontWeight >= 700, scoreCentred: score.textAlign,
                    daysRight: cell.textAlign, framed: [cell, score, head].every((c) =>
                        c.borderTopStyle !== 'none' && parseFloat(c.borderTopWidth) > 0 &&
                        c.borderTopColor !== c.borderBottomColor),
                    panelAbove: document.querySelector('.panel').getBoundingClientRect().bottom
                        <= document.getElementById('grid').getBoundingClientRect().top,
                    oneRowOfInputs: Math.abs(
                        document.getElementById('castles').getBoundingClientRect().top -
                        document.getElementById('enemies').getBoundingClientRect().top) < 20};""")
        self.assertEqual(look, {"headBold": True, "headCentred": "center", "headGrey": True,
                                "scoreBold": True, "scoreCentred": "center", "daysRight": "right",
                                "framed": True, "panelAbove": True, "oneRowOfInputs": True})

    def test_light_dark_and_forced_colours_read(self) -> None:
        backgrounds = {}
        for name, scheme, forced in [("light", "light", False), ("dark", "dark", False),
                                     ("forced light", "light", True),
                                     ("forced dark", "dark", True)]:
            with self.subTest(name):
                if forced:
                    self.needs("forced colours")
                self.engine.set_media(scheme, forced)
                self.open(NO_RANGE_LINK)
                self.element("castles").click()
                self.keys(Keys.END, "e")
                self.wait(lambda: self.message() != "", "the message")
                self.assert_every_text_reads()
                backgrounds[name] = self.js(
                    "return getComputedStyle(document.documentElement).backgroundColor")
                if name.startswith("forced"):
                    # The user's own colours, not the page's: the system's
                    # Canvas and CanvasText behind and in the table.
                    self.assertEqual(self.js("""const probe = document.createElement('div');
                        probe.style.cssText = 'forced-color-adjust: none; ' +
                            'background: Canvas; color: CanvasText';
                        document.body.append(probe);
                        const system = getComputedStyle(probe);
                        const cell = getComputedStyle(document.querySelector('tbody td'));
                        const result = [system.backgroundColor === cell.backgroundColor,
                                        system.color === cell.color,
                                        system.backgroundColor ===
                                            getComputedStyle(document.documentElement).backgroundColor];
                        probe.remove();
                        return result;"""), [True, True, True])
        self.assertNotEqual(backgrounds["light"], backgrounds["dark"])
        if "forced light" in backgrounds:
            self.assertNotEqual(backgrounds["forced light"], backgrounds["forced dark"])

    def test_printed_the_inputs_and_table_in_black_on_white(self) -> None:
        self.needs("print media")
        for scheme in ["light", "dark"]:
            with self.subTest(scheme=scheme):
                self.engine.set_media(scheme, printed=True)
                self.emulate(800, 600)
                self.open(NO_RANGE_LINK)
                # (Firefox prints in its light scheme whatever the system's.)
                self.assertTrue(self.js("return matchMedia('print').matches"))
                found = self.contrasts()
                self.assertEqual({(e["color"], e["background"]) for e in found},
                                 {("rgb(0, 0, 0)", "rgb(255, 255, 255)")})
                printed = self.js("""const shown = (selector) =>
                        [...document.querySelectorAll(selector)].some((e) =>
                            e.getClientRects().length > 0);
                    const grid = document.getElementById('grid');
                    return {inputs: ['#castles', '#difficulty', '#enemies', '#grail'].every(shown),
                            version: shown('.version'), whole: grid.scrollHeight <= grid.clientHeight,
                            rows: document.querySelectorAll('#table tbody tr').length};""")
                self.assertEqual(printed, {"inputs": True, "version": False, "whole": True,
                                           "rows": 30})


if __name__ == "__main__":
    unittest.main()
