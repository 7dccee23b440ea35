// SPDX-License-Identifier: BSD-3-Clause
//
// The regression equation through the page's module: the reference cases'
// reports, printed tables and refusals are the native batch command's, byte
// for byte, one Compute at a time and as a batch run, its full numbers the
// same to 1e-12; and the page's Compute gives each cell and a chart.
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
const REFERENCE = join(REPO, 'tests', 'batch', 'data', 'reference', 'regression_reference.csv');

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });
const declaration = core.description.analyses.find((a) => a.name === 'regression');

function native(args, input) {
  const run = spawnSync(BATCH, ['--analysis', 'regression', ...args], { input, encoding: 'utf8' });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return { output: run.stdout, errors: run.stderr.replace(/^veskarn-batch: /gm, ''), status: run.status };
}

// The reference's rows, their input columns only (those the analysis declares).
const referenceRows = (() => {
  const [header, ...lines] = readFileSync(REFERENCE, 'utf8').trim().split('\n');
  const names = header.split(',');
  return lines.map((line) => {
    const cells = line.split(',');
    return Object.fromEntries(names.map((name, i) => [name, cells[i] ?? '']));
  });
})();
const inputNames = declaration.inputs.map((input) => input.name);
const csvOf = (rows) => [['id', ...inputNames].join(','),
  ...rows.map((row) => ['id', ...inputNames].map((name) => row[name] ?? '').join(','))]
  .map((line) => `${line}\n`).join('');
const inputsOf = (row) => Object.fromEntries(inputNames.map((name) => [name, row[name] ?? '']));
const crlf = (lines) => lines.map((line) => `${line}\r\n`).join('');

// The same numbers to 1e-12 (relative, or absolute below 1e-300), a list's
// element by element.
function sameNumbers(mine, theirs, what) {
  const a = mine.split(';');
  const b = theirs.split(';');
  assert.equal(a.length, b.length, what);
  a.forEach((text, i) => {
    if (text === '' || b[i] === '') {
      assert.equal(text, b[i], what);
      return;
    }
    const x = Number(text);
    const y = Number(b[i]);
    assert.ok(Math.abs(x - y) <= Math.max(1e-12 * Math.abs(y), 1e-300), `${what}: ${text} against ${b[i]}`);
  });
}

test('the module declares the regression analysis with the reference\'s input columns', () => {
  for (const column of ['form', 'k', 'n', 'intercept', 'slopes', 'see', 'x_means', 'x_sds', 'x_corr',
    'y_mean', 'y_sd', 'corr', 'case_x', 'case_y']) {
    assert.ok(inputNames.includes(column), column);
  }
  const corr = declaration.inputs.find((input) => input.name === 'corr');
  assert.deepEqual([corr.kind, corr.sizedBy, corr.required], ['correlation-matrix', ['k', '1'], false]);
});

// The table's last column: the row's warnings joined by "; ", quoted as CSV
// where they hold a comma or a quote.
function warningsCell(warnings) {
  const text = warnings.join('; ');
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

test('each reference case computes as the native command computes it', () => {
  for (const row of referenceRows) {
    const answer = core.run({ analysis: 'regression', inputs: inputsOf(row) });
    const csv = csvOf([row]);
    if (row.status !== 'ok' && answer.status === 'refused') {
      // Refused as it is read (a matrix no sample could give): named by its
      // field's caption on the page, by its column in the command.
      const { input, caption, message } = answer.refusal;
      const words = native([], csv).errors.replace(`line 2, column ${input}: `, '').trimEnd();
      assert.equal(message, `${caption} ${words}.`, row.id);
      continue;
    }
    if (row.status !== 'ok') {
      assert.equal(answer.status, 'error', row.id);
      // The page's message is the command's with a full stop.
      assert.equal(`line 2: ${answer.message}\n`, native([], csv).errors.replace(/\n$/, '.\n'), row.id);
      continue;
    }
    assert.equal(answer.status, 'ok', `${row.id}: ${JSON.stringify(answer)}`);
    // The command's report names the row's id as its notes' first line.
    const named = core.run({ analysis: 'regression', inputs: inputsOf(row), notes: [`Patient: ${row.id}`] });
    assert.equal(crlf(named.reportLines), native([], csv).output, row.id);
    const printed = native(['--format', 'csv'], csv).output.split('\r\n')[1];
    assert.equal(printed, [row.id, ...answer.cells.map((cell) => cell.printed), warningsCell(answer.warnings)].join(','),
                 row.id);
    // The full numbers agree to the last bits the two editions' extended
    // reals allow (x87 natively, binary128 in WebAssembly).
    const full = native(['--format', 'csv', '--numbers', 'full'], csv).output.split('\r\n')[1].split(',').slice(1);
    answer.cells.forEach((cell, i) => sameNumbers(cell.full, full[i], `${row.id}, ${cell.column}`));
    assert.match(answer.chartSvg, /^<\?xml|^<svg/, row.id);
    assert.ok(answer.chartSvg.includes('Predicted score = '), row.id);
  }
});

test('a batch run of the reference is the native command\'s', () => {
  const csv = csvOf(referenceRows);
  for (const [format, numbers] of [['report', 'printed'], ['csv', 'printed']]) {
    const expected = native(['--format', format, '--numbers', numbers], csv);
    const actual = core.runBatch(csv, { analysis: 'regression', format, numbers });
    assert.equal(actual.output, expected.output, `${format}, ${numbers}`);
    assert.equal(actual.errors, expected.errors, `${format}, ${numbers}: messages`);
    assert.equal(actual.status, expected.status);
  }
});
