// SPDX-License-Identifier: BSD-3-Clause
//
// The analysis forms as the declarations lay them out, read by labels and
// roles in Debian's chromium, headless: a group per section; only the inputs
// of the variant the choices make (the describe JSON's variants are the
// expectation), changing with the choice and never sending a hidden field's
// text; choices by caption; a whole number refused as typed; the profile's
// named tests in its grid, report and chart; no accessibility violation in
// any form or variant opened.
//
// Run: node --test web/tests/browser/form_layout.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  axeViolations, computeAnalysis, launchBrowser, openAnalysis, openPage, siteDescription, startServer,
} from './harness.mjs';

const description = await siteDescription();
const named = (name) => description.analyses.find((a) => a.name === name);
const specsOf = (analysis) => [...analysis.inputs, ...analysis.options];
const captionOf = (analysis, name) => specsOf(analysis).find((spec) => spec.name === name).caption;
// A choice that a variant leaves out is not among its words: it holds "".
const variantOf = (analysis, words) => analysis.variants.find(
  (v) => Object.entries(words).every(([choice, word]) => (v.words[choice] ?? '') === word));

// The captions of the fields shown in the section's group, in order.
async function shownIn(page, title) {
  const group = page.locator('#analysis-form').getByRole('group', { name: title, exact: true });
  if (!(await group.isVisible())) return [];
  return group.locator('.field:visible > label').allTextContents();
}

// The captions shown in every section but those named.
async function shownOutside(page, analysis, without = []) {
  const captions = [];
  for (const section of analysis.sections) {
    if (!without.includes(section.name)) captions.push(...await shownIn(page, section.title));
  }
  return captions;
}

// What the variant's declaration says a form shows outside those sections.
function expectedOutside(analysis, variant, without = []) {
  return analysis.sections.filter((s) => !without.includes(s.name)).flatMap((section) => specsOf(analysis)
    .filter((spec) => spec.section === section.name && variant.inputs.includes(spec.name))
    .map((spec) => spec.caption));
}

async function noViolations(page, what) {
  assert.deepEqual(await axeViolations(page), [], what);
}

describe('the analysis forms laid out from their declarations', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    // axe's script goes in inline: the page's own policy would refuse it.
    context = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('power: a deficit asks at most eight things outside Options; the difference test brings in the second task', async () => {
    const power = named('power');
    const page = await openPage(context, server.origin);
    await openAnalysis(page, power.title);
    const form = page.locator('#analysis-form');
    const deficit = variantOf(power, { test: 'deficit', effect_from: 'delta', find: 'auto' });
    // A group per section that has something to ask, in the declared order
    // (a deficit's effect in SDs asks nothing of the controls).
    assert.deepEqual(await form.getByRole('group').locator('legend').allTextContents(),
      ['The question', 'The patient', 'Options']);

    const shown = await shownOutside(page, power, ['options']);
    assert.deepEqual(shown, expectedOutside(power, deficit, ['options']));
    assert.ok(shown.length <= 8, shown.join(' | '));
    for (const name of ['case_x', 'mean_x', 'sd_x', 'case_y', 'mean_y', 'sd_y', 'r_xy', 'm', 'lam_x', 'k', 'delta2']) {
      assert.equal(shown.includes(captionOf(power, name)), false, name);
    }
    assert.equal(await page.getByLabel('The effect given as:').inputValue(), 'delta');
    await noViolations(page, 'deficit by delta');

    // The effect from the scores: the three scores in, delta out.
    await page.getByLabel('The effect given as:').selectOption('scores');
    const scores = await shownOutside(page, power, ['options']);
    assert.deepEqual(scores, expectedOutside(power, variantOf(power,
      { test: 'deficit', effect_from: 'scores', find: 'auto' }), ['options']));
    assert.equal(scores.includes('Effect (delta):'), false);
    await noViolations(page, 'deficit by scores');

    // The difference test: both tasks, and no way of giving a deficit's effect.
    await page.getByLabel('Test:', { exact: true }).selectOption('difference');
    const difference = await shownOutside(page, power, ['options']);
    assert.deepEqual(difference, expectedOutside(power, variantOf(power,
      { test: 'difference', effect_from: '', find: 'auto' }), ['options']));
    for (const name of ['case_y', 'mean_y', 'sd_y', 'r_xy', 'case_x']) {
      assert.ok(difference.includes(captionOf(power, name)), name);
    }
    for (const name of ['effect_from', 'delta', 'delta2', 'm']) {
      assert.equal(difference.includes(captionOf(power, name)), false, name);
    }
    await noViolations(page, 'difference');

    for (const [words, present] of [[{ test: 'covariates' }, ['m', 'lam_x', 'delta']],
      [{ test: 'profile' }, ['k', 'delta2']]]) {
      await page.getByLabel('Test:', { exact: true }).selectOption(words.test);
      const outside = await shownOutside(page, power, ['options']);
      assert.deepEqual(outside, expectedOutside(power, variantOf(power,
        { ...words, effect_from: '', find: 'auto' }), ['options']), words.test);
      for (const name of present) assert.ok(outside.includes(captionOf(power, name)), `${words.test} ${name}`);
      await noViolations(page, words.test);
    }
    await page.close();
  });

  test('a field the variant leaves out is not sent: its stale text never reaches the core', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, named('power').title);
    await page.getByLabel('Effect (delta):').fill('not a number');
    await page.getByLabel('Test:', { exact: true }).selectOption('profile');
    await page.getByLabel('Number of controls (n):').fill('20');
    await page.getByLabel('Number of tasks (k):').fill('3');
    await page.getByLabel('Profile effect (delta2):').fill('8');
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Power with 20 controls' }).waitFor();
    assert.ok((await page.locator('#report').textContent()).includes(' Power with 20 controls = 0.5233 (52.33%)\n'));
    await page.close();
  });

  test('regression: each kind of equation shows only its own inputs', async () => {
    const regression = named('regression');
    const page = await openPage(context, server.origin);
    await openAnalysis(page, regression.title);
    const kind = regression.inputs.find((i) => i.name === 'form');
    assert.equal(regression.variants.length, 3);
    for (const variant of regression.variants) {
      await page.getByLabel(kind.caption).selectOption(variant.words.form);
      const shown = await shownOutside(page, regression);
      assert.deepEqual(shown, expectedOutside(regression, variant), variant.words.form);
      await noViolations(page, variant.words.form);
    }
    // A few by name, whatever the variants say.
    const shownFor = async (word) => {
      await page.getByLabel(kind.caption).selectOption(word);
      return shownOutside(page, regression);
    };
    const equation = await shownFor('equation');
    for (const caption of ['Intercept:', 'Slopes:', 'Standard error of estimate:']) assert.ok(equation.includes(caption), caption);
    for (const caption of ["Criterion's mean:", 'Correlations, criterion first:', 'Test-retest correlation:']) {
      assert.equal(equation.includes(caption), false, caption);
    }
    const summary = await shownFor('summary');
    assert.ok(summary.includes("Criterion's mean:"));
    assert.equal(summary.includes('Intercept:'), false);
    assert.equal(summary.includes('Test-retest correlation:'), false);
    assert.ok((await shownFor('retest')).includes('Test-retest correlation:'));
    await page.close();
  });

  test('no choice of any form shows a column word with an underscore; each shows its captions', async () => {
    const page = await openPage(context, server.origin);
    const others = description.analyses.filter((a) => a.name !== description.defaultAnalysis);
    for (const analysis of others) {
      await openAnalysis(page, analysis.title);
      for (const spec of specsOf(analysis).filter((s) => s.kind === 'choice')) {
        const control = page.locator('#analysis-form').getByLabel(spec.caption, { exact: true });
        if (!(await control.isVisible())) continue;
        const texts = await control.getByRole('option').allTextContents();
        for (const text of texts) assert.doesNotMatch(text, /_/, `${analysis.name} ${spec.name}: ${text}`);
        if (spec.choiceCaptions.length > 0) {
          assert.deepEqual(texts.filter((t) => !(spec.blankCaption && t === spec.blankCaption)),
            spec.choiceCaptions, `${analysis.name} ${spec.name}`);
        }
      }
      await noViolations(page, analysis.name);
    }
    // The covariates' test: a blank entry for the analysis's own choice.
    await openAnalysis(page, named('covariates').title);
    const test = named('covariates').inputs.find((i) => i.name === 'test');
    const first = page.getByLabel('Test:', { exact: true }).getByRole('option').first();
    assert.equal(await first.textContent(), test.blankCaption);
    await page.close();
  });

  test('a whole number is refused as it is typed, tied to its field, and Compute says so too', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, named('power').title);
    const n = page.getByLabel('Number of controls (n):');
    assert.equal(await n.getAttribute('type'), 'number');
    assert.equal(await n.getAttribute('step'), '1');
    assert.equal(await n.getAttribute('min'), '1');
    const messageOf = async () => {
      const ids = (await n.getAttribute('aria-describedby')).split(' ');
      const texts = [];
      for (const id of ids) {
        const part = page.locator(`[id="${id}"]`);
        if (await part.isVisible()) texts.push(await part.textContent());
      }
      return texts.slice(1).join(' ');
    };
    for (const [typed, message] of [['2.5', 'Type a whole number, without a decimal part.'],
      ['0', 'Type a whole number from 1 to ']]) {
      await n.fill(typed);
      assert.equal(await n.getAttribute('aria-invalid'), 'true', typed);
      assert.ok((await messageOf()).startsWith(message), `${typed}: ${await messageOf()}`);
      await noViolations(page, `n ${typed}`);
    }
    await computeAnalysis(page);
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.equal(await page.locator('#alert-title').textContent(), 'Check the entry');
    assert.match(await page.locator('#alert-message').textContent(), /^Number of controls \(n\): Type a whole number from 1 to /);
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    const id = await n.getAttribute('id');
    await page.waitForFunction((want) => document.activeElement && document.activeElement.id === want, id,
      { timeout: 5000 }).catch(() => {});
    assert.equal(await page.evaluate(() => document.activeElement.id), id);
    await n.fill('20');
    assert.equal(await n.getAttribute('aria-invalid'), null);
    assert.equal(await messageOf(), '');
    await page.close();
  });

  test('a profile of named tests: the grid, the report and the chart name them', async () => {
    const profile = named('profile');
    const page = await openPage(context, server.origin);
    await openAnalysis(page, profile.title);
    await page.getByLabel('Number of tests:').fill('3');
    const grid = page.getByRole('table', { name: 'Correlations between the tests, cell by cell' });
    assert.deepEqual(await grid.getByRole('columnheader').allTextContents(), ['Test 1', 'Test 2', 'Test 3']);
    const names = ['Vocabulary', 'Digit span', 'Matrices'];
    await page.getByLabel('Names of the tests:').fill(names.join(';'));
    assert.deepEqual(await grid.getByRole('columnheader').allTextContents(), names);
    assert.deepEqual(await grid.getByRole('rowheader').allTextContents(), names);
    await noViolations(page, 'profile form');
    await page.getByLabel('Means:', { exact: true }).fill('45.2;9.8;13.1');
    await page.getByLabel('Standard deviations:', { exact: true }).fill('8.4;2.9;1.7');
    await page.getByLabel('Correlations between the tests:', { exact: true }).fill('1;0.78;0.42;0.78;1;0.47;0.42;0.47;1');
    await page.getByLabel("The patient's scores:").fill('30;4;12');
    await computeAnalysis(page);
    const svg = page.locator('#chart svg');
    await svg.waitFor();
    const report = await page.locator('#report').textContent();
    for (const name of names) assert.ok(report.includes(` ${name}: `), `${name} in\n${report}`);
    const texts = (await svg.locator('text').allTextContents()).join(' | ');
    for (const name of names) assert.ok(texts.includes(name), `${name} in ${texts}`);
    await noViolations(page, 'profile results');
    await page.close();
  });
});
