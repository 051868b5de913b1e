// The web module's cost under Node.js: the time from nothing to the first
// table (reading and instantiating the module, then one table), and one
// table alone, medians of many runs. Prints "first MS" (the first run),
// "instantiate MS" (the median) and "table US".
// Usage: node module_bench.mjs MODULE_DIR

import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const { loadScore } = await import(pathToFileURL(path.join(process.argv[2], 'quelt-score.mjs')).href);
const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];

const starts = [];
let score;
for (let run = 0; run < 31; ++run) {
    const start = performance.now();
    score = await loadScore();
    if (score.table(10, 4, true, true) === null)
        throw new Error('no table');
    starts.push(performance.now() - start);
}
const tables = [];
for (let run = 0; run < 101; ++run) {
    const start = performance.now();
    for (let i = 0; i < 100; ++i)
        score.table(run * 100 + i, i % 5, (i & 1) === 1, (i & 2) === 2);
    tables.push((performance.now() - start) / 100);
}
console.log(`first ${starts[0].toFixed(2)}`);
console.log(`instantiate ${median(starts).toFixed(2)}`);
console.log(`table ${(median(tables) * 1000).toFixed(1)}`);
console.log(`node ${process.version}`);
