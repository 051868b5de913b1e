// The web module's JavaScript interface as the page uses it: the browser's
// number marks for a locale, and an answer, never an exception, for any
// argument a page may pass. Node's test runner.
// Usage: node --test interface_test.mjs (QUELT_WEB_DIR: the built module)

import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';

const moduleDir = process.env.QUELT_WEB_DIR;
const { loadScore, numberLocale } =
    await import(pathToFileURL(path.join(moduleDir, 'quelt-score.mjs')).href);
const score = await loadScore();

test('numberLocale reads the marks of the locales the desktop is tried in', () => {
    const cases = [
        ['en-US', { decimal: '.', group: ',', digits: '0123456789', groupMinimum: 1 }],
        ['hu-HU', { decimal: ',', group: '\u00a0', digits: '0123456789' }],
        ['de-CH', { decimal: '.', group: '\u2019' }],
        ['fr-FR', { decimal: ',', group: '\u202f' }],
        ['sv-SE', { decimal: ',', group: '\u00a0', minus: '\u2212' }],
        ['ar-EG', { decimal: '\u066b', digits: '\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669' }],
        ['fa-IR', { digits: '\u06f0\u06f1\u06f2\u06f3\u06f4\u06f5\u06f6\u06f7\u06f8\u06f9' }],
        ['uk-UA', { cyrillic: true }],
        ['es-ES', { groupMinimum: 2 }],
    ];
    for (const [tag, expected] of cases) {
        const marks = numberLocale(tag);
        for (const [name, value] of Object.entries(expected))
            assert.equal(marks[name], value, `${tag} ${name}`);
    }
});

test('numberLocale answers the C locale for a tag the browser refuses', () => {
    const marks = numberLocale('not a locale!');
    assert.equal(marks.decimal, '.');
    assert.equal(marks.digits, '0123456789');
});

test('a locale read by numberLocale reads the page\'s own numbers', () => {
    const hungarian = numberLocale('hu-HU');
    assert.deepEqual(score.readCount('1\u00a0234,5', hungarian), { ok: true, count: 1234, tidied: '1234,5' });
    assert.equal(score.pasted(' 1\u00a0000\n', hungarian), '1000');
    assert.equal(score.accepts('2,5', hungarian), true);
    assert.equal(score.accepts('2.5', hungarian), false);
    assert.deepEqual(score.readCount('1\u00a0234,5', 'hu-HU'), score.readCount('1\u00a0234,5', hungarian));
    const arabic = numberLocale('ar-EG');
    const written = new Intl.NumberFormat('ar-EG').format(-1234.5);
    assert.equal(score.readCount(written, arabic).count, -1234, written);
});

test('every argument has an answer, none throws', () => {
    const throwing = { toString() { throw new Error('no text'); }, valueOf() { throw new Error('no number'); } };
    const hostileLocale = { get decimal() { throw new Error('no mark'); } };
    const texts = ['', '12', throwing, Symbol('s'), null, undefined, 12, {}, [], '\ud800', 'x'.repeat(1 << 20)];
    const locales = [undefined, null, 'hu-HU', 42, {}, hostileLocale, numberLocale('ar-EG'),
                     { decimal: '', group: '', minus: '', plus: '', exponent: '', digits: '' }];
    for (const text of texts) {
        for (const locale of locales) {
            assert.equal(typeof score.accepts(text, locale), 'boolean');
            const pasted = score.pasted(text, locale);
            assert.ok(pasted === null || typeof pasted === 'string');
            const read = score.readCount(text, locale);
            assert.equal(typeof read.ok, 'boolean');
            assert.ok(read.ok ? Number.isInteger(read.count) && typeof read.tidied === 'string'
                              : typeof read.message === 'string');
        }
    }
    for (const castles of [10, NaN, Infinity, -Infinity, 1e300, -0, '7', throwing, Symbol('c'), 10n, null])
        assert.equal(score.table(castles, 2, true, false).length, 30, String(typeof castles));
    for (const difficulty of [-1, 5, 2.5, NaN, '2', null, throwing])
        assert.equal(score.table(10, difficulty, true, true), null);
    assert.deepEqual(score.table(throwing, 0, throwing, throwing), score.table(0, 0, true, true));
});

test('a count outside the 32-bit range is taken as the desktop takes it: clamped', () => {
    assert.deepEqual(score.table(1e12, 1, false, false), score.table(2147483647, 1, false, false));
    assert.deepEqual(score.table(-7.9, 1, false, false), score.table(-7, 1, false, false));
    assert.deepEqual(score.table(NaN, 1, false, false), score.table(0, 1, false, false));
});

test('a refused text is quoted as the desktop quotes it', () => {
    assert.deepEqual(score.readCount('1e'), { ok: false, message: "'1e' is not a valid floating point value." });
    const long = score.readCount('9'.repeat(50) + 'e');
    assert.equal(long.message, `'${'9'.repeat(40)}\u2026' is not a valid floating point value.`);
});
