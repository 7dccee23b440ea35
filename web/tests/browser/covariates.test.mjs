// SPDX-License-Identifier: BSD-3-Clause
//
// The covariate analysis on the page as shipped, in Debian's chromium,
// headless: chosen under Analyses, its form filled by its labels, Compute
// adds the report (the native command's bytes, as Save Output writes them)
// and the chart of the patient against the controls who share the
// patient's covariate values; a sample too small is refused in the dialog;
// the accessibility audit finds nothing.
//
// Run: node --test web/tests/browser/covariates.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import {
  REPO, axeViolations, computeAnalysis, downloadBytes, launchBrowser, openAnalysis, openPage, startServer,
} from './harness.mjs';

const BATCH = join(resolve(process.env.VESKARN_BUILD || join(REPO, 'build')), 'batch', 'veskarn-batch');
const TITLE = 'A deficit or a difference allowing for covariates';

// The first reference case, by the form's labels.
const CASE = [
  ['Number of tasks (k):', '1'],
  ['Number of covariates (m):', '1'],
  ['Sample size of the control sample (n):', '45'],
  ['Controls\' means (tasks, then covariates):', '100;12.8'],
  ['Controls\' standard deviations (tasks, then covariates):', '15;2.9'],
  ['Controls\' correlations (tasks, then covariates):', '1;0.42;0.42;1'],
  ['Patient\'s task scores:', '74'],
  ['Patient\'s covariate values:', '10'],
];

async function fill(page, test, fields) {
  await page.getByLabel('Test:', { exact: true }).selectOption(test);
  for (const [label, value] of fields) await page.getByLabel(label, { exact: true }).fill(value);
}

describe('the covariate analysis on the page', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US', bypassCSP: true });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('Compute gives the command\'s report, saved as it is, and the chart', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await fill(page, 'deficit', CASE);
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'ALLOWING FOR COVARIATES' }).waitFor();
    const report = await page.locator('#report').textContent();
    assert.ok(report.includes(' 8.199075% (95% CI = 2.556178% to 17.583439% )\n'), report);

    const csv = 'k,m,n,means,sds,corr,case_tasks,case_covs,test\n1,1,45,100;12.8,15;2.9,1;0.42;0.42;1,74,10,deficit\n';
    const native = spawnSync(BATCH, ['--analysis', 'covariates'], { input: csv, encoding: 'latin1' });
    assert.equal(native.status, 0, native.stderr);
    const saved = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.equal(saved.bytes.toString('latin1'), native.stdout);

    const svg = page.locator('#chart svg');
    await svg.waitFor();
    assert.match(await page.locator('#chart').innerHTML(), /The controls who share the patient/);
    assert.deepEqual(await axeViolations(page), [], 'results');
    await page.close();
  });

  test('the Monte Carlo test runs from the form with its draws; a sample too small is refused', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    const twoTasks = CASE.map(([label, value]) => [label, {
      'Number of tasks (k):': '2', 'Controls\' means (tasks, then covariates):': '100;100;12',
      'Controls\' standard deviations (tasks, then covariates):': '15;15;3',
      'Controls\' correlations (tasks, then covariates):': '1;0.6;0.4;0.6;1;0.3;0.4;0.3;1',
      'Patient\'s task scores:': '80;95', 'Patient\'s covariate values:': '12', 'Sample size of the control sample (n):': '4',
    }[label] ?? value]);
    await fill(page, 'difference_bayes_cal', twoTasks);
    await page.locator('#analysis-form').getByLabel('Iterations:', { exact: true }).fill('20000');
    assert.deepEqual(await axeViolations(page), [], 'form');
    await computeAnalysis(page);
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await page.locator('#alert-message').textContent(), /n = 4 is too small for 1 covariate/);
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });

    await page.getByLabel('Sample size of the control sample (n):', { exact: true }).fill('30');
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Monte Carlo: 20000 iterations, seed 1' }).waitFor();
    const report = await page.locator('#report').textContent();
    assert.ok(report.includes(' Correlation between the tasks given the covariates = 0.549\n'), report);
    assert.match(report, /\(95% credible interval = -?\d\.\d{3} to -?\d\.\d{3} \)/);
    await page.close();
  });
});
