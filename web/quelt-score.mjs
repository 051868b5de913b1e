// The calculator's calculation and the castle count's rules for the web page:
// the same C++ as the desktop's (score/, numtext/), compiled to WebAssembly
// (web/module/). Every function answers for any argument and never throws.

const WASM_URL = new URL('./quelt-score.wasm', import.meta.url);

// The module's bytes: fetched in a browser, read from the file under Node.js.
async function instantiate(imports) {
    if (WASM_URL.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return WebAssembly.instantiate(await readFile(WASM_URL), imports);
    }
    const response = await fetch(WASM_URL);
    if (!response.ok)
        throw new Error(`${WASM_URL}: ${response.status}`);
    return WebAssembly.instantiate(await response.arrayBuffer(), imports);
}

// The C locale's number marks, for a locale the browser cannot describe.
const C_LOCALE = Object.freeze({
    decimal: '.',
    group: ',',
    minus: '-',
    plus: '+',
    exponent: 'e',
    digits: '0123456789',
    groupMinimum: 1,
    leastGroupSize: 3,
    higherGroupSize: 3,
    cyrillic: false,
});

// The text of a part of a formatted number, or the fallback.
function part(format, value, type, fallback) {
    const found = format.formatToParts(value).find((p) => p.type === type);
    return found ? found.value : fallback;
}

// What a formatted number has before its digits: a sign with the direction
// marks that go with it (Arabic's U+061C, Persian's U+200E).
function signOf(format, value, fallback) {
    const parts = format.formatToParts(value);
    const digits = parts.findIndex((p) => p.type === 'integer');
    const sign = parts.slice(0, digits).map((p) => p.value).join('');
    return digits > 0 && sign.trim() !== '' ? sign : fallback;
}

// The digits of the last group and of the one before it, as the locale
// writes a long number (India's lakhs: 3 and 2).
function groupSizes(format, group) {
    const groups = group === '' ? [] : format.format(1234567890123).split(group);
    if (groups.length < 3)
        return { leastGroupSize: 3, higherGroupSize: 3 };
    const digits = (text) => [...text].length;
    return { leastGroupSize: digits(groups[groups.length - 1]),
             higherGroupSize: digits(groups[groups.length - 2]) };
}

// How the locale (a BCP 47 tag, the browser's own when none) writes numbers,
// as the castle count's rules take it: its decimal and group separators, signs,
// exponent and ten digits, from the browser's Intl.
export function numberLocale(tag) {
    try {
        const grouped = new Intl.NumberFormat(tag, { useGrouping: true });
        const resolved = grouped.resolvedOptions().locale;
        const group = part(grouped, 1234567.5, 'group', '');
        const digitFormat = new Intl.NumberFormat(tag, { useGrouping: false });
        let digits = '';
        for (let digit = 0; digit <= 9; ++digit)
            digits += digitFormat.format(digit);
        let cyrillic = false;
        try {
            cyrillic = new Intl.Locale(resolved).maximize().script === 'Cyrl';
        } catch {
            cyrillic = false;
        }
        return {
            decimal: part(grouped, 1.5, 'decimal', '.'),
            group,
            minus: signOf(grouped, -1, '-'),
            plus: signOf(new Intl.NumberFormat(tag, { signDisplay: 'always' }), 1, '+'),
            exponent: part(new Intl.NumberFormat(tag, { notation: 'scientific' }), 1000,
                           'exponentSeparator', 'E'),
            digits,
            // Where the locale writes 1000 without a separator, groups start
            // at five digits.
            groupMinimum: group !== '' && !new Intl.NumberFormat(tag).format(1000).includes(group)
                ? 2 : 1,
            ...groupSizes(grouped, group),
            cyrillic,
        };
    } catch {
        return { ...C_LOCALE };
    }
}

// A value as a string, whatever it is (a symbol or an object whose
// conversion throws reads as the empty text).
function asText(value) {
    if (typeof value === 'string')
        return value;
    if (value === undefined || value === null)
        return '';
    try {
        return String(value);
    } catch {
        return '';
    }
}

function asNumber(value) {
    try {
        return Number(value);
    } catch {
        return NaN;
    }
}

// The locale's marks in the order the module reads them: from numberLocale's
// object, or from a tag; the C locale's for anything else.
function localeMarks(locale) {
    let given = C_LOCALE;
    if (typeof locale === 'string')
        given = numberLocale(locale);
    else if (locale !== null && typeof locale === 'object')
        given = locale;
    const field = (name) => {
        try {
            return name in given ? asText(given[name]) : C_LOCALE[name];
        } catch {
            return C_LOCALE[name];
        }
    };
    const number = (name) => {
        try {
            const value = asNumber(given[name]);
            return Number.isInteger(value) && value >= 0 && value <= 9 ? value : C_LOCALE[name];
        } catch {
            return C_LOCALE[name];
        }
    };
    let cyrillic = false;
    try {
        cyrillic = Boolean(given.cyrillic);
    } catch {
        // a throwing getter: not Cyrillic
    }
    return {
        strings: ['decimal', 'group', 'minus', 'plus', 'exponent', 'digits'].map(field),
        numbers: [number('groupMinimum'), number('leastGroupSize'), number('higherGroupSize'),
                  cyrillic ? 1 : 0],
    };
}

// The part of a refused text a message quotes, as the native rules quote it:
// for an answer the module could not give (a text too long for its memory).
function refusal(text, locale) {
    const group = localeMarks(locale).strings[1];
    const plain = group === '' ? text : text.split(group).join('');
    let quoted = plain.slice(0, 41).replace(/[\u0000-\u001f\u007f-\u009f]/g, '\ufffd');
    if (quoted.length > 40) {
        let cut = 40;
        const last = quoted.charCodeAt(cut - 1);
        if (last >= 0xd800 && last <= 0xdbff)
            --cut;
        quoted = quoted.slice(0, cut) + '\u2026';
    }
    quoted = quoted.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g,
                            '?');
    return `'${quoted}' is not a valid floating point value.`;
}

// Instantiates the module once; rejects only when WebAssembly is unavailable
// (or the module cannot be fetched).
export async function loadScore() {
    const { instance } = await instantiate({ env: { emscripten_notify_memory_growth() {} } });
    const wasm = instance.exports;
    wasm._initialize();
    const decoder = new TextDecoder('utf-8');
    // Views of the memory as it is now: it grows with a long text.
    const bytes = () => new Uint8Array(wasm.memory.buffer);
    const units = () => new Uint16Array(wasm.memory.buffer);
    const words = () => new Uint32Array(wasm.memory.buffer);

    // Runs a call into the module; should it trap (memory ran out), the
    // module's stack is set back and the fallback answers.
    function guarded(call, fallback) {
        const stack = wasm.emscripten_stack_get_current();
        try {
            return call();
        } catch {
            try {
                wasm._emscripten_stack_restore(stack);
            } catch {
                // nothing more to set right
            }
            return fallback();
        }
    }

    function utf16At(pointer, length) {
        const text = units().subarray(pointer >>> 1, (pointer >>> 1) + length);
        let result = '';
        for (let start = 0; start < text.length; start += 8192)
            result += String.fromCharCode.apply(null, text.subarray(start, start + 8192));
        return result;
    }

    function utf8At(pointer) {
        const heap = bytes();
        const end = heap.indexOf(0, pointer);
        return decoder.decode(heap.subarray(pointer, end));
    }

    const answer = () => utf16At(wasm.quelt_answer(), wasm.quelt_answer_length());

    // Calls the rule with the text and the locale's marks in the module's
    // memory: the units, then their lengths and the locale's numbers.
    function withRequest(text, locale, rule) {
        const marks = localeMarks(locale);
        const parts = [text, ...marks.strings];
        const count = parts.reduce((sum, p) => sum + p.length, 0);
        // The units, then the lengths and the numbers, 4-byte aligned.
        const words32 = parts.length + marks.numbers.length;
        const buffer = wasm.quelt_alloc(count + 2 * words32 + 2);
        if (buffer === 0)
            throw new RangeError('out of memory');
        try {
            const heap = units();
            let at = buffer >>> 1;
            for (const p of parts) {
                for (let i = 0; i < p.length; ++i)
                    heap[at++] = p.charCodeAt(i);
            }
            const lengths = (at * 2 + 3) >>> 2;
            const header = words();
            [...parts.map((p) => p.length), ...marks.numbers].forEach((value, i) => {
                header[lengths + i] = value;
            });
            return rule(buffer, lengths * 4);
        } finally {
            wasm.quelt_free(buffer);
        }
    }

    return Object.freeze({
        table(castles, difficulty, enemiesDefeated, grailDug) {
            if (typeof difficulty !== 'number' || !Number.isInteger(difficulty) ||
                difficulty < 0 || difficulty > 4)
                return null;
            const count = asNumber(castles);
            const enemies = enemiesDefeated ? 1 : 0;
            const grail = grailDug ? 1 : 0;
            return guarded(() => {
                const pointer = wasm.quelt_table(count, difficulty, enemies, grail);
                if (pointer === 0)
                    return null;
                return utf8At(pointer).split('\n').slice(0, 30).map((row) => row.split('\t'));
            }, () => null);
        },

        accepts(text, locale) {
            const value = asText(text);
            return guarded(() => withRequest(value, locale, (text, lengths) =>
                wasm.quelt_accepts(text, lengths) === 1), () => false);
        },

        pasted(text, locale) {
            const value = asText(text);
            return guarded(() => withRequest(value, locale, (text, lengths) =>
                (wasm.quelt_pasted(text, lengths) === 0 ? answer() : null)), () => null);
        },

        readCount(text, locale) {
            const value = asText(text);
            return guarded(() => withRequest(value, locale, (text, lengths) => {
                if (wasm.quelt_read_count(text, lengths) !== 1)
                    return { ok: false, message: utf8At(wasm.quelt_answer_utf8()) };
                return { ok: true, count: wasm.quelt_answer_count(), tidied: answer() };
            }), () => ({ ok: false, message: refusal(value, locale) }));
        },
    });
}
