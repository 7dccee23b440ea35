// SPDX-License-Identifier: BSD-3-Clause
//
// The profile analysis on the page as shipped, in Debian's chromium,
// headless, as a user works it: the Analyses view offers it, its form is
// filled by its labels (the cutoff starts at the 5th percentile), Compute
// shows the report with the reference's numbers, the chart of the profile,
// Save Output downloads the report; a refused input is named; the
// accessibility audit finds nothing.
//
// Run: node --test web/tests/browser/profile.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SITE, axeViolations, computeAnalysis, downloadBytes, launchBrowser, openAnalysis, openPage, siteDescription,
  startServer,
} from './harness.mjs';

const TITLE = "A patient's profile over several tests";
// The words under the two-test analysis's chart, which are not the profile's.
const TWO_TEST_CAPTION = "the pair of scores against the controls' 50% and 95% ellipses";

// The reference case PN01: four tests against population norms, cutoff 5.
const NORMS = {
  'Number of tests:': '4',
  'Size of the control sample:': '',
  'Means:': '100;100;100;100',
  'Standard deviations:': '15;15;15;15',
  'Correlations between the tests:': '1;0.61;0.64;0.45;0.61;1;0.62;0.52;0.64;0.62;1;0.51;0.45;0.52;0.51;1',
  "The patient's scores:": '112;104;79;70',
};

async function fill(page, fields) {
  for (const [label, value] of Object.entries(fields)) await page.getByLabel(label, { exact: true }).fill(value);
}

describe('the profile analysis on the page', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;
  let declaration;

  before(async () => {
    declaration = (await siteDescription(SITE)).analyses.find((a) => a.title === TITLE);
    server = await startServer(SITE);
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US', acceptDownloads: true });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('norms with a cutoff: the report, the base rates, the chart and Save Output', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    const cutoff = page.getByLabel('Cutoff percentile for an abnormally low score:', { exact: true });
    assert.equal(await cutoff.inputValue(), '5');
    await fill(page, NORMS);
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'BASE RATES OF ABNORMAL SCORES' }).waitFor();
    const report = await page.locator('#report').textContent();
    // PN01: D2 12.1710633963366, p_D2 0.0161235106681923; br_one and br_two.
    for (const text of [
      'Squared distance index of the profile from the population means = 12.171 (chi-square, df = 4)',
      'Percentage of the population with a more unusual profile = 1.612351%',
      '    1   13.705938%   14.831681%',
      '    4    0.362853%    0.225475%',
      "Patient's scores below the 5th percentile (z < -1.645): 1 of 4",
    ]) assert.ok(report.includes(text), `${text}\n${report}`);

    const svg = page.locator('#chart svg');
    await svg.waitFor();
    assert.match(await svg.textContent(), /Profile of the patient's scores on 4 tests/);
    assert.match(await svg.textContent(), /5th percentile/);
    // Under the chart, the profile's own caption (none when it declares none),
    // never the two-test chart's; the chart is named by it or by the section.
    const caption = page.locator('#chart figcaption');
    if (declaration.chartCaption) assert.equal(await caption.textContent(), declaration.chartCaption);
    else assert.equal(await caption.count(), 0);
    assert.ok(!(await page.locator('#chart').textContent()).includes(TWO_TEST_CAPTION));
    const named = await svg.evaluate((element) => element.getAttribute('aria-labelledby').split(' ')
      .map((id) => document.getElementById(id).textContent).join(' '));
    assert.equal(named, declaration.chartCaption || 'Chart of the latest Compute');

    const { name, bytes } = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.equal(name, 'results.txt');
    const saved = bytes.toString('latin1');
    assert.ok(saved.includes(' PROFILE OF A PATIENT\'S SCORES ON 4 TESTS\r\n'), saved);
    assert.ok(saved.includes('    1   13.705938%   14.831681%\r\n'), saved);
    await page.close();
  });

  test('a control sample: the F test and the percentage with its interval', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    // PS01, without a cutoff.
    await fill(page, {
      'Number of tests:': '2', 'Size of the control sample:': '25', 'Means:': '41.6;21.4',
      'Standard deviations:': '11.2;4.9', 'Correlations between the tests:': '1;0.62;0.62;1',
      "The patient's scores:": '22;19', 'Cutoff percentile for an abnormally low score:': '',
    });
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'DEFICIT TEST ON EACH TEST' }).waitFor();
    const report = await page.locator('#report').textContent();
    assert.ok(report.includes("Hotelling's T-squared = 3.498, F = 1.676, df = 2, 23, p = 0.20915"), report);
    assert.ok(report.includes(' 18.688472% (95% CI = 4.223726% to 49.835795% )'), report);
    assert.ok(!report.includes('BASE RATES'), report);
    await page.close();
  });

  test('an impossible correlation matrix is refused, naming why', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await fill(page, { ...NORMS, 'Number of tests:': '3', 'Means:': '100;100;100', 'Standard deviations:': '15;15;15',
                       'Correlations between the tests:': '1;0.9;0.9;0.9;1;0.2;0.9;0.2;1', "The patient's scores:": '80;90;85' });
    await computeAnalysis(page);
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await page.locator('#alert-message').textContent(), /not positive definite/);
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    await page.close();
  });

  test('the accessibility audit finds no violation in the form and the results', async () => {
    const audit = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
    try {
      const page = await openPage(audit, server.origin);
      await openAnalysis(page, TITLE);
      assert.deepEqual(await axeViolations(page), [], 'the form');
      await fill(page, NORMS);
      await computeAnalysis(page);
      await page.locator('#chart svg').waitFor();
      assert.deepEqual(await axeViolations(page), [], 'the results');
      await page.close();
    } finally {
      await audit.close();
    }
  });
});
