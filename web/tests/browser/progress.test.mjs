// SPDX-License-Identifier: BSD-3-Clause
//
// A long Compute on the page as shipped, in Debian's chromium, headless: the
// busy window's progress bar follows the simulation the user chose (ten
// million healthy profiles of ten tests), its Cancel stops it with the
// results as they were, and the form then computes again.
//
// Run: node --test web/tests/browser/progress.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { SITE, computeAnalysis, launchBrowser, openAnalysis, openPage, startServer } from './harness.mjs';

const TITLE = "A patient's profile over several tests";
const TESTS = 10;

function list(make) {
  return Array.from({ length: TESTS }, (_, i) => make(i)).join(';');
}

// Norms with a cutoff: base rates by simulation beyond six tests.
const FIELDS = {
  'Number of tests:': String(TESTS),
  'Size of the control sample:': '',
  'Means:': list(() => '0'),
  'Standard deviations:': list(() => '1'),
  'Correlations between the tests:': Array.from({ length: TESTS * TESTS },
    (_, at) => (Math.floor(at / TESTS) === at % TESTS ? '1' : '0.3')).join(';'),
  "The patient's scores:": list((i) => (i % 2 === 0 ? '-1' : '0.5')),
  'Cutoff percentile for an abnormally low score:': '5',
};

async function fill(page, fields) {
  for (const [label, value] of Object.entries(fields)) await page.getByLabel(label, { exact: true }).fill(value);
}

describe('a long Compute on the page', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;

  before(async () => {
    server = await startServer(SITE);
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US' });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('the progress bar moves, Cancel keeps the results, the form computes again', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, TITLE);
    await fill(page, FIELDS);
    const iterations = page.locator('#analysis-form').getByLabel('Iterations:', { exact: true });
    await iterations.fill('1000');
    await computeAnalysis(page);
    const report = page.locator('#report');
    await report.filter({ hasText: 'BASE RATES OF ABNORMAL SCORES' }).waitFor();
    const before = await report.textContent();

    await page.getByRole('button', { name: `Back to ${TITLE}` }).click();
    await iterations.fill('10000000');
    await computeAnalysis(page);
    const bar = page.getByRole('progressbar', { name: 'Progress' });
    await bar.waitFor();
    // The bar has a value once the simulation has counted its first blocks,
    // and it says how much is done.
    await page.waitForFunction(() => {
      const progress = document.querySelector('#busy progress');
      return progress && progress.hasAttribute('value') && progress.value > 0 && progress.value < 1;
    }, null, { timeout: 60000 });
    assert.match(await bar.getAttribute('aria-valuetext'), /^\d+% done$/);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await bar.waitFor({ state: 'hidden' });
    await page.getByRole('status').filter({ hasText: 'Compute cancelled.' }).waitFor();
    assert.equal(await report.textContent(), before);

    // A new worker takes the next Compute.
    await iterations.fill('1000');
    await computeAnalysis(page);
    await page.waitForFunction((length) => document.querySelector('#report').textContent.length > length,
      before.length, { timeout: 60000 });
    await page.close();
  });
});
