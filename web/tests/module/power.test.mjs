// SPDX-License-Identifier: BSD-3-Clause
//
// The power analysis through the page's module: every reference row gives the
// native batch command's report and printed cells, and full numbers within
// the reference's tolerance; every unusable row is refused with a message;
// the simulated powers follow the seed as natively; the curve comes as SVG.
//
// Needs the native build (build/, or VESKARN_BUILD) and the site
// (build-web/site/, or VESKARN_SITE): scripts/web.sh --build.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const REPO = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..', '..');
const SITE = resolve(process.env.VESKARN_SITE || join(REPO, 'build-web', 'site'));
const BUILD = resolve(process.env.VESKARN_BUILD || join(REPO, 'build'));
const BATCH = join(BUILD, 'batch', 'veskarn-batch');
const REFERENCE = join(REPO, 'tests', 'batch', 'data', 'reference', 'power_reference.csv');

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });

const INPUTS = ['test', 'alternative', 'alpha', 'n', 'target', 'delta', 'case_x', 'mean_x', 'sd_x',
  'case_y', 'mean_y', 'sd_y', 'r_xy', 'm', 'lam_x', 'k', 'delta2'];
const NUMBERS = ['effect', 'power', 'power_limit', 'power_at_n_needed', 'power_below'];

function table(text) {
  const [header, ...lines] = text.split(/\r?\n/).filter((line) => line !== '');
  const names = header.split(',');
  return lines.map((line) => Object.fromEntries(line.split(',').map((cell, i) => [names[i], cell])));
}

const reference = table(readFileSync(REFERENCE, 'utf8'));

function native(args, input) {
  const run = spawnSync(BATCH, args, { input, encoding: 'utf8' });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return { output: run.stdout, errors: run.stderr, status: run.status };
}

function inputsOf(row) {
  return Object.fromEntries(INPUTS.filter((name) => row[name] !== '').map((name) => [name, row[name]]));
}

function csvOf(rows, names = ['id', ...INPUTS]) {
  return [names.join(','), ...rows.map((row) => names.map((name) => row[name] ?? '').join(','))]
    .map((line) => `${line}\n`).join('');
}

const crlf = (lines) => lines.map((line) => `${line}\r\n`).join('');

// The table's last column: the row's warnings joined by "; ", quoted as CSV
// where they hold a comma or a quote.
function warningsCell(warnings) {
  const text = warnings.join('; ');
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

test('every reference row: the native report and printed cells, full numbers within tolerance', () => {
  for (const row of reference.filter((r) => !r.status.startsWith('not available'))) {
    const answer = core.run({ analysis: 'power', inputs: inputsOf(row) });
    assert.equal(answer.status, 'ok', `${row.id}: ${JSON.stringify(answer)}`);
    const csv = csvOf([row]);
    // The command's report names the row's id as its notes' first line.
    const named = core.run({ analysis: 'power', inputs: inputsOf(row), notes: [`Patient: ${row.id}`] });
    assert.equal(crlf(named.reportLines), native(['--analysis', 'power'], csv).output, row.id);
    const printed = native(['--analysis', 'power', '--format', 'csv'], csv).output.split('\r\n')[1];
    assert.equal(printed.slice(printed.indexOf(',') + 1),
                 [...answer.cells.map((c) => c.printed), warningsCell(answer.warnings)].join(','), row.id);
    const cells = Object.fromEntries(answer.cells.map((c) => [c.column, c.full]));
    assert.equal(cells.status, row.status, row.id);
    assert.equal(cells.n_needed, row.n_needed, row.id);
    const relative = row.test === 'covariates' ? 1e-5 : 1e-6;
    for (const column of NUMBERS) {
      if (row[column] === '') {
        assert.equal(cells[column], '', `${row.id} ${column}`);
        continue;
      }
      const [mine, theirs] = [Number(cells[column]), Number(row[column])];
      assert.ok(Math.abs(mine - theirs) <= Math.max(relative * Math.abs(theirs), 1e-9),
                `${row.id} ${column}: ${mine} against ${theirs}`);
    }
  }
});

test('every unusable reference row is refused with a message, as natively', () => {
  for (const row of reference.filter((r) => r.status.startsWith('not available'))) {
    const answer = core.run({ analysis: 'power', inputs: inputsOf(row) });
    assert.notEqual(answer.status, 'ok', row.id);
    const message = answer.status === 'refused' ? answer.refusal.message : answer.message;
    assert.ok(message.length > 10, `${row.id}: ${JSON.stringify(answer)}`);
    const errors = native(['--analysis', 'power'], csvOf([row])).errors;
    assert.match(errors, /^veskarn-batch: line 2/, row.id);
  }
});

test('the batch command in the page writes the native table for the whole reference', () => {
  const csv = csvOf(reference);
  const page = core.runBatch(csv, { analysis: 'power', format: 'csv' });
  const mine = native(['--analysis', 'power', '--format', 'csv'], csv);
  assert.equal(page.output, mine.output);
  // The page's messages are the command's without its name.
  assert.equal(page.errors, mine.errors.replaceAll('veskarn-batch: ', ''));
});

test('a simulated power follows its seed as natively; another seed gives other numbers', () => {
  const row = { id: 'S', test: 'rsdt', alternative: 'two-sided', n: '12', case_x: '70', mean_x: '100',
    sd_x: '15', case_y: '95', mean_y: '100', sd_y: '15', r_xy: '0.6' };
  const run = (seed) => core.run({ analysis: 'power', inputs: inputsOf(row),
    options: { iterations: '2000', seed: String(seed) } });
  const [a, again, b] = [run(3), run(3), run(4)];
  assert.deepEqual(a.cells, again.cells);
  assert.notEqual(a.cells.find((c) => c.column === 'power').full, b.cells.find((c) => c.column === 'power').full);
  const csv = csvOf([row]);
  const printed = native(['--analysis', 'power', '--format', 'csv', '--iterations', '2000', '--seed', '3'], csv)
    .output.split('\r\n')[1];
  assert.equal(printed.slice(printed.indexOf(',') + 1),
               [...a.cells.map((c) => c.printed), warningsCell(a.warnings)].join(','));
});

test('the power curve comes as SVG with the answer marked; 500 points in the page', () => {
  const row = reference.find((r) => r.id === 'WS07');
  const answer = core.run({ analysis: 'power', inputs: { ...inputsOf(row), curve_max_n: '501' } });
  assert.equal(answer.status, 'ok');
  assert.match(answer.chartSvg, /n needed = 24 \(power 0\.6013\)/);
  assert.match(answer.chartSvg, /target 0\.6000/);
  const started = performance.now();
  core.run({ analysis: 'power', inputs: { ...inputsOf(reference[0]), curve_max_n: '501' } });
  const elapsed = performance.now() - started;
  console.log(`power with a curve of 500 points in the module: ${elapsed.toFixed(0)} ms`);
});
