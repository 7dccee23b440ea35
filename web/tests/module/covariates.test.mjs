// SPDX-License-Identifier: BSD-3-Clause
//
// The covariate analysis through the module's JSON boundary: the reference
// cases' table (every test, the Monte Carlo ones included, at the same draws
// and seed), the reports and the refusals are the native batch command's,
// byte for byte; a Compute gives the same report and a chart.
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
const REFERENCE = join(REPO, 'tests', 'batch', 'data', 'reference', 'covariates_reference.csv');
const INPUTS = ['id', 'test', 'k', 'm', 'n', 'means', 'sds', 'corr', 'case_tasks', 'case_covs'];

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });

function native(args, input) {
  const run = spawnSync(BATCH, ['--analysis', 'covariates', ...args], { input, encoding: 'utf8', maxBuffer: 1 << 26 });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return { output: run.stdout, errors: run.stderr.replace(/^veskarn-batch: /gm, ''), status: run.status };
}

// The reference file's input columns, each row named by its case and test.
function referenceInput() {
  const [header, ...rows] = readFileSync(REFERENCE, 'utf8').trim().split(/\r?\n/);
  const names = header.split(',');
  const lines = rows.map((line) => {
    const cells = line.split(',');
    const row = Object.fromEntries(names.map((name, i) => [name, cells[i]]));
    row.id = `${row.id}_${row.test}`;
    return INPUTS.map((name) => row[name]).join(',');
  });
  return [INPUTS.join(','), ...lines].map((line) => `${line}\n`).join('');
}

test('the reference cases give the native command\'s table, reports and refusals', () => {
  const csv = referenceInput();
  // Fewer draws than the reference's million: the page and the command must
  // agree bit for bit at any number of draws.
  const options = { iterations: '20000', seed: '7' };
  for (const [format, numbers] of [['csv', 'full'], ['csv', 'printed'], ['report', 'printed']]) {
    const expected = native(['--format', format, '--numbers', numbers, '--iterations', '20000', '--seed', '7'], csv);
    const actual = core.runBatch(csv, { analysis: 'covariates', format, numbers, options });
    assert.equal(actual.errors, expected.errors, `${format} ${numbers}: messages`);
    assert.equal(actual.status, expected.status, `${format} ${numbers}: status`);
    if (numbers === 'printed') {
      assert.equal(actual.output, expected.output, `${format} ${numbers}`);
    } else {
      expectNearlyTheSame(actual.output, expected.output);
    }
  }
});

// The full doubles may differ in their last bits where the C libraries'
// erfc, log and exp do (the page's and the native one's).
function expectNearlyTheSame(actual, expected) {
  const actualRows = actual.split('\r\n');
  const expectedRows = expected.split('\r\n');
  assert.equal(actualRows.length, expectedRows.length);
  actualRows.forEach((row, i) => {
    const a = row.split(',');
    const b = expectedRows[i].split(',');
    assert.equal(a.length, b.length, `row ${i}`);
    a.forEach((cell, j) => {
      const x = Number(cell);
      const y = Number(b[j]);
      if (cell === '' || Number.isNaN(x) || Number.isNaN(y)) {
        assert.equal(cell, b[j], `row ${i}, column ${j}`);
      } else {
        assert.ok(Math.abs(x - y) <= 1e-12 * Math.abs(y), `row ${i}, column ${j}: ${cell} against ${b[j]}`);
      }
    });
  });
}

// The table's last column: the row's warnings joined by "; ", quoted as CSV
// where they hold a comma or a quote.
function warningsCell(warnings) {
  const text = warnings.join('; ');
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

test('a Compute gives the command\'s report and cells, with a chart', () => {
  const inputs = {
    test: 'deficit', k: '1', m: '2', n: '62', means: '41.6;67.3;11.4', sds: '11.2;7.9;3.3',
    corr: '1;-0.31;0.46;-0.31;1;-0.24;0.46;-0.24;1', case_tasks: '19', case_covs: '74;8',
  };
  const answer = core.run({ analysis: 'covariates', inputs, notes: ['Education and age'] });
  assert.equal(answer.status, 'ok', JSON.stringify(answer));
  const csv = `${INPUTS.slice(1).join(',')}\n${INPUTS.slice(1).map((name) => inputs[name]).join(',')}\n`;
  const report = native(['--notes', 'Education and age'], csv).output;
  assert.equal(answer.reportLines.map((line) => `${line}\r\n`).join(''), report);
  const printed = native(['--format', 'csv'], csv).output.split('\r\n')[1];
  assert.equal(printed.replace(/^[^,]*,/, ''),
               [...answer.cells.map((cell) => cell.printed), warningsCell(answer.warnings)].join(','));
  assert.ok(answer.cells.some((cell) => cell.column === 'pct' && cell.printed === '5.952376'), JSON.stringify(answer.cells));
  assert.match(answer.chartSvg, /<svg[\s\S]*The controls who share the patient(&apos;|')s covariate values/);
});

test('a refusal names the input or the fault in the command\'s words', () => {
  const base = {
    k: '1', m: '1', n: '30', means: '100;12', sds: '15;3', corr: '1;0.5;0.5;1', case_tasks: '80', case_covs: '12',
  };
  const refused = core.run({ analysis: 'covariates', inputs: { ...base, sds: '15;0' } });
  assert.equal(refused.status, 'refused', JSON.stringify(refused));
  assert.equal(refused.refusal.input, 'sds');
  const singular = core.run({ analysis: 'covariates', inputs: { ...base, corr: '1;1;1;1' } });
  assert.equal(singular.status, 'error', JSON.stringify(singular));
  assert.match(singular.message, /R\^2 = 1: the covariates predict the task exactly/);
});
