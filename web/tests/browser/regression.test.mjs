// SPDX-License-Identifier: BSD-3-Clause
//
// The regression equation on the page as shipped, in Debian's chromium,
// headless: chosen under Analyses, its form filled by its labels, Compute
// shows the report with the equation used, Save Output downloads it, the
// chart shows the observed score against the predicted one; the retest form
// takes the test-retest r alone; axe finds no violation.
//
// Run: node --test web/tests/browser/regression.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  axeViolations, computeAnalysis, downloadBytes, launchBrowser, openAnalysis, openPage, startServer,
} from './harness.mjs';

const TITLE = "A patient's score against a regression equation";

// A published equation with two predictors (the reference's case G08).
const PUBLISHED = [
  ['Number of predictors (k):', '2'], ['Sample size (N):', '230'], ['Intercept:', '12.3'],
  ['Slopes:', '-0.18;1.35'], ['Standard error of estimate:', '6.2'], ["Predictors' means:", '55.4;12.1'],
  ["Predictors' standard deviations:", '16.8;3.3'], ["Predictors' correlations:", '1;-0.27;-0.27;1'],
  ["Patient's predictor values:", '63;9'], ["Patient's observed score:", '6'],
];

async function compute(page) {
  await computeAnalysis(page);
  await page.locator('#report').filter({ hasText: 'REGRESSION EQUATION' }).waitFor();
  return page.locator('#report').textContent();
}

describe('the regression equation on the page', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    // axe's script goes in inline: the page's own policy would refuse it.
    context = await browser.newContext({ locale: 'en-US', bypassCSP: true });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('a published equation: the report, Save Output and the chart', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await page.getByLabel('Equation from:').selectOption('equation');
    for (const [label, value] of PUBLISHED) await page.getByLabel(label, { exact: true }).fill(value);
    // The matrix grids follow k: the predictors' k rows, the criterion's and
    // the predictors' k + 1 (a header row above each).
    assert.equal(await page.locator('#analysis-input-x_corr-grid tr').count(), 3);
    assert.equal(await page.locator('#analysis-input-corr-grid tr').count(), 4);
    assert.deepEqual(await axeViolations(page), [], 'form');
    const report = await compute(page);
    for (const line of [
      " Y' = 12.300 - 0.1800*X1 + 1.3500*X2, standard error of estimate = 6.200",
      " Patient's predicted score = 13.110 (95% prediction interval = 0.842 to 25.378 )",
      ' t = -1.142, p(one-tailed)= 0.12733, p(two-tailed)= 0.25466, df = 227',
      ' 12.732963% (95% CI = 8.786983% to 17.421236% )',
    ]) assert.ok(report.includes(line), `${line}\n${report}`);

    const { name, bytes } = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.equal(name, 'results.txt');
    const saved = bytes.toString('latin1');
    assert.ok(saved.includes(" Y' = 12.300 - 0.1800*X1 + 1.3500*X2, standard error of estimate = 6.200\r\n"), saved);

    const svg = page.locator('#chart svg');
    await svg.waitFor();
    const texts = await svg.locator('text').allTextContents();
    assert.ok(texts.includes('Predicted score = 13.110'), texts.join(' | '));
    assert.ok(texts.includes('Observed score = 6.000'), texts.join(' | '));
    assert.deepEqual(await axeViolations(page), [], 'results');
    await page.close();
  });

  test('the retest form takes the test-retest r alone; a form without its inputs is refused', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await page.getByLabel('Equation from:').selectOption('retest');
    for (const [label, value] of [
      ['Sample size (N):', '42'], ["Predictors' means:", '48.3'], ["Predictors' standard deviations:", '9.1'],
      ["Criterion's mean:", '51'], ["Criterion's standard deviation:", '9.6'], ['Test-retest correlation:', '0.78'],
      ["Patient's predictor values:", '52'], ["Patient's observed score:", '38'],
    ]) await page.getByLabel(label, { exact: true }).fill(value);
    const report = await compute(page);
    assert.ok(report.includes(" retest' = 11.256 + 0.8229*baseline, standard error of estimate = 6.082"), report);
    assert.ok(report.includes(' 0.646648% (95% CI = 0.049064% to 2.434757% )'), report);

    await page.getByRole('button', { name: 'Analyses', exact: true }).click();
    await page.getByLabel('Test-retest correlation:', { exact: true }).fill('');
    await page.locator('#analysis-form').getByRole('button', { name: 'Compute' }).click();
    await page.getByRole('alertdialog').waitFor();
    assert.match(await page.locator('#alert-message').textContent(), /retest form needs the test-retest correlation/);
    await page.close();
  });
});
