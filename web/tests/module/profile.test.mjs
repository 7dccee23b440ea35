// SPDX-License-Identifier: BSD-3-Clause
//
// The profile analysis through the module's JSON boundary: for every row of
// the reference cases its report and printed cells are the native batch
// command's, byte for byte, its full cells the same to 1e-12, and every
// unusable row is refused
// in the command's words; the numbers are the reference's within its
// tolerance; the base rates of more than six tests are simulated with the
// seed given, the same as natively.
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
const CASES = join(REPO, 'tests', 'batch', 'data', 'reference', 'profile_reference.csv');
const INPUTS = ['k', 'n', 'means', 'sds', 'corr', 'scores', 'cutoff'];

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });

function table(text) {
  const [header, ...lines] = text.split(/\r?\n/).filter((line) => line !== '');
  const names = header.split(',');
  return lines.map((line) => {
    const cells = line.split(',');
    return Object.fromEntries(names.map((name, i) => [name, cells[i] ?? '']));
  });
}

const cases = table(readFileSync(CASES, 'utf8'));

function native(args, row) {
  const csv = `${INPUTS.join(',')}\n${INPUTS.map((name) => row[name]).join(',')}\n`;
  const run = spawnSync(BATCH, ['--analysis', 'profile', ...args], { input: csv, encoding: 'utf8' });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return run;
}

const crlf = (lines) => lines.map((line) => `${line}\r\n`).join('');

// The table's last column: the row's warnings joined by "; ", quoted as CSV
// where they hold a comma or a quote.
function warningsCell(warnings) {
  const text = warnings.join('; ');
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}
const inputsOf = (row) => Object.fromEntries(INPUTS.map((name) => [name, row[name]]));

test('every usable reference row gives the native command\'s report and cells', () => {
  let rows = 0;
  for (const row of cases.filter((c) => c.status === 'ok')) {
    const answer = core.run({ analysis: 'profile', inputs: inputsOf(row) });
    assert.equal(answer.status, 'ok', `${row.id}: ${JSON.stringify(answer)}`);
    assert.equal(crlf(answer.reportLines), native([], row).stdout, row.id);
    const printed = native(['--format', 'csv'], row).stdout.split('\r\n');
    assert.equal(printed[0], ['id', ...answer.cells.map((cell) => cell.column), 'warnings'].join(','));
    assert.equal(printed[1].replace(/^[^,]*,/, ''),
                 [...answer.cells.map((cell) => cell.printed), warningsCell(answer.warnings)].join(','), row.id);
    // The full doubles: the same to 1e-12 (the module's long double is
    // wider than the desktop's 80 bits, so the last bits may differ).
    const full = native(['--format', 'csv', '--numbers', 'full'], row).stdout.split('\r\n')[1].split(',').slice(1);
    answer.cells.forEach((cell, i) => {
      const ours = cell.full.split(';');
      const theirs = full[i].split(';');
      assert.equal(ours.length, theirs.length, `${row.id} ${cell.column}`);
      ours.forEach((text, j) => {
        if (text === theirs[j]) return;
        const [a, b] = [Number(text), Number(theirs[j])];
        assert.ok(Math.abs(a - b) <= 1e-12 * Math.abs(b), `${row.id} ${cell.column}: ${text} against ${theirs[j]}`);
      });
    });
    // The reference's numbers, within its tolerance.
    const cells = Object.fromEntries(answer.cells.map((cell) => [cell.column, cell.full]));
    for (const column of ['lambda0', 'p_F', 'p_D', 'p_D_lo', 'p_D_hi', 'p_D2', 'zdev', 'br_one', 'br_two']) {
      if (row[column] === '') {
        assert.equal(cells[column], '', `${row.id} ${column}`);
        continue;
      }
      const relative = column.startsWith('br_') ? 1e-5 : 1e-6;
      const ours = cells[column].split(';').map(Number);
      const theirs = row[column].split(';').map(Number);
      assert.equal(ours.length, theirs.length, `${row.id} ${column}`);
      ours.forEach((value, i) => assert.ok(Math.abs(value - theirs[i]) <= Math.max(relative * Math.abs(theirs[i]), 1e-9),
                                           `${row.id} ${column}[${i}]: ${value} against ${theirs[i]}`));
    }
    rows += 1;
  }
  assert.equal(rows, 16);
});

test('every unusable reference row is refused in the command\'s words', () => {
  for (const row of cases.filter((c) => c.status !== 'ok')) {
    const answer = core.run({ analysis: 'profile', inputs: inputsOf(row) });
    assert.notEqual(answer.status, 'ok', row.id);
    const errors = native([], row).stderr;
    const words = errors.replace(/^veskarn-batch: line 2(, column [a-z_]+)?: /, '').trimEnd();
    const message = answer.status === 'refused' ? answer.refusal.message : answer.message;
    assert.ok(message.includes(words), `${row.id}: "${message}" against "${errors}"`);
  }
});

test('base rates beyond six tests are simulated with the seed given, as natively', () => {
  const k = 7;
  const corr = [];
  for (let i = 0; i < k; i += 1) for (let j = 0; j < k; j += 1) corr.push(i === j ? '1' : '0.4');
  const inputs = {
    k: String(k), n: '', means: Array(k).fill('100').join(';'), sds: Array(k).fill('15').join(';'),
    corr: corr.join(';'), scores: '70;75;100;90;110;80;95', cutoff: '5',
  };
  const options = { iterations: '20000', seed: '11' };
  const answer = core.run({ analysis: 'profile', inputs, options });
  assert.equal(answer.status, 'ok', JSON.stringify(answer));
  const cells = Object.fromEntries(answer.cells.map((cell) => [cell.column, cell.full]));
  assert.equal(cells.br_method, 'simulated');
  assert.equal(cells.br_one_se.split(';').length, k);
  assert.ok(answer.reportLines.some((line) => line.includes('Simulated: 20000 healthy profiles, seed 11')));
  const run = spawnSync(BATCH, ['--analysis', 'profile', '--format', 'csv', '--numbers', 'full', '--iterations', '20000', '--seed', '11'],
                        { input: `${Object.keys(inputs).join(',')}\n${Object.values(inputs).join(',')}\n`, encoding: 'utf8' });
  const nativeCells = table(run.stdout)[0];
  // The same draws: equal counts (the logarithm's last bit may differ
  // between C libraries, far below a simulated person's weight).
  assert.equal(cells.br_one, nativeCells.br_one);
  assert.equal(cells.br_two, nativeCells.br_two);
});
