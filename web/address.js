// The page's address keeps its four inputs in the fragment:
// #varak=12&nehezseg=3&ellensegek=1&gral=0. Written into the head of the
// page (web/assemble_page.py, with its hash in the policy) before the style
// sheet, so that it runs before anything is fetched or drawn: while a link's
// inputs wait for the calculation, the table (of the start-up inputs) stays
// hidden, so that it never shows under other inputs. It starts the page's
// module; page.mjs reads and writes the address through QueltAddress.
'use strict';
performance.mark('the address read');

globalThis.QueltAddress = (() => {
  const names = { castles: 'varak', difficulty: 'nehezseg', enemies: 'ellensegek', grail: 'gral' };

  // What the fragment says, as texts; null for an input it does not name.
  const read = (hash) => {
    const params = new URLSearchParams(hash.replace(/^#/, ''));
    const texts = {};
    for (const [input, name] of Object.entries(names))
      texts[input] = params.get(name);
    return texts;
  };

  // The fragment for the inputs { castles, difficulty, enemies, grail }.
  const write = (inputs) => '#' + new URLSearchParams({
    [names.castles]: String(inputs.castles),
    [names.difficulty]: String(inputs.difficulty),
    [names.enemies]: inputs.enemies ? '1' : '0',
    [names.grail]: inputs.grail ? '1' : '0',
  }).toString();

  const named = (hash) => Object.values(read(hash)).some((text) => text !== null);

  // Opened as a file, the page has what it needs but no browser loads its
  // module from there: it says how to open it instead.
  const sayWhatItNeeds = () => {
    document.getElementById(location.protocol === 'file:' ? 'needs-server' : 'needs').hidden = false;
  };

  // A script that does not load (a browser without modules, a file missing)
  // leaves no blank page: the page says what it needs.
  addEventListener('error', (event) => {
    if (!(event.target instanceof HTMLScriptElement))
      return;
    const root = document.documentElement;
    root.classList.remove('pending');
    root.classList.add('unavailable');
    // A module may fail before the body that holds the word is parsed.
    if (document.getElementById('needs'))
      sayWhatItNeeds();
    else
      document.addEventListener('DOMContentLoaded', sayWhatItNeeds);
  }, true);

  const head = document.head;
  const add = (tag, attributes) => head.append(Object.assign(document.createElement(tag), attributes));
  const start = () => {
    add('link', { rel: 'modulepreload', href: 'quelt-score.mjs' });
    add('script', { type: 'module', src: 'page.mjs' });
  };
  if (named(location.hash)) {
    // A link's table waits for the module: fetched at once.
    document.documentElement.classList.add('pending');
    start();
  } else if (document.hidden) {
    start();
  } else {
    // The start-up table is in the page: its first frame needs nothing of the
    // module, whose fetch, compilation and first run would only delay it.
    requestAnimationFrame(() => setTimeout(start));
  }

  return { read, write, named, sayWhatItNeeds };
})();
