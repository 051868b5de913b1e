// Asks the web module (build/web/quelt-score.mjs) what the native build
// answered (native_answers' JSON lines, on standard input) and fails with
// the inputs whose answers differ.
// Usage: node compare_module.mjs MODULE_DIR < answers.jsonl

import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const moduleDir = process.argv[2];
const { loadScore } = await import(pathToFileURL(path.join(moduleDir, 'quelt-score.mjs')).href);
const score = await loadScore();

// JSON's stand-ins for the numbers it cannot hold.
const number = (value) => (typeof value === 'string' ? Number(value) : value);

const lines = readFileSync(0, 'utf8').split('\n').filter((line) => line !== '');
let differences = 0;
let tables = 0;
let texts = 0;
for (const line of lines) {
    const input = JSON.parse(line);
    let native;
    let module;
    if ('table' in input) {
        ++tables;
        const [castles, difficulty, enemies, grail] = input.table;
        native = input.answer;
        module = score.table(number(castles), number(difficulty), enemies, grail);
    } else {
        ++texts;
        native = { accepts: input.accepts, pasted: input.pasted, read: input.read };
        module = {
            accepts: score.accepts(input.text, input.locale),
            pasted: score.pasted(input.text, input.locale),
            read: score.readCount(input.text, input.locale),
        };
    }
    const nativeText = JSON.stringify(native);
    const moduleText = JSON.stringify(module);
    if (nativeText !== moduleText) {
        if (++differences <= 20) {
            const shown = 'table' in input ? { table: input.table }
                                           : { text: input.text, locale: input.locale };
            console.log(`different answers for ${JSON.stringify(shown)}:\n` +
                        `  native ${nativeText.slice(0, 400)}\n  module ${moduleText.slice(0, 400)}`);
        }
    }
}
if (tables === 0 || texts === 0) {
    console.log(`no answers to compare (${tables} tables, ${texts} texts)`);
    process.exit(1);
}
console.log(`${tables} tables and ${texts} texts asked: ${differences} answered differently`);
process.exit(differences === 0 ? 0 : 1);
