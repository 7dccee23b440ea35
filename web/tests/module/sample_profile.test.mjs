// SPDX-License-Identifier: BSD-3-Clause
//
// An analysis declared only in the tests, through the module's JSON boundary:
// the module built with it added (build-web/site-test/) declares it, and its
// report, cells and refusals are those of the native batch command built
// with it (veskarn-batch-sample-profile), byte for byte. No file of the page
// or of the module names it.
//
// Needs the native build (build/, or VESKARN_BUILD) and the test site
// (build-web/site-test/, or VESKARN_SITE_TEST): scripts/web.sh --build.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const REPO = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..', '..');
const SITE = resolve(process.env.VESKARN_SITE_TEST || join(REPO, 'build-web', 'site-test'));
const BUILD = resolve(process.env.VESKARN_BUILD || join(REPO, 'build'));
const BATCH = join(BUILD, 'tests', 'analyses', 'veskarn-batch-sample-profile');

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });
const declaration = core.description.analyses.find((a) => a.name === 'sample-profile');

function native(args, input) {
  const run = spawnSync(BATCH, args, { input, encoding: 'utf8' });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return { output: run.stdout, errors: run.stderr, status: run.status };
}

// CSV rows of the analysis's inputs, in declared order, with a header.
function csvOf(rows) {
  const names = declaration.inputs.map((input) => input.name);
  return [names.join(','), ...rows.map((row) => names.map((name) => row[name] ?? '').join(','))]
    .map((line) => `${line}\n`).join('');
}

const crlf = (lines) => lines.map((line) => `${line}\r\n`).join('');

test('the module declares the tests\' analysis after the program\'s own, as the batch command lists it', () => {
  const names = core.description.analyses.map((a) => a.name);
  assert.deepEqual([names[0], names[names.length - 1]], ['dissociation', 'sample-profile']);
  assert.equal(declaration.title, 'A profile for the tests');
  assert.deepEqual(declaration.inputs.map((input) => [input.name, input.kind, input.sizedBy]), [
    ['k', 'whole-number', []], ['scores', 'number-list', ['k']], ['corr', 'correlation-matrix', ['k']],
    ['heading', 'choice', []],
  ]);
  const listed = native(['--list-analyses']).output;
  for (const analysis of core.description.analyses) {
    assert.ok(listed.includes(`  ${analysis.name} `) && listed.includes(analysis.title), listed);
  }
});

test('its reports and cells are the native command\'s, row by row', () => {
  const rows = [
    { k: '3', scores: '10;12.5;-3', corr: '1;0.5;0.2;0.5;1;0.4;0.2;0.4;1', heading: 'long' },
    { k: '2', scores: '1;3', corr: '1;-0.5;-0.5;1' },
    { k: '4', scores: '1;2;3;4.25', corr: '1;0;0;0;0;1;0;0;0;0;1;0.1;0;0;0.1;1', heading: 'SHORT' },
  ];
  for (const [i, row] of rows.entries()) {
    const csv = csvOf([row]);
    const answer = core.run({ analysis: 'sample-profile', inputs: row });
    assert.equal(answer.status, 'ok', JSON.stringify(answer));
    assert.equal(crlf(answer.reportLines), native(['--analysis', 'sample-profile'], csv).output, `row ${i + 1}`);
    const table = native(['--analysis', 'sample-profile', '--format', 'csv'], csv).output.split('\r\n');
    assert.equal(table[0], ['id', ...answer.cells.map((cell) => cell.column), 'warnings'].join(','));
    assert.equal(table[1].slice(table[1].indexOf(',') + 1),
                 [...answer.cells.map((cell) => cell.printed), answer.warnings.join('; ')].join(','));
    const full = native(['--analysis', 'sample-profile', '--format', 'csv', '--numbers', 'full'], csv).output;
    assert.equal(full.split('\r\n')[1].replace(/^[^,]*,/, ''),
                 [...answer.cells.map((cell) => cell.full), answer.warnings.join('; ')].join(','));
  }
  // The analysis's own note, as the command's warning line.
  const warned = core.run({ analysis: 'sample-profile', inputs: rows[1] });
  assert.deepEqual(warned.warnings, ['a negative correlation between two tests']);
  assert.match(native(['--analysis', 'sample-profile'], csvOf([rows[1]])).errors,
               /: warning: a negative correlation between two tests\n$/);
});

test('a value it cannot read is refused naming the input, in the command\'s words', () => {
  const cases = [
    [{ k: '3', scores: '1;2', corr: '1;0;0;0;1;0;0;0;1' }, 'scores'],
    [{ k: '5', scores: '1;2', corr: '1' }, 'k'],
    [{ k: '2', scores: '1;2', corr: '1;0.3;0.2;1' }, 'corr'],
    [{ k: '2', scores: '1;x', corr: '1;0;0;1' }, 'scores'],
    [{ k: '2', scores: '1;2', corr: '1;0;0;1', heading: 'medium' }, 'heading'],
  ];
  for (const [row, input] of cases) {
    const answer = core.run({ analysis: 'sample-profile', inputs: row });
    assert.equal(answer.status, 'refused', JSON.stringify(row));
    const spec = declaration.inputs.find((i) => i.name === input);
    assert.deepEqual([answer.refusal.input, answer.refusal.caption], [input, spec.caption]);
    const errors = native(['--analysis', 'sample-profile'], csvOf([row])).errors;
    const words = errors.replace(/^veskarn-batch: line 2, column [a-z_]+: /, '').trimEnd();
    assert.equal(answer.refusal.message, `${spec.caption} ${words}.`, errors);
  }
  // With the decimal comma, the numbers take it as the point.
  const comma = core.run({
    analysis: 'sample-profile', decimal: ',',
    inputs: { k: '3', scores: '10;12,5;-3', corr: '1;0,5;0,2;0,5;1;0,4;0,2;0,4;1' },
  });
  assert.deepEqual(comma.reportLines, [' PROFILE', ' Mean of the scores = 6,500', ' Smallest correlation = 0,20']);
});

test('its own option is set by name, in a Compute and in a batch run, as natively', () => {
  const row = { k: '3', scores: '10;12.5;-3', corr: '1;0.5;0.2;0.5;1;0.4;0.2;0.4;1' };
  const csv = csvOf([row]);
  const shifted = ['--analysis', 'sample-profile', '--shift', '2.5'];
  const answer = core.run({ analysis: 'sample-profile', inputs: row, options: { shift: '2.5' } });
  assert.equal(answer.status, 'ok', JSON.stringify(answer));
  assert.deepEqual(answer.reportLines.slice(0, 3), [' PROFILE', ' Shift: 2.5', ' Mean of the scores = 9.000']);
  assert.equal(crlf(answer.reportLines), native(shifted, csv).output);
  assert.equal(answer.cells.find((cell) => cell.column === 'mean').printed, '9.000');
  const option = declaration.options.find((o) => o.name === 'shift');
  assert.deepEqual([option.caption, option.kind, option.default], ['Shift:', 'number', '0']);

  for (const format of ['report', 'csv']) {
    const batch = core.runBatch(csv, { analysis: 'sample-profile', format, options: { shift: '2.5' } });
    const expected = native([...shifted, '--format', format], csv);
    assert.deepEqual([batch.output, batch.status], [expected.output, 0], format);
  }
  // An input with a default takes the run's default, as --heading long.
  const heading = core.runBatch(csv, { analysis: 'sample-profile', format: 'csv', options: { heading: 'long' } });
  assert.equal(heading.output, native(['--analysis', 'sample-profile', '--heading', 'long', '--format', 'csv'], csv).output);
  assert.match(heading.output, /,long,\r\n$/);

  // A text the declaration refuses, in the option's words; a name it does
  // not declare, in the command's.
  const refusals = [
    [{ shift: 'two' }, "Shift: 'two' is not a number.\n"],
    [{ iterations: '5000' }, 'sample-profile has no option --iterations; its options are --shift and --heading\n'],
    [{ nothing: '1' }, 'unknown option --nothing\n'],
  ];
  for (const [options, errors] of refusals) {
    assert.deepEqual(core.runBatch(csv, { analysis: 'sample-profile', options }),
                     { output: '', errors, status: 2, rowsDone: 0, rowsFailed: 0 }, JSON.stringify(options));
  }
  const refused = core.run({ analysis: 'sample-profile', inputs: row, options: { shift: 'two' } });
  assert.deepEqual([refused.status, refused.refusal.input, refused.refusal.option], ['refused', 'shift', true]);
});

test('no file of the page or of the module names the tests\' analysis or its option', () => {
  const files = readdirSync(join(REPO, 'web', 'site')).map((name) => join(REPO, 'web', 'site', name));
  for (const name of readdirSync(join(REPO, 'web'))) {
    if (/\.(cpp|h|txt)$/.test(name)) files.push(join(REPO, 'web', name));
  }
  assert.ok(files.some((file) => file.endsWith('module.cpp')), files.join(' '));
  for (const file of files) {
    const text = readFileSync(file, 'latin1');
    assert.doesNotMatch(text, /sample.profile|profile for the tests|shift/i, file);
  }
});
