// SPDX-License-Identifier: BSD-3-Clause
//
// The power analysis in the page, in Debian's chromium, headless, as a user
// would drive it: chosen under Analyses, its form filled by labels, Compute,
// the report read, Save Output, the power curve as an image with the answer
// marked; a row it cannot use refused naming what is wrong; no accessibility
// violation.
//
// Run: node --test web/tests/browser/power.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  axeViolations, computeAnalysis, downloadBytes, launchBrowser, openAnalysis, openPage, startServer,
} from './harness.mjs';

const TITLE = 'Power and sample size';

describe('the power analysis in the page', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US' });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('the sample size of a reference row, its report saved and its curve drawn', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await page.getByLabel('Test:', { exact: true }).selectOption('deficit');
    await page.getByLabel('Alternative:').selectOption('less');
    await page.getByLabel('Significance level (alpha):').fill('0.05');
    await page.getByLabel('Target power:').fill('0.6');
    await page.getByLabel('Effect (delta):').fill('-2');
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Smallest number of controls' }).waitFor();
    const report = await page.locator('#report').textContent();
    for (const line of [' POWER AND SAMPLE SIZE FOR A SINGLE-CASE STUDY',
      ' Smallest number of controls that reaches the target = 24 (power 0.6013)',
      ' With 23 controls the power is 0.5996',
      ' Power as the number of controls grows without limit = 0.6388 (63.88%)']) {
      assert.ok(report.includes(`${line}\n`), `${line}\n${report}`);
    }
    const saved = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.ok(saved.bytes.toString('latin1').includes(
      ' Smallest number of controls that reaches the target = 24 (power 0.6013)\r\n'));

    // The curve: an image with its answer, target and limit written on it.
    const svg = page.locator('#chart svg');
    await svg.waitFor();
    assert.equal(await svg.getAttribute('role'), 'img');
    const texts = await svg.locator('text').allTextContents();
    for (const text of ['n needed = 24 (power 0.6013)', 'target 0.6000', 'power with unlimited controls 0.6388',
      'Number of controls (n)', 'Power']) {
      assert.ok(texts.includes(text), `${text} in ${texts.join(' | ')}`);
    }
    const box = await svg.boundingBox();
    assert.ok(box.width > 100 && box.height > 50);

    // A curve of 500 points, from Compute to the drawn chart (a figure for
    // the record, not a timed test).
    await page.getByRole('button', { name: 'Analyses', exact: true }).click();
    await page.getByLabel('Target power:').fill('');
    await page.getByLabel('Number of controls (n):').fill('10');
    await page.getByLabel('Power curve up to n:').fill('501');
    const started = Date.now();
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Power with 10 controls' }).waitFor();
    await page.locator('#chart svg').filter({ hasText: 'n = 10 (power 0.5464)' }).waitFor();
    console.log(`a power with its curve of 500 points in the page: ${Date.now() - started} ms`);
    await page.close();
  });

  test('the profile test\'s power; a row it cannot use is refused naming the reason', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await page.getByLabel('Test:', { exact: true }).selectOption('profile');
    await page.getByLabel('Number of controls (n):').fill('20');
    await page.getByLabel('Number of tasks (k):').fill('3');
    await page.getByLabel('Profile effect (delta2):').fill('8');
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Power with 20 controls' }).waitFor();
    assert.ok((await page.locator('#report').textContent()).includes(' Power with 20 controls = 0.5233 (52.33%)\n'));

    await page.getByRole('button', { name: 'Analyses', exact: true }).click();
    await page.getByLabel('Number of controls (n):').fill('3');
    await computeAnalysis(page);
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await page.locator('#alert-message').textContent(), /n = 3 is too small \(this test needs n >= 4\)/);
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    await page.close();
  });

  test('the accessibility audit finds no violation in the form, the results and the dialog', async () => {
    const audit = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
    try {
      const page = await openPage(audit, server.origin);
      await openAnalysis(page, TITLE);
      assert.deepEqual(await axeViolations(page), [], 'form');
      await page.getByLabel('Number of controls (n):').fill('10');
      await page.getByLabel('Effect (delta):').fill('-2');
      await computeAnalysis(page);
      await page.locator('#chart svg').waitFor();
      assert.deepEqual(await axeViolations(page), [], 'results');
      await page.getByRole('button', { name: 'Analyses', exact: true }).click();
      await page.getByLabel('Number of controls (n):').fill('1');
      await computeAnalysis(page);
      await page.getByRole('alertdialog').waitFor();
      assert.deepEqual(await axeViolations(page), [], 'dialog');
      await page.close();
    } finally {
      await audit.close();
    }
  });
});
