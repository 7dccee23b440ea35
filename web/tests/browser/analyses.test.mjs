// SPDX-License-Identifier: BSD-3-Clause
//
// The page's forms built from declarations, in Debian's chromium, headless:
// the site built with a module that adds an analysis declared only in the
// tests (build-web/site-test/, the same page files) offers it under
// Analyses, with a labelled field per input; its Compute adds the report to
// the results, whose way back leads to that form, and a value it cannot read
// is refused naming the field. The
// page as shipped offers the program's own analyses there, not the tests'.
//
// Run: node --test web/tests/browser/   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  FIRST_EXAMPLE, REPO, SITE, axeViolations, computeAnalysis, launchBrowser, openAnalysis, openPage, startServer,
} from './harness.mjs';

const TEST_SITE = resolve(process.env.VESKARN_SITE_TEST || join(REPO, 'build-web', 'site-test'));
const TITLE = 'A profile for the tests';

async function focusedId(page, expected) {
  await page.waitForFunction((id) => document.activeElement && document.activeElement.id === id, expected,
    { timeout: 5000 }).catch(() => {});
  return page.evaluate(() => document.activeElement && document.activeElement.id);
}

async function fillProfile(page, { k, scores, corr, heading }) {
  await page.getByLabel('Number of tests:').fill(k);
  await page.getByLabel("The patient's scores:").fill(scores);
  await page.getByLabel('Correlations between the tests:').fill(corr);
  if (heading) await page.getByLabel('Heading:').selectOption(heading);
}

const PROFILE = { k: '3', scores: '10;12.5;-3', corr: '1;0.5;0.2;0.5;1;0.4;0.2;0.4;1', heading: 'long' };

describe('the forms built from declarations', { timeout: 300000 }, () => {
  let server;
  let shipped;
  let browser;
  let context;

  before(async () => {
    assert.ok(existsSync(join(TEST_SITE, 'index.html')), `no built test site in ${TEST_SITE}`);
    server = await startServer(TEST_SITE);
    shipped = await startServer(SITE);
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US', bypassCSP: false });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    if (shipped) await shipped.close();
  });

  test('an analysis declared in the tests gets its form; its report joins the results', async () => {
    const page = await openPage(context, server.origin);
    // A worksheet Compute first: its chart goes when a report without one follows.
    for (const [i, value] of FIRST_EXAMPLE.entries()) await page.locator(`#field-${i}`).fill(value);
    await page.locator('#worksheet-form').getByRole('button', { name: 'Compute' }).click();
    await page.locator('#report').filter({ hasText: 'z score' }).waitFor();
    assert.equal(await page.locator('#chart-section').isVisible(), true);

    await openAnalysis(page, TITLE);
    // Each input's hint is the core's words for its kind.
    const scores = page.getByLabel("The patient's scores:");
    assert.match(await page.locator(`#${await scores.getAttribute('aria-describedby')}`).textContent(),
                 /k numbers separated by ';'/);
    assert.equal(await page.getByLabel('Heading:').inputValue(), 'short');
    await fillProfile(page, PROFILE);
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Mean of the scores' }).waitFor();
    const report = await page.locator('#report').textContent();
    assert.ok(report.includes('------------------------------------\n A PROFILE FOR THE TESTS, IN FULL\n' +
                              ' Mean of the scores = 6.500\n Smallest correlation = 0.20\n'), report);
    assert.ok(report.includes(' Individual\'s score on Test X expressed as z score = -2.000'), report);
    assert.equal(await page.locator('#chart-section').isVisible(), false);
    assert.equal(await focusedId(page, 'results-title'), 'results-title');
    await page.close();
  });

  test('the results lead back to the window whose Compute made the newest report', async () => {
    // The audit needs its script in the page, which the page's policy forbids.
    const audit = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
    try {
      const page = await openPage(audit, server.origin);
      const results = page.locator('#view-results');
      const toWorksheet = results.getByRole('button', { name: 'Back to the worksheet', exact: true });
      const toForm = results.getByRole('button', { name: `Back to ${TITLE}`, exact: true });
      const worksheetCompute = async () => {
        await page.locator('#worksheet-form').getByRole('button', { name: 'Compute' }).click();
        await page.locator('#report').filter({ hasText: 'z score' }).waitFor();
      };

      for (const [i, value] of FIRST_EXAMPLE.entries()) await page.locator(`#field-${i}`).fill(value);
      await worksheetCompute();
      assert.equal(await toWorksheet.count(), 1);
      assert.equal(await toForm.count(), 0);

      await openAnalysis(page, TITLE);
      await fillProfile(page, PROFILE);
      await computeAnalysis(page);
      await page.locator('#report').filter({ hasText: 'Mean of the scores' }).waitFor();
      assert.equal(await toWorksheet.count(), 0);
      assert.equal(await toForm.count(), 1);
      assert.deepEqual(await axeViolations(page), [], 'results after an analysis');
      await toForm.click();
      assert.equal(await page.locator('#view-analyses').isVisible(), true);
      assert.equal(await results.isVisible(), false);
      // The form as it was left, its first field taking the focus.
      const k = page.getByLabel('Number of tests:');
      assert.equal(await k.inputValue(), PROFILE.k);
      assert.equal(await page.getByLabel("The patient's scores:").inputValue(), PROFILE.scores);
      const kId = await k.getAttribute('id');
      assert.equal(await focusedId(page, kId), kId);

      // Another analysis picked meanwhile: the way back is still to the form
      // of the newest report.
      const choice = page.getByLabel('Analysis', { exact: true });
      const other = (await choice.locator('option').allTextContents()).find((title) => title !== TITLE);
      assert.ok(other, 'no other analysis to pick');
      await choice.selectOption({ label: other });
      await page.getByRole('button', { name: 'Results', exact: true }).click();
      await toForm.click();
      assert.equal(await choice.locator('option:checked').textContent(), TITLE);
      assert.equal(await focusedId(page, kId), kId);

      // The worksheet's Compute leads back to the worksheet again.
      await page.getByRole('button', { name: 'Worksheet', exact: true }).click();
      await worksheetCompute();
      assert.equal(await toForm.count(), 0);
      assert.deepEqual(await axeViolations(page), [], 'results after the worksheet');
      await toWorksheet.click();
      assert.equal(await page.locator('#view-worksheet').isVisible(), true);
      assert.equal(await focusedId(page, 'field-6'), 'field-6');
      await page.close();
    } finally {
      await audit.close();
    }
  });

  test('a value it cannot read is refused in the dialog naming the field, which takes the focus', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await fillProfile(page, { ...PROFILE, scores: '1;2' });
    await computeAnalysis(page);
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.equal(await page.locator('#alert-message').textContent(),
                 "The patient's scores: needs 3 numbers separated by ';', not 2.");
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    const id = await page.getByLabel("The patient's scores:").getAttribute('id');
    assert.equal(await focusedId(page, id), id);
    assert.equal(await page.locator('#view-results').isVisible(), false);

    // The analysis's own note on its inputs follows the report, as a warning.
    await fillProfile(page, { k: '2', scores: '1;3', corr: '1;-0.5;-0.5;1' });
    await computeAnalysis(page);
    await dialog.waitFor();
    assert.equal(await page.locator('#alert-title').textContent(), 'Warning');
    assert.equal(await page.locator('#alert-message').textContent(), 'a negative correlation between two tests');
    assert.ok((await page.locator('#report').textContent()).includes(' Smallest correlation = -0.50'));
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page, 'results-title'), 'results-title');
    await page.close();
  });

  test('the form works from the keyboard alone', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await page.getByLabel('Analysis', { exact: true }).focus();
    // The matrix's field left as it is: the matrix typed in its grid, whose
    // cells above the diagonal alone take the focus.
    const typed = [PROFILE.k, PROFILE.scores, '', '0.5', '0.2', '0.4'];
    for (const text of typed) {
      await page.keyboard.press('Tab');
      await page.keyboard.type(text);
    }
    assert.equal(await page.getByLabel('Correlations between the tests:').inputValue(), PROFILE.corr);
    await page.keyboard.press('Tab'); // the matrix file
    await page.keyboard.press('Tab'); // what a matrix file holds
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowDown'); // Heading: long
    await page.keyboard.press('Tab');
    // The analysis's own option, left at its default.
    assert.equal(await focusedId(page, 'analysis-option-shift'), 'analysis-option-shift');
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page, 'analysis-compute'), 'analysis-compute');
    await page.keyboard.press('Enter');
    await page.locator('#report').filter({ hasText: 'Mean of the scores = 6.500' }).waitFor();
    assert.ok((await page.locator('#report').textContent()).includes('IN FULL'));
    await page.close();
  });

  test('the accessibility audit finds no violation in the analyses view', async () => {
    const audit = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
    try {
      const page = await openPage(audit, server.origin);
      await openAnalysis(page, TITLE);
      assert.deepEqual(await axeViolations(page), [], 'analyses');
      await fillProfile(page, { ...PROFILE, k: '9' });
      await computeAnalysis(page);
      await page.getByRole('alertdialog').waitFor();
      assert.match(await page.locator('#alert-message').textContent(), /^Number of tests: /);
      assert.deepEqual(await axeViolations(page), [], 'alert dialog');
      await page.close();
    } finally {
      await audit.close();
    }
  });

  test('the page as shipped offers the program\'s own analyses beside the worksheet\'s, not the tests\'', async () => {
    const page = await openPage(context, shipped.origin);
    await page.getByRole('button', { name: 'Analyses', exact: true }).click();
    const titles = await page.getByLabel('Analysis', { exact: true }).locator('option').allTextContents();
    assert.ok(titles.length > 0, 'no analysis offered');
    assert.equal(titles.includes(TITLE), false, titles.join(', '));
    await page.close();
  });
});
