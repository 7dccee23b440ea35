// SPDX-License-Identifier: BSD-3-Clause
//
// The WebAssembly module against the native batch command on generated
// inputs (run by hand, not a test; it takes minutes):
//
//   node web/tests/differential.mjs [REALISTIC] [EXTREME] [SEED]
//
// Prints every printed value that differs (with both raw doubles), every row
// one side computes and the other refuses, and the largest relative
// difference of the raw doubles. Exits 1 when a printed value or a refusal
// differs. Needs build/ (native) and build-web/site/.

import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const REPO = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..');
const SITE = resolve(process.env.VESKARN_SITE || join(REPO, 'build-web', 'site'));
const BUILD = resolve(process.env.VESKARN_BUILD || join(REPO, 'build'));
const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });

const [realistic = 10000, extreme = 1000, seed = 20261216] = process.argv.slice(2).map(Number);

function run(program, args, input) {
  const result = spawnSync(program, args, { input, encoding: 'utf8', maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  return result;
}

const table = (text) => text.split('\r\n').filter((line) => line !== '').map((line) => line.split(','));
const refused = (text) => text.split('\n').filter((line) => line !== '').map((line) =>
  line.replace(/^veskarn-batch: /, '')).sort().join('\n');

let failures = 0;
for (const [kind, count] of [['realistic', realistic], ['extreme', extreme]]) {
  if (!count) continue;
  const csv = run(join(BUILD, 'bench', 'veskarn_generate_cases'), [String(count), kind, String(seed)]).stdout;
  const started = Date.now();
  const nativePrinted = run(join(BUILD, 'batch', 'veskarn-batch'), ['--format', 'csv'], csv);
  const nativeFull = run(join(BUILD, 'batch', 'veskarn-batch'), ['--format', 'csv', '--numbers', 'full'], csv);
  const nativeSeconds = (Date.now() - started) / 1000;
  const wasmStarted = Date.now();
  const wasmPrinted = core.runBatch(csv, { format: 'csv' });
  const wasmFull = core.runBatch(csv, { format: 'csv', numbers: 'full' });
  const wasmSeconds = (Date.now() - wasmStarted) / 1000;

  const [header, ...np] = table(nativePrinted.stdout);
  const nf = new Map(table(nativeFull.stdout).slice(1).map((row) => [row[0], row]));
  const wp = new Map(table(wasmPrinted.output).slice(1).map((row) => [row[0], row]));
  const wf = new Map(table(wasmFull.output).slice(1).map((row) => [row[0], row]));
  let printedValues = 0;
  let differences = 0;
  let largest = 0;
  let largestWhere = '';
  for (const row of np) {
    const other = wp.get(row[0]);
    if (!other) {
      console.log(`${kind} ${row[0]}: computed natively, refused in WebAssembly`);
      ++failures;
      continue;
    }
    for (let k = 2; k < row.length - 1; ++k) {
      if (row[k] === '') continue;
      ++printedValues;
      const a = Number(nf.get(row[0])[k]);
      const b = Number(wf.get(row[0])[k]);
      if (row[k] !== other[k]) {
        ++differences;
        console.log(`${kind} ${row[0]} ${header[k]}: ${row[k]} (native ${nf.get(row[0])[k]}) against ` +
                    `${other[k]} (WebAssembly ${wf.get(row[0])[k]})`);
      }
      const scale = Math.max(Math.abs(a), Math.abs(b));
      const relative = scale > 0 ? Math.abs(a - b) / scale : 0;
      if (relative > largest) {
        largest = relative;
        largestWhere = `${row[0]} ${header[k]} (${a} against ${b})`;
      }
    }
    if (row.at(-1) !== other.at(-1)) {
      ++differences;
      console.log(`${kind} ${row[0]} verdict: ${row.at(-1)} against ${other.at(-1)}`);
    }
  }
  for (const id of wp.keys()) {
    if (!np.some((row) => row[0] === id)) {
      console.log(`${kind} ${id}: computed in WebAssembly, refused natively`);
      ++failures;
    }
  }
  if (refused(nativePrinted.stderr) !== refused(wasmPrinted.errors)) {
    console.log(`${kind}: the refused rows' messages differ`);
    ++failures;
  }
  failures += differences;
  console.log(`${kind}: ${count} rows, ${np.length} computed, ${printedValues} printed values, ` +
              `${differences} differ; largest relative difference of the raw doubles ` +
              `${largest.toExponential(2)} at ${largestWhere}; native ${nativeSeconds} s, ` +
              `WebAssembly ${wasmSeconds} s (two passes each)`);
}
process.exit(failures ? 1 : 0);
