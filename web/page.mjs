// The page's behaviour: the four inputs, read afresh on every change, give the
// table through the score module, as the desktop window's one handler does.
// The module holds the calculation and the number rules; this file holds
// what the window's controls do around them (refused keys, the message, the
// tidy, the announcement, the copy) and the address that keeps the inputs.
import { loadScore, numberLocale } from './quelt-score.mjs';

// Where a load's time goes, for ./scripts/bench (bench/web/page_bench.py).
performance.mark('page.mjs runs');
// The module is fetched and compiled while the body may still be parsed: a
// link's page starts this script from its head (web/address.js).
const scoreLoaded = loadScore();
// A failure is answered where it is awaited, below; not reported before.
scoreLoaded.catch(() => {});
if (document.readyState === 'loading')
  await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve));

// The desktop's half second: typing "123" is heard once, not three times.
const SETTLE_MS = 500;

const root = document.documentElement;
const castles = document.getElementById('castles');
const castlesError = document.getElementById('castles-error');
const difficulty = document.getElementById('difficulty');
const enemies = document.getElementById('enemies');
const grail = document.getElementById('grail');
const grid = document.getElementById('grid');
const table = document.getElementById('table');
const announcement = document.getElementById('announcement');
const inputs = [castles, difficulty, enemies, grail];

// What the assembled page says once, for the script to say again: the text
// of a row without a day range and how it is heard, and the announcement.
const spoken = {
  noRange: table.dataset.noRange,
  noRangeHeard: table.dataset.noRangeHeard,
  days: table.dataset.daysHeard, // "%1–%2. nap"
  row: table.dataset.rowHeard, // "%1 pont, %2"
};

// The start-up inputs are the form's own defaults, as the window's .ui gives them.
const startUp = {
  castlesText: castles.defaultValue,
  difficulty: [...difficulty.options].findIndex((option) => option.defaultSelected),
  enemies: enemies.defaultChecked,
  grail: grail.defaultChecked,
};

// Numbers read and written as the browser's language writes them; the
// address always in plain digits.
const locale = numberLocale(navigator.language);
const addressLocale = numberLocale('en-US');

let score = null;
try {
  score = await scoreLoaded;
  performance.mark('the module instantiated');
} catch {
  // No WebAssembly: the page says what it needs instead of a table that
  // would not follow the inputs.
  root.classList.add('unavailable');
  root.classList.remove('pending');
  QueltAddress.sayWhatItNeeds();
  for (const input of inputs)
    input.disabled = true;
}

// The inputs of the table on screen and its cell texts.
let shown = null;
let shownTexts = null;
let settleTimer = 0;

function cellContent(cell, text) {
  if (text === spoken.noRange) {
    // Seen as "-", heard as "nincs".
    const seen = document.createElement('span');
    seen.setAttribute('aria-hidden', 'true');
    seen.textContent = text;
    const heard = document.createElement('span');
    heard.className = 'visually-hidden';
    heard.textContent = spoken.noRangeHeard;
    // A new cell in place of the old: Firefox makes a cell that gains a
    // label while the table is hidden (a link's pending look) a plain text
    // container, no longer a cell of its row.
    const named = cell.cloneNode(false);
    named.replaceChildren(seen, heard);
    // WebKit's AT-SPI reads a cell's text whole, the hidden "-" with it: the
    // cell's own name is what every engine gives a screen reader.
    named.setAttribute('aria-label', spoken.noRangeHeard);
    cell.replaceWith(named);
  } else {
    cell.replaceChildren(text);
    cell.removeAttribute('aria-label');
  }
}

function showTable(texts) {
  const rows = table.tBodies[0].rows;
  texts.forEach((rowTexts, index) => {
    rowTexts.forEach((text, column) => {
      if (!shownTexts || shownTexts[index][column] !== text)
        cellContent(rows[index].cells[column], text);
    });
  });
  shownTexts = texts;
}

function sameInputs(a, b) {
  return a !== null && b !== null && a.castles === b.castles && a.difficulty === b.difficulty &&
         a.enemies === b.enemies && a.grail === b.grail;
}

function showMessage(message) {
  if (castlesError.textContent !== message)
    castlesError.textContent = message;
  if (message)
    castles.setAttribute('aria-invalid', 'true');
  else
    castles.removeAttribute('aria-invalid');
}

// Every change of any input comes here; all four are read afresh.
// The address follows without a history entry for each keystroke.
function inputsChanged({ announce = true, address = true } = {}) {
  const count = score.readCount(castles.value, locale);
  if (!count.ok) {
    // The table stays as it was until the next change.
    showMessage(count.message);
    return;
  }
  showMessage('');
  const now = {
    castles: count.count,
    difficulty: difficulty.selectedIndex,
    enemies: enemies.checked,
    grail: grail.checked,
  };
  if (sameInputs(now, shown))
    return;
  const texts = score.table(now.castles, now.difficulty, now.enemies, now.grail);
  if (!texts)
    return;
  showTable(texts);
  shown = now;
  if (address)
    writeAddress();
  clearTimeout(settleTimer);
  if (announce)
    settleTimer = setTimeout(announceFirstRow, SETTLE_MS);
}

// The address follows at most every ADDRESS_MS: a browser refuses a page
// that rewrites its address hundreds of times in a few seconds (a held key).
const ADDRESS_MS = 100;
let addressWritten = -Infinity;
let addressTimer = 0;

function writeAddress() {
  clearTimeout(addressTimer);
  const wait = addressWritten + ADDRESS_MS - performance.now();
  if (wait > 0) {
    addressTimer = setTimeout(writeAddress, wait);
    return;
  }
  addressWritten = performance.now();
  history.replaceState(history.state, '', QueltAddress.write(shown));
}

function announceFirstRow() {
  // Heard while the user is at an input; in the table the cells speak.
  if (!inputs.includes(document.activeElement))
    return;
  const [scoreText, firstDay, lastDay] = shownTexts[0];
  const days = firstDay === spoken.noRange
    ? spoken.noRangeHeard
    : spoken.days.replace('%1', firstDay).replace('%2', lastDay);
  // A new text node each time: the same words after another change are heard again.
  announcement.replaceChildren(spoken.row.replace('%1', scoreText).replace('%2', days));
}

// The inputs a link names; what it lacks or gets wrong keeps its start-up value.
function applyAddress() {
  const texts = QueltAddress.read(location.hash);
  let castlesText = startUp.castlesText;
  if (texts.castles !== null) {
    const count = score.readCount(texts.castles, addressLocale);
    if (count.ok)
      castlesText = String(count.count);
  }
  castles.value = castlesText;
  const index = /^[0-4]$/.test(texts.difficulty ?? '') ? Number(texts.difficulty) : -1;
  difficulty.selectedIndex = index >= 0 && index < difficulty.options.length
    ? index : startUp.difficulty;
  const box = (text, fallback) => (text === '1' ? true : text === '0' ? false : fallback);
  enemies.checked = box(texts.enemies, startUp.enemies);
  grail.checked = box(texts.grail, startUp.grail);
}

// Ctrl+C in the table copies all of it as the desktop's grid does: the
// cells as text with tabs and lines, and as an HTML table.
function tableAsText() {
  const lines = [[...table.tHead.rows[0].cells].map((cell) => cell.textContent), ...shownTexts];
  return lines.map((cells) => cells.join('\t') + '\n').join('');
}

function escapeHtml(text) {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;').replaceAll("'", '&#39;');
}

function tableAsHtml() {
  const header = [...table.tHead.rows[0].cells].map((cell) => cell.textContent);
  const row = (tag, cells) =>
    '<tr>' + cells.map((text) => `<${tag}>${escapeHtml(text)}</${tag}>`).join('') + '</tr>\n';
  return '<html><head><meta charset="utf-8"></head><body><table>\n' + row('th', header) +
         shownTexts.map((cells) => row('td', cells)).join('') + '</table></body></html>\n';
}

// The edit's own rules for what comes into its text: a typed key, a paste
// or a drop is judged by what it brings, never by the whole text.
let castlesBefore = castles.value;
let selectionBefore = [castles.value.length, castles.value.length];

function remember() {
  castlesBefore = castles.value;
  selectionBefore = [castles.selectionStart, castles.selectionEnd];
}

function insertIntoCastles(text) {
  // Through the browser's own editing, so that undo knows of it; the
  // insertion is judged as a typed key is, in beforeinput.
  if (!document.execCommand('insertText', false, text)) {
    castles.setRangeText(text, castles.selectionStart, castles.selectionEnd, 'end');
    castles.dispatchEvent(new Event('input', { bubbles: true }));
  }
}

function judgeInsertion(event) {
  if (event.inputType === 'insertFromPaste' || event.inputType === 'insertFromDrop') {
    // A paste or a drop is cleaned first (spaces, line breaks, group
    // separators), or refused whole.
    const text = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
    const cleaned = score.pasted(text, locale);
    if (cleaned === text && score.accepts(text, locale))
      return;
    event.preventDefault();
    if (cleaned)
      insertIntoCastles(cleaned);
    return;
  }
  if (event.inputType.startsWith('insert') && event.data !== null && event.cancelable &&
      !score.accepts(event.data, locale))
    event.preventDefault();
}

function castlesEdited() {
  // What beforeinput could not stop (a phone keyboard's composition, an
  // autofill) is undone here by the same rule.
  const before = castlesBefore;
  const after = castles.value;
  const shorter = Math.min(before.length, after.length);
  let prefix = 0;
  while (prefix < shorter && before[prefix] === after[prefix])
    prefix++;
  let suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.length - 1 - suffix] === after[after.length - 1 - suffix])
    suffix++;
  const inserted = after.slice(prefix, after.length - suffix);
  if (inserted && !score.accepts(inserted, locale)) {
    castles.value = before;
    castles.setSelectionRange(...selectionBefore);
    return;
  }
  remember();
  inputsChanged();
}

// When editing ends (Enter, or the focus leaving) the text is tidied as the
// desktop's edit tidies it: "007" becomes "7".
function tidy() {
  const count = score.readCount(castles.value, locale);
  if (count.ok && count.tidied !== castles.value) {
    castles.value = count.tidied;
    remember();
  }
}

function wireCastles() {
  castles.addEventListener('beforeinput', judgeInsertion);
  castles.addEventListener('input', castlesEdited);
  for (const type of ['keyup', 'mouseup', 'select', 'focus']) {
    castles.addEventListener(type, () => {
      selectionBefore = [castles.selectionStart, castles.selectionEnd];
    });
  }
  castles.addEventListener('change', tidy);
  castles.addEventListener('keydown', (event) => {
    if (event.key === 'Enter')
      tidy();
  });
}

function wireCopy() {
  document.addEventListener('copy', (event) => {
    if (document.activeElement !== grid || !shownTexts)
      return;
    event.clipboardData.setData('text/plain', tableAsText());
    event.clipboardData.setData('text/html', tableAsHtml());
    event.preventDefault();
  });
  grid.addEventListener('keydown', (event) => {
    // With nothing selected a browser may start no copy at all.
    if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'c' &&
        document.getSelection().isCollapsed) {
      event.preventDefault();
      document.execCommand('copy');
    }
  });
}

function start() {
  wireCastles();
  for (const input of [difficulty, enemies, grail])
    input.addEventListener('change', () => inputsChanged());
  window.addEventListener('hashchange', () => {
    applyAddress();
    remember();
    inputsChanged({ announce: false });
  });
  wireCopy();
  // The first table: a link's inputs, or the inputs as they stand (the
  // start-up ones the page was written with); a link's pending look ends
  // once its table stands.
  const linked = QueltAddress.named(location.hash);
  if (linked)
    applyAddress();
  remember();
  inputsChanged({ announce: false, address: linked });
  performance.mark('the table computed and written');
  root.classList.remove('pending');
  root.classList.add('ready');
}

if (score)
  start();

// The page's files kept for the next visit, which then needs no network
// (web/sw.js); a browser without service workers simply loads them again.
if ('serviceWorker' in navigator)
  navigator.serviceWorker.register('sw.js').catch(() => {});
