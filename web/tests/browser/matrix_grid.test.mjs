// SPDX-License-Identifier: BSD-3-Clause
//
// A correlation matrix's grid in a form built from a declaration, in Debian's
// chromium, headless, driven by labels and roles: its size follows the whole
// number it is sized by, a value typed above the diagonal shows below it and
// in the field the request sends (and the field's text fills the grid), a
// file fills it (read by the core) or is refused saying why, and a matrix no
// sample could give is refused on Compute. The accessibility audit finds no
// violation.
//
// Run: node --test web/tests/browser/matrix_grid.test.mjs   (after scripts/web.sh --build)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  REPO, axeViolations, computeAnalysis, launchBrowser, openAnalysis, openPage, startServer,
} from './harness.mjs';

const TEST_SITE = resolve(process.env.VESKARN_SITE_TEST || join(REPO, 'build-web', 'site-test'));
const GRID = 'Correlations between the tests, cell by cell';
const FIELD = 'Correlations between the tests:';
const FILE = 'Read correlations between the tests from a file';

const cell = (page, row, column) => page.getByRole('table', { name: GRID })
  .getByLabel(`Correlation, row ${row}, column ${column}`, { exact: true });

// Every cell's value, row by row.
async function cells(page, size) {
  const values = [];
  for (let i = 1; i <= size; i += 1) {
    for (let j = 1; j <= size; j += 1) values.push(await cell(page, i, j).inputValue());
  }
  return values;
}

async function readFile(page, name, text) {
  await page.getByLabel(FILE).setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
}

describe('the grid of a correlation matrix', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;

  before(async () => {
    assert.ok(existsSync(join(TEST_SITE, 'index.html')), `no built test site in ${TEST_SITE}`);
    server = await startServer(TEST_SITE);
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US' });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test('its size follows the number of tests; typing above the diagonal fills below and the field', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, 'A profile for the tests');
    assert.equal(await page.getByRole('table', { name: GRID }).count(), 0); // no size yet
    assert.ok(await page.getByText('The grid appears once Number of tests is given.').isVisible());
    assert.equal(await page.getByLabel(FILE).isDisabled(), true);

    await page.getByLabel('Number of tests:').fill('3');
    const grid = page.getByRole('table', { name: GRID });
    assert.equal(await grid.getByRole('textbox').count(), 9);
    assert.deepEqual(await cells(page, 3), ['1', '', '', '', '1', '', '', '', '1']);
    for (const [row, column] of [[1, 1], [2, 1], [3, 2]]) {
      assert.equal(await cell(page, row, column).isEditable(), false, `row ${row}, column ${column}`);
    }
    await cell(page, 1, 2).fill('0.5');
    await cell(page, 1, 3).fill('0.2');
    await cell(page, 2, 3).fill('.4');
    assert.deepEqual(await cells(page, 3), ['1', '0.5', '0.2', '0.5', '1', '.4', '0.2', '.4', '1']);
    assert.equal(await page.getByLabel(FIELD).inputValue(), '1;0.5;0.2;0.5;1;.4;0.2;.4;1');

    // What the field holds is what Compute sends.
    await page.getByLabel("The patient's scores:").fill('10;12.5;-3');
    await computeAnalysis(page);
    await page.locator('#report').filter({ hasText: 'Smallest correlation = 0.20' }).waitFor();

    // The field typed or pasted fills the grid; another size gives another grid.
    await page.getByRole('button', { name: 'Analyses', exact: true }).click();
    await page.getByLabel(FIELD).fill('1;0.1;-0.2;0.1;1;0.3;-0.2;0.3;1');
    assert.deepEqual(await cells(page, 3), ['1', '0.1', '-0.2', '0.1', '1', '0.3', '-0.2', '0.3', '1']);
    await page.getByLabel('Number of tests:').fill('2');
    assert.equal(await grid.getByRole('textbox').count(), 4);
    assert.deepEqual(await cells(page, 2), ['1', '', '', '1']);
    await page.close();
  });

  test('a file fills the grid; one it cannot take is refused saying why', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, 'A profile for the tests');
    await page.getByLabel('Number of tests:').fill('3');
    await page.getByText('What a matrix file holds').click();
    assert.match(await page.getByText(/lower triangle/).textContent(), /comma/);

    await readFile(page, 'lower.csv', '# three tests\n1\n0.3, 1\n-0.1, 0.2, 1,\n');
    await page.waitForFunction(() => document.querySelector('#analysis-form [name="corr"]').value !== '');
    assert.equal(await page.getByLabel(FIELD).inputValue(), '1;0.3;-0.1;0.3;1;0.2;-0.1;0.2;1');
    assert.deepEqual(await cells(page, 3), ['1', '0.3', '-0.1', '0.3', '1', '0.2', '-0.1', '0.2', '1']);

    const refusals = [
      ['two.csv', '1,0.3\n0.3,1\n',
        'The matrix in two.csv was not read: the file holds 2 rows of numbers, but the matrix is 3 x 3: '
        + 'it needs 3 rows.'],
      ['asymmetric.txt', '1 0.3 0.1\n0.3 1 0.2\n0.1 0.25 1\n',
        'The matrix in asymmetric.txt was not read: the matrix is not symmetric: row 3, column 2 holds '
        + '0.25 but row 2, column 3 holds 0.2.'],
      ['outside.csv', '1\n0.3,1\n-1.5,0.2,1\n',
        'The matrix in outside.csv was not read: row 3, column 1 must be from -1 to 1, not -1.5.'],
    ];
    const dialog = page.getByRole('alertdialog');
    for (const [name, text, message] of refusals) {
      await readFile(page, name, text);
      await dialog.waitFor();
      assert.equal(await page.locator('#alert-message').textContent(), message);
      await page.keyboard.press('Enter');
      await dialog.waitFor({ state: 'hidden' });
      assert.equal(await page.evaluate(() => document.activeElement.type), 'file');
    }
    assert.equal(await page.getByLabel(FIELD).inputValue(), '1;0.3;-0.1;0.3;1;0.2;-0.1;0.2;1');
    await page.close();
  });

  test('a matrix no sample could give is refused on Compute, saying so', async () => {
    const page = await openPage(context, server.origin);
    await openAnalysis(page, 'A profile for the tests');
    await page.getByLabel('Number of tests:').fill('3');
    await page.getByLabel("The patient's scores:").fill('10;12.5;-3');
    await cell(page, 1, 2).fill('0.9');
    await cell(page, 1, 3).fill('0.9');
    await cell(page, 2, 3).fill('0.2');
    await computeAnalysis(page);
    await page.getByRole('alertdialog').waitFor();
    assert.equal(await page.locator('#alert-message').textContent(),
                 'Correlations between the tests: the correlation matrix is not positive definite, so these '
                 + 'correlations cannot all hold at once in one sample: check that each value stands in its own '
                 + 'row and column with its right sign, and that all of them come from the same sample.');
    assert.equal(await page.locator('#view-results').isVisible(), false);
    await page.close();
  });

  test('the accessibility audit finds no violation in the grid', async () => {
    const audit = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
    try {
      const page = await openPage(audit, server.origin);
      await openAnalysis(page, 'A profile for the tests');
      assert.deepEqual(await axeViolations(page), [], 'no size yet');
      await page.getByLabel('Number of tests:').fill('4');
      await cell(page, 1, 2).fill('0.5');
      await page.getByText('What a matrix file holds').click();
      assert.deepEqual(await axeViolations(page), [], 'a 4 x 4 grid');
      await page.close();
    } finally {
      await audit.close();
    }
  });
});
