// SPDX-License-Identifier: BSD-3-Clause
//
// The declarations' form model as the page receives it: each analysis's
// sections, each input's section and the variants it serves, the choices'
// captions and the link from a list to the input naming its members; the
// variants' inputs the same as the batch command's --describe lists them,
// and the names a page gives the same in the report as the command's.
//
// Needs the native build (build/, or VESKARN_BUILD) and the site
// (build-web/site/, or VESKARN_SITE).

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
const named = (name) => description.analyses.find((a) => a.name === name);

function native(args, input) {
  const run = spawnSync(BATCH, args, { input, encoding: 'utf8' });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return run.stdout;
}

test('every input sits in one of its analysis\'s sections, in the clinician\'s order', () => {
  const order = ['question', 'patient', 'controls', 'options'];
  for (const analysis of description.analyses.filter((a) => a.name !== 'sample-profile')) {
    const names = analysis.sections.map((s) => s.name);
    assert.deepEqual(names, order.filter((n) => names.includes(n)), analysis.name);
    for (const section of analysis.sections) assert.notEqual(section.title, '', analysis.name);
    for (const input of [...analysis.inputs, ...analysis.options]) {
      assert.ok(names.includes(input.section), `${analysis.name} ${input.name}: ${input.section}`);
    }
  }
  assert.deepEqual(named('power').sections.map((s) => s.title),
    ['The question', 'The patient', 'The controls or norms', 'Options']);
});

test('each variant lists the inputs its conditions leave in, as the command describes it', () => {
  for (const analysis of description.analyses) {
    const described = native(['--describe', analysis.name]);
    for (const variant of analysis.variants) {
      const usedHere = analysis.inputs.filter((input) => input.usedWhen.every(
        (c) => c.words.includes(variant.words[c.choice] ?? ''))).map((input) => input.name);
      assert.deepEqual(variant.inputs, usedHere, `${analysis.name} ${JSON.stringify(variant.words)}`);
      // A choice the variant leaves out is not part of its name.
      const words = analysis.variantChoices.filter((c) => c in variant.words)
        .map((c) => `${c} ${variant.words[c] || 'blank'}`).join(', ');
      const line = `${words}: ${variant.inputs.join(', ')}`;
      const flat = described.replace(/\n {4}/g, ' ');
      assert.ok(flat.includes(`  ${line}\n`) || flat.includes(`  ${line} (options: `), line);
    }
  }
  const power = named('power');
  const deficit = (from) => power.variants.find(
    (v) => v.words.test === 'deficit' && v.words.find === 'auto' && v.words.effect_from === from).inputs;
  // A blank way of giving the effect keeps the older rule: either one.
  assert.deepEqual(deficit(''), ['test', 'alpha', 'alternative', 'n', 'target', 'effect_from', 'delta',
    'case_x', 'mean_x', 'sd_x', 'find', 'method', 'curve_max_n']);
  assert.deepEqual(deficit('delta'), ['test', 'alpha', 'alternative', 'n', 'target', 'effect_from', 'delta',
    'find', 'method', 'curve_max_n']);
  assert.deepEqual(deficit('scores'), ['test', 'alpha', 'alternative', 'n', 'target', 'effect_from',
    'case_x', 'mean_x', 'sd_x', 'find', 'method', 'curve_max_n']);
  // The difference test leaves the way of giving the effect out: no variants of its own.
  assert.equal(power.variants.filter((v) => v.words.test === 'difference' && v.words.find === 'auto').length, 1);
  const difference = power.variants.find((v) => v.words.test === 'difference' && v.words.find === 'auto'
    && !('effect_from' in v.words)).inputs;
  assert.equal(difference.includes('effect_from'), false);
  assert.equal(difference.includes('delta'), false);
  for (const name of ['case_x', 'mean_x', 'sd_x', 'case_y', 'mean_y', 'sd_y', 'r_xy']) {
    assert.ok(difference.includes(name), name);
  }
  const published = named('regression').variants.find((v) => v.words.form === 'equation');
  for (const name of ['y_mean', 'y_sd', 'corr', 'retest_r']) {
    assert.equal(published.inputs.includes(name), false, name);
  }
  assert.deepEqual(named('profile').variants, []);
  assert.deepEqual(power.variantChoices, ['test', 'effect_from', 'find']);
});

test('choices carry captions without underscores; counts are whole numbers', () => {
  const covariates = named('covariates');
  const test = covariates.inputs.find((i) => i.name === 'test');
  assert.equal(test.choiceCaptions.length, test.choices.length);
  assert.ok(test.choices.some((w) => w.includes('_')));
  for (const caption of test.choiceCaptions) assert.doesNotMatch(caption, /_/);
  assert.notEqual(test.blankCaption, '');
  const seed = covariates.options.find((o) => o.name === 'seed');
  assert.deepEqual(seed.usedWhen, [{ choice: 'test',
    words: ['deficit_bayes', 'difference_bayes_cal', 'difference_bayes_std'] }]);
  for (const name of ['n', 'm', 'k', 'curve_max_n']) {
    const input = named('power').inputs.find((i) => i.name === name);
    assert.equal(input.kind, 'whole-number', name);
    assert.equal(typeof input.minimum, 'number', name);
  }
});

test('lists name the input that names their members, and the names reach the report', () => {
  const profile = named('profile');
  const names = profile.inputs.find((i) => i.name === 'test_names');
  assert.equal(names.kind, 'text-list');
  assert.deepEqual(names.sizedBy, ['k']);
  assert.equal(names.required, false);
  for (const list of ['means', 'sds', 'corr', 'scores']) {
    assert.equal(profile.inputs.find((i) => i.name === list).membersNamedBy, 'test_names', list);
  }
  const covariates = named('covariates');
  assert.equal(covariates.inputs.find((i) => i.name === 'case_covs').membersNamedBy, 'covariate_names');

  const inputs = { k: '3', means: '45.2;9.8;13.1', sds: '8.4;2.9;1.7',
    corr: '1;0.78;0.42;0.78;1;0.47;0.42;0.47;1', scores: '30;4;12',
    test_names: 'Digit span;Vocabulary;Trails B' };
  // The command's report names its row's id as its notes' first line.
  const answer = core.run({ analysis: 'profile', inputs, notes: ['Patient: P1'] });
  assert.equal(answer.status, 'ok', JSON.stringify(answer));
  assert.ok(answer.reportLines.some((l) => l.startsWith(' Vocabulary: ')));
  const header = profile.inputs.map((i) => i.name);
  const csv = `id,${header.join(',')}\nP1,${header.map((n) => inputs[n] ?? '').join(',')}\n`;
  const report = native(['--analysis', 'profile'], csv);
  assert.equal(answer.reportLines.map((l) => `${l}\r\n`).join(''), report);
});

test('power\'s deficit takes its effect the way effect_from says; blank keeps taking whichever is given', () => {
  const base = { test: 'deficit', n: '20', alternative: 'less' };
  const scores = { case_x: '70', mean_x: '100', sd_x: '15' };
  const run = (inputs) => core.run({ analysis: 'power', inputs: { ...base, ...inputs } });
  const report = (inputs) => {
    const answer = run(inputs);
    assert.equal(answer.status, 'ok', JSON.stringify([inputs, answer]));
    return answer.reportLines.join('\n');
  };
  // The same question asked by either way, each as the older rows asked it.
  assert.equal(report({ effect_from: 'scores', ...scores }), report(scores));
  assert.equal(report({ effect_from: 'delta', delta: '-2' }), report({ delta: '-2' }));
  // The way chosen decides, whatever else the row holds; blank still refuses both.
  assert.equal(report({ effect_from: 'delta', delta: '-1', ...scores }), report({ delta: '-1' }));
  assert.equal(report({ effect_from: 'scores', delta: '-1', ...scores }), report(scores));
  for (const [inputs, message] of [[{ effect_from: 'delta', ...scores }, /this test needs delta/],
    [{ effect_from: 'scores', delta: '-2' }, /this test needs case_x/],
    [{ delta: '-2', ...scores }, /either as delta or as case_x, mean_x and sd_x, not both/]]) {
    const answer = run(inputs);
    assert.notEqual(answer.status, 'ok', JSON.stringify(inputs));
    assert.match(answer.status === 'refused' ? answer.refusal.message : answer.message, message,
      JSON.stringify(inputs));
  }
});
