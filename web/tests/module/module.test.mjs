// SPDX-License-Identifier: BSD-3-Clause
//
// The WebAssembly module under node: its reports and tables are the native
// batch command's, byte for byte, for the worked examples and for generated
// realistic and extreme inputs; its field checks give the desktop's messages;
// inputs whose powers overflowed a double-precision exp compute; the
// Bayesian section follows the classical lines, the same for the same seed.
//
// Needs the native build (build/, or VESKARN_BUILD) and the site
// (build-web/site/, or VESKARN_SITE): scripts/test.sh builds both first.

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

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });
const { description } = core;
// The worksheet's fields, in field order.
const FIELD_NAMES = description.worksheetFields;

// The Bayesian estimates' choice as the analysis's options.
function bayesOptions(bayes) {
  if (!bayes || !bayes.on) return {};
  const options = { bayes: 'on' };
  for (const key of ['prior', 'iterations', 'seed']) {
    if (bayes[key] !== undefined && bayes[key] !== '') options[key] = String(bayes[key]);
  }
  return options;
}

// One Compute of the worksheet's analysis through the JSON boundary, from
// the eight field texts: { ok, reportLines, chartSvg } or { ok: false,
// field (-1 for anything but a field), message }.
function compute({ fields, test = 'rsdt', notes = [], separatorFirst = false, decimal = '.', bayes = null }) {
  const inputs = { test };
  FIELD_NAMES.forEach((name, i) => { inputs[name] = fields[i]; });
  const answer = core.run({
    inputs, options: bayesOptions(bayes), notes, afterReport: separatorFirst, decimal,
  });
  if (answer.status === 'ok') return { ok: true, reportLines: answer.reportLines, chartSvg: answer.chartSvg };
  if (answer.status === 'refused') {
    return { ok: false, field: answer.refusal.worksheetField, message: answer.refusal.message };
  }
  return { ok: false, field: -1, message: answer.message };
}

function runBatch(csv, { bayes = null, ...options } = {}) {
  return core.runBatch(csv, { ...options, options: bayesOptions(bayes) });
}

function native(args, input) {
  const run = spawnSync(BATCH, args, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  // The page shows the messages without the command's name.
  const errors = run.stderr.replace(/^veskarn-batch: /gm, '');
  return { output: run.stdout, errors, status: run.status };
}

// The comparisons with the native --bayes output need a native command that
// has it: an older build fails them rather than letting them pass unchecked.
function expectNativeBayes() {
  const help = spawnSync(BATCH, ['--help'], { encoding: 'utf8' });
  assert.equal(help.error, undefined, `cannot run ${BATCH}`);
  assert.ok(`${help.stdout}${help.stderr}`.includes('--bayes'),
            `${BATCH} --help lists no --bayes option: the native build is older than the page`);
}

function generated(count, kind, seed) {
  const run = spawnSync(join(BUILD, 'bench', 'veskarn_generate_cases'), [String(count), kind, String(seed)],
                        { encoding: 'utf8' });
  assert.equal(run.status, 0);
  return run.stdout;
}

// The same output, messages and exit status as the native command, for
// the report and both tables.
function expectSameAsNative(csv, what) {
  for (const [format, numbers] of [['report', 'printed'], ['csv', 'printed']]) {
    const expected = native(['--format', format, '--numbers', numbers, '--jobs', '2'], csv);
    const actual = runBatch(csv, { format, numbers });
    assert.equal(actual.errors, expected.errors, `${what}, ${format}: messages`);
    assert.equal(actual.status, expected.status, `${what}, ${format}: status`);
    const expectedLines = expected.output.split('\r\n');
    const actualLines = actual.output.split('\r\n');
    for (let i = 0; i < Math.max(expectedLines.length, actualLines.length); ++i) {
      assert.equal(actualLines[i], expectedLines[i], `${what}, ${format}: line ${i + 1}`);
    }
  }
}

test('the worked examples and the edge rows print the native digits', () => {
  expectSameAsNative(readFileSync(join(REPO, 'tests', 'batch', 'data', 'numbers.csv'), 'utf8'),
                     'numbers.csv');
});

test('generated realistic inputs print the native digits', () => {
  expectSameAsNative(generated(300, 'realistic', 23), 'realistic');
});

test('generated extreme inputs print the native digits and refuse the same rows', () => {
  expectSameAsNative(generated(12, 'extreme', 23), 'extreme');
});

test('one Compute gives the report the results window saves, and its chart', () => {
  const fields = ['100', '15', '100', '15', '.6', '20', '70', '95'];
  const csv = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n' + fields.join(',') + '\n';
  const saved = native(['--test', 'udt'], csv).output;
  const result = compute({ fields, test: 'udt', notes: [], separatorFirst: false });
  assert.equal(result.ok, true);
  assert.equal(result.reportLines.map((line) => line + '\r\n').join(''), saved);
  assert.match(result.chartSvg, /^<\?xml[^>]*>\s*<svg /);
  // A later report starts with the separator; the user's separator is used.
  const later = compute({ fields, test: 'udt', separatorFirst: true, decimal: ',' });
  assert.equal(later.reportLines[0], '------------------------------------');
  assert.ok(later.reportLines.includes(' Individual\'s score on Test X expressed as z score = -2,000'));
});

// The declaration names no worksheet: the worksheet's fields are the core's
// field table, by input name, and each of those inputs names the field check
// it is read with; no other input names one.
test('the worksheet maps its fields to inputs that declare their field checks', () => {
  assert.deepEqual(FIELD_NAMES, ['mean_x', 'sd_x', 'mean_y', 'sd_y', 'r', 'n', 'case_x', 'case_y']);
  const checks = {};
  for (const analysis of description.analyses) {
    for (const input of [...analysis.inputs, ...analysis.options]) {
      assert.equal('worksheetField' in input, false, `${analysis.name} ${input.name}`);
      if (input.fieldCheck !== '') checks[`${analysis.name}.${input.name}`] = input.fieldCheck;
    }
  }
  assert.deepEqual(checks, {
    'dissociation.mean_x': 'number', 'dissociation.sd_x': 'standard-deviation',
    'dissociation.mean_y': 'number', 'dissociation.sd_y': 'standard-deviation',
    'dissociation.r': 'correlation', 'dissociation.n': 'sample-size',
    'dissociation.case_x': 'number', 'dissociation.case_y': 'number',
  });
});

test('a refused field gives the desktop message and its index', () => {
  const fields = ['100', '0', '100', '15', '.6', '20', '70', '95'];
  const result = compute({ fields });
  assert.deepEqual(result, {
    ok: false,
    field: 1,
    message: 'INPUT ERROR\n(  Standard deviation for the normative sample on Test X:  0.000  )\n' +
             'Standard deviations must have a positive value.',
  });
  assert.equal(core.checkField(4, '1.5', ','),
               'INPUT ERROR\n(  Correlation between Tests X and Y in normative sample:  1,500  )\n' +
               'The correlation must lie between  -1.0 and 1.0. ');
  assert.equal(core.checkField(5, '20'), null);
  assert.notEqual(core.checkField(0, ''), null);
  assert.equal(description.numericChars, '\b\t\r-.0123456789');
  assert.equal(description.maxInputLength, 6);
  assert.equal(description.messages.maxLength, 'Maximum length of input is 6 characters.');
});

test('with a decimal comma the fields take a comma or a point as the same number', () => {
  const point = ['100', '15', '100', '15', '0.6', '20', '70.5', '95'];
  const comma = ['100', '15', '100', '15', '0,6', '20', '70,5', '95'];
  const expected = compute({ fields: point, decimal: ',' });
  assert.equal(expected.ok, true);
  assert.deepEqual(compute({ fields: comma, decimal: ',' }), expected);
  // The report echoes the fields with the page's comma, as its numbers print.
  assert.ok(expected.reportLines.some((line) => line.endsWith('normative sample= 0,6')),
            expected.reportLines.join('\n'));
  // The messages: a value out of range with the comma; a text that is no
  // number quoted as typed; with a decimal point the comma stays refused.
  const cases = [
    [4, '1,5', ',', 'INPUT ERROR\n(  Correlation between Tests X and Y in normative sample:  1,500  )\n' +
                    'The correlation must lie between  -1.0 and 1.0. '],
    [0, '1,2,3', ',', 'INPUT ERROR\n(  Mean of the control or normative sample on Test X:  1,2,3  )\n\n' +
                      'Enter numeric data only.'],
    [0, '0,6', '.', 'INPUT ERROR\n(  Mean of the control or normative sample on Test X:  0,6  )\n\n' +
                    'Enter numeric data only.'],
    [4, '0,6', ',', null],
  ];
  for (const [index, text, decimal, message] of cases) {
    assert.equal(core.checkField(index, text, decimal), message, `${text} with ${decimal}`);
  }
  const refused = compute({ fields: comma, decimal: '.' });
  assert.deepEqual([refused.ok, refused.field], [false, 4]);
});

// A de-DE page: the report's INPUTS echo each number with the comma its
// OUTPUTS print, whichever the user typed; the numbers themselves are the
// point page's, and the desktop's and the batch command's echo stays as typed.
test('a decimal-comma Compute of the worked example echoes its inputs with the comma', () => {
  const typed = ['100', '15', '100', '15', '.6', '20', '70', '95'];
  const point = compute({ fields: typed, decimal: '.' });
  const comma = compute({ fields: typed, decimal: ',' });
  assert.equal(point.ok, true);
  assert.equal(comma.ok, true);
  assert.deepEqual(comma.reportLines, point.reportLines.map((line) => line.replace(/\.(?=\d)/g, ',')));
  const inputs = comma.reportLines.slice(comma.reportLines.indexOf(' INPUTS:'),
                                         comma.reportLines.indexOf(' OUTPUTS:'));
  assert.ok(inputs.includes(' Correlation between Tests X and Y in normative sample= ,6'), inputs.join('\n'));
  assert.ok(comma.reportLines.includes(' Individual\'s score on Test X expressed as z score = -2,000'));
  assert.deepEqual(compute({ fields: typed.map((t) => t.replace('.', ',')), decimal: ',' }).reportLines,
                   comma.reportLines);
  // The point page's echo is as typed, as the native command's.
  const csv = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n' + typed.join(',') + '\n';
  assert.equal(point.reportLines.map((line) => line + '\r\n').join(''), native([], csv).output);
});

test('a batch run counts the rows computed and refused; a header alone has none', () => {
  const header = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n';
  const row = '100,15,100,15,.6,20,70,95\n';
  for (const [csv, done, failed] of [[header, 0, 0], ['', 0, 0], [header + row + row, 2, 0],
                                     [`${header}${row}100,0,100,15,.6,20,70,95\n`, 1, 1]]) {
    for (const format of ['report', 'csv']) {
      const result = runBatch(csv, { format });
      assert.deepEqual([result.rowsDone, result.rowsFailed], [done, failed], `${JSON.stringify(csv)} ${format}`);
    }
  }
});

test('samples whose powers overflow a double-precision exp compute as on the desktop', () => {
  // Degrees of freedom in the thousands: terms like (nu-1)^((nu-1)/4) and
  // exponents beyond 709.
  const csv = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n' +
              '100,15,100,15,.6,2000,70,95,udt\n100,15,100,15,.3,4500,40,98,rsdt\n' +
              '50,10,20,5,-.95,999,99,1,udt\n';
  expectSameAsNative(csv, 'large samples');
});

test('the revised standardized root near r = -1 prints the desktop digits', () => {
  // 4ac is about 1e-15 of b² here: the printed t, p and percentage hang on
  // the 80-bit rounding of the root's steps, which the module reproduces.
  const csv = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n' +
              '96.36832743485055630,34.40030185895373194,-41.36006149599344184,5.54794270493690345,' +
              '-0.99900000000000000,3805,-36.92292441462973329,-41.50124811552788628,rsdt\n' +
              '185.03678038476510892,1.42316469043527971,187.58988639044196134,10.45070729456818270,' +
              '-0.99900000000000000,5663,184.79302080359502725,180.04278667369197819,rsdt\n';
  expectSameAsNative(csv, 'r near -1');
});

test('a statistic beyond the search gives the desktop error with a full stop', () => {
  const fields = ['0', '0.0001', '0', '1', '0', '20', '999999', '0'];
  const result = compute({ fields });
  assert.equal(result.ok, false);
  assert.equal(result.field, -1);
  assert.match(result.message, /\.$/);
});

// The Bayesian estimates: the first worked example with few iterations.
const BAYES_FIELDS = ['100', '15', '100', '15', '.6', '20', '70', '95'];
const BAYES = { on: true, prior: 'calibrated', iterations: 20000, seed: 1 };

test('with the Bayesian estimates on, the classical lines are unchanged, the section follows and the chart shows the credible intervals', () => {
  const classical = compute({ fields: BAYES_FIELDS });
  const off = compute({ fields: BAYES_FIELDS, bayes: { ...BAYES, on: false } });
  assert.deepEqual(off, classical);
  const withSection = compute({ fields: BAYES_FIELDS, bayes: BAYES });
  assert.equal(withSection.ok, true);
  // The chart adds each task's credible interval under the classical one.
  assert.notEqual(withSection.chartSvg, classical.chartSvg);
  assert.match(withSection.chartSvg, /Bayesian: [0-9.]+% \(95% credible interval /);
  assert.doesNotMatch(classical.chartSvg, /Bayesian:/);
  const count = classical.reportLines.length;
  assert.deepEqual(withSection.reportLines.slice(0, count), classical.reportLines);
  const section = withSection.reportLines.slice(count);
  assert.equal(section[0], '');
  assert.equal(section[1], ' BAYESIAN ESTIMATES (Monte Carlo: 20000 iterations, seed 1, ' +
                           'calibrated prior for the difference test):');
  assert.ok(section.includes(' Bayesian test for a deficit on Task X:'), section.join('\n'));
  assert.ok(section.includes(' Bayesian test for a deficit on Task Y:'), section.join('\n'));
  assert.ok(section.some((line) => line.startsWith(' p(two-tailed)= ')), section.join('\n'));

  const standard = compute({ fields: BAYES_FIELDS, bayes: { ...BAYES, prior: 'standard', seed: 9 } });
  assert.match(standard.reportLines[count + 1], /20000 iterations, seed 9, standard prior/);
  // The user's separator in the section too.
  const comma = compute({ fields: BAYES_FIELDS, decimal: ',', bayes: BAYES });
  assert.ok(comma.reportLines.slice(count).some((line) => line.includes('z = -2,000')));
});

test('the same seed gives the same section on two calls; another seed another one', () => {
  const first = compute({ fields: BAYES_FIELDS, bayes: BAYES });
  const second = compute({ fields: BAYES_FIELDS, bayes: BAYES });
  assert.deepEqual(second.reportLines, first.reportLines);
  const other = compute({ fields: BAYES_FIELDS, bayes: { ...BAYES, seed: 2 } });
  assert.notDeepEqual(other.reportLines, first.reportLines);
});

// Bayesian options out of range, and the refusal that names each.
const BAD_BAYES = [
  [{ iterations: 0 }, 'Iterations: the value must be from 1 to 10000000, not 0.'],
  [{ iterations: 10000001 }, 'Iterations: the value must be from 1 to 10000000, not 10000001.'],
  [{ iterations: 'many' }, "Iterations: 'many' is not a whole number."],
  [{ seed: -1 }, "Seed: '-1' is not a whole number."],
  [{ prior: 'flat' }, 'Prior: the prior must be calibrated or standard, not "flat".'],
];

test('a Bayesian request out of range is refused naming the option; the defaults fill what is left out', () => {
  for (const [bad, message] of BAD_BAYES) {
    assert.deepEqual(compute({ fields: BAYES_FIELDS, bayes: { ...BAYES, ...bad } }),
                     { ok: false, field: -1, message }, JSON.stringify(bad));
  }
  const fewControls = compute({ fields: [...BAYES_FIELDS.slice(0, 5), '3', '70', '95'], bayes: BAYES });
  assert.equal(fewControls.ok, true);
  assert.ok(fewControls.reportLines.some((line) => line.startsWith(' Not available: ')),
            fewControls.reportLines.join('\n'));
});

test('the Bayesian section prints the native batch command\'s digits', () => {
  expectNativeBayes();
  const csv = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n' + BAYES_FIELDS.join(',') + '\n';
  // Both priors and forms at 20,000 iterations, and the defaults (1,000,000
  // iterations, seed 1, calibrated prior).
  for (const [prior, form, iterations] of [['calibrated', 'rsdt', 20000], ['standard', 'udt', 20000],
                                           ['calibrated', 'rsdt', null]]) {
    const args = ['--bayes', '--test', form, '--prior', prior];
    if (iterations) args.push('--iterations', String(iterations), '--seed', '1');
    const expected = native(args, csv);
    assert.equal(expected.status, 0, expected.errors);
    const bayes = iterations ? { ...BAYES, prior } : { on: true };
    const result = compute({ fields: BAYES_FIELDS, test: form, bayes });
    assert.equal(result.reportLines.map((line) => line + '\r\n').join(''), expected.output, args.join(' '));
  }
});

test('a batch run with the Bayesian estimates gives the native --bayes output', () => {
  expectNativeBayes();
  const csv = readFileSync(join(REPO, 'web', 'tests', 'browser', 'three_rows.csv'), 'utf8');
  for (const format of ['report', 'csv']) {
    const expected = native(['--bayes', '--iterations', '20000', '--seed', '1', '--format', format,
                             '--numbers', 'printed'], csv);
    assert.equal(expected.status, 0, expected.errors);
    const actual = runBatch(csv, { format, numbers: 'printed', bayes: BAYES });
    assert.equal(actual.status, 0, actual.errors);
    assert.equal(actual.errors, expected.errors, format);
    assert.equal(actual.output, expected.output, format);
  }
  const table = runBatch(csv, { format: 'csv', bayes: BAYES }).output;
  assert.match(table.split('\r\n')[0], /,bayes_deficit_x_p,.*,bayes_verdict,warnings$/);
  // The standard prior, and off: the command's output without --bayes.
  const standard = native(['--bayes', '--iterations', '20000', '--seed', '1', '--prior', 'standard'], csv);
  assert.equal(runBatch(csv, { bayes: { ...BAYES, prior: 'standard' } }).output, standard.output);
  assert.equal(runBatch(csv, { bayes: { ...BAYES, on: false } }).output, native([], csv).output);
});

test('a batch run refuses a Bayesian option out of range', () => {
  const csv = 'mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\n' + BAYES_FIELDS.join(',') + '\n';
  for (const [bad, message] of BAD_BAYES) {
    assert.deepEqual(runBatch(csv, { bayes: { ...BAYES, ...bad } }),
                     { output: '', errors: `${message}\n`, status: 2, rowsDone: 0, rowsFailed: 0 },
                     JSON.stringify(bad));
  }
});

test('a batch run takes every analysis\'s options by their declared names, as the command line does', () => {
  const csv = 'id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y,test\n'
    + 'A,100,15,100,15,.6,20,70,95,\nB,100,15,100,15,.6,20,70,95,rsdt\n';
  const udt = native(['--test', 'udt', '--format', 'csv'], csv);
  // The difference test of the rows that leave it blank, by name or as the
  // page's older request gave it; by name it wins.
  for (const request of [{ options: { test: 'udt' } }, { test: 'udt' }, { test: 'rsdt', options: { test: 'UDT' } }]) {
    const page = core.runBatch(csv, { format: 'csv', ...request });
    assert.deepEqual([page.output, page.errors, page.status], [udt.output, '', 0], JSON.stringify(request));
  }
  assert.match(udt.output.split('\r\n')[1], /^A,udt,/);

  const power = 'id,test,alternative,n,delta\nA,deficit,less,20,-2\n';
  const simulated = core.runBatch(power, {
    analysis: 'power', options: { method: 'simulation', iterations: '2000', seed: '7' },
  });
  assert.equal(simulated.output,
               native(['--analysis', 'power', '--method', 'simulation', '--iterations', '2000', '--seed', '7'], power).output);
  assert.match(simulated.output, / Simulation: 2000 simulated studies, seed 7\r\n/);

  // A name the analysis does not declare: the command's message, status 2.
  const refusals = [
    ['profile', { prior: 'standard' }, 'profile has no option --prior; its options are --iterations and --seed'],
    ['regression', { bayes: 'on' }, 'regression has no option --bayes; its only option is --k'],
    ['dissociation', { shift: '1' }, 'unknown option --shift'],
    ['dissociation', { test: 'both' }, 'Difference test: the test must be rsdt or udt, not "both".'],
  ];
  for (const [analysis, options, message] of refusals) {
    const page = core.runBatch(csv, { analysis, options });
    assert.deepEqual(page, { output: '', errors: `${message}\n`, status: 2, rowsDone: 0, rowsFailed: 0 },
                     `${analysis} ${JSON.stringify(options)}`);
    if (!message.endsWith('.')) {
      const flags = Object.entries(options).flatMap(([name, value]) => [`--${name}`, value]);
      assert.equal(native(['--analysis', analysis, ...flags], csv).errors, `${message} (see --help)\n`);
    }
  }
});

test('each analysis\'s declaration carries the command\'s template and description', () => {
  for (const analysis of description.analyses) {
    assert.equal(analysis.templateCsv, native(['--template', analysis.name]).output, analysis.name);
    assert.equal(analysis.descriptionText, native(['--describe', analysis.name]).output, analysis.name);
    assert.match(analysis.descriptionText, /\n {2}warnings {16}the row's warnings/);
  }
});
