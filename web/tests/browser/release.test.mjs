// SPDX-License-Identifier: BSD-3-Clause
//
// The two downloads of the web edition (scripts/web.sh --release), in
// Debian's chromium, headless:
//  - veskarn.html, opened from disk with the network off, computes the first
//    worked example and the template's example of every other analysis, each
//    report saved with the native batch command's bytes, computes again after
//    a Cancel, asks for nothing but its own file, and passes the
//    accessibility audit in every view;
//  - the site of veskarn-web.zip, after one visit to a local server, opens
//    and computes again with the server stopped and the network off (its
//    service worker), and a site served with other files replaces it;
//  - a page that cannot start its module says what happened and what to do:
//    the site's files opened from disk (the browser will not run them) name
//    the single file; a module that fails to load, a browser without
//    WebAssembly.
//
// Run: node --test web/tests/browser/   (after scripts/web.sh --release; the
// native build in build/ gives the expected reports)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  FIRST_EXAMPLE, REPO, SITE, axeViolations, computeAnalysis, downloadBytes, launchBrowser, openAnalysis,
  siteDescription, startServer,
} from './harness.mjs';

const RELEASE = resolve(process.env.VESKARN_RELEASE || join(REPO, 'build-web', 'release'));
const SINGLE = join(RELEASE, 'veskarn.html');
const SERVED = join(RELEASE, 'site');
const BATCH = join(resolve(process.env.VESKARN_BUILD || join(REPO, 'build')), 'batch', 'veskarn-batch');

function nativeReport(analysis, csv) {
  const run = spawnSync(BATCH, ['--analysis', analysis], { input: csv, encoding: 'latin1' });
  assert.equal(run.status, 0, `${analysis}: ${run.stderr}`);
  return run.stdout;
}

// The example row of an analysis's template: { name: text } of the cells
// that are not blank, the id left out.
function exampleRow(analysis) {
  const [header, first] = analysis.templateCsv.split('\r\n');
  const cells = first.split(',');
  return Object.fromEntries(header.split(',').map((name, i) => [name, cells[i]])
    .filter(([name, text]) => name !== 'id' && text !== ''));
}

// Waits for the page's forms and its module (the forms come first in the
// single file, which carries the declarations).
async function openReady(page, url) {
  await page.goto(url);
  await page.waitForSelector('body.ready', { timeout: 30000 });
  await page.waitForSelector('html[data-module-ready]', { timeout: 30000 });
}

async function computeWorksheet(page) {
  for (const [i, value] of FIRST_EXAMPLE.entries()) await page.locator(`#field-${i}`).fill(value);
  await page.getByRole('button', { name: 'Compute', exact: true }).click();
  await page.locator('#report').filter({ hasText: 'z score' }).waitFor();
}

async function savedReport(page) {
  const { bytes } = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
  return bytes.toString('latin1');
}

describe('the downloads', { timeout: 300000 }, () => {
  let browser;
  let description;

  before(async () => {
    for (const file of [SINGLE, `${SINGLE}.sha256`, join(RELEASE, 'veskarn-web.zip'), join(SERVED, 'index.html')]) {
      assert.ok(existsSync(file), `no ${file}: run scripts/web.sh --release`);
    }
    assert.ok(existsSync(BATCH), `no native batch command at ${BATCH}`);
    description = await siteDescription(SITE);
    browser = await launchBrowser();
  });

  after(async () => {
    if (browser) await browser.close();
  });

  test('each download has its SHA-256 beside it, as sha256sum -c reads it, and keeps to its size', () => {
    for (const name of ['veskarn.html', 'veskarn-web.zip']) {
      const digest = createHash('sha256').update(readFileSync(join(RELEASE, name))).digest('hex');
      assert.equal(readFileSync(join(RELEASE, `${name}.sha256`), 'utf8'), `${digest}  ${name}\n`);
    }
    assert.ok(statSync(SINGLE).size <= 1400000, `veskarn.html: ${statSync(SINGLE).size} bytes`);
    const files = spawnSync('find', [SERVED, '-type', 'f', '-printf', '%s\n'], { encoding: 'utf8' }).stdout;
    const size = files.trim().split('\n').reduce((sum, line) => sum + Number(line), 0);
    assert.ok(size <= 1000000, `the site: ${size} bytes`);
  });

  test('the single file from disk, offline: every analysis computes, with the native reports', async () => {
    const context = await browser.newContext({ locale: 'en-US', offline: true, acceptDownloads: true });
    const requests = [];
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    const url = pathToFileURL(SINGLE).href;
    await openReady(page, url);
    assert.deepEqual(await axeViolations(page), [], 'worksheet');

    await computeWorksheet(page);
    const worksheetCsv = 'test,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\nrsdt,100,15,100,15,.6,20,70,95\n';
    assert.equal(await savedReport(page), nativeReport('dissociation', worksheetCsv));
    await page.locator('#chart svg').waitFor();
    assert.deepEqual(await axeViolations(page), [], 'results');

    for (const analysis of description.analyses.filter((a) => a.name !== description.defaultAnalysis)) {
      await page.getByRole('button', { name: 'Clear Results' }).click();
      await openAnalysis(page, analysis.title);
      const row = exampleRow(analysis);
      // The choices first: they decide which fields the form shows.
      const inputs = [...analysis.inputs].sort((a, b) => (b.kind === 'choice') - (a.kind === 'choice'));
      for (const input of inputs.filter((spec) => spec.name in row)) {
        const control = page.locator('#analysis-form').getByLabel(input.caption, { exact: true });
        if (input.kind === 'choice') await control.selectOption(row[input.name]);
        else await control.fill(row[input.name]);
      }
      await computeAnalysis(page);
      await page.locator('#report').filter({ hasText: /\S/ }).waitFor();
      const names = Object.keys(row);
      const csv = `${names.join(',')}\n${names.map((name) => row[name]).join(',')}\n`;
      assert.equal(await savedReport(page), nativeReport(analysis.name, csv), analysis.name);
    }

    // Cancel starts the worker again, from the page's own text.
    const rows = ['mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y'];
    for (let i = 0; i < 20000; i += 1) rows.push(`100,15,100,15,.6,20,${60 + (i % 30)},95`);
    await page.getByRole('button', { name: 'Many patients' }).click();
    await page.getByLabel('CSV file').setInputFiles({
      name: 'long.csv', mimeType: 'text/csv', buffer: Buffer.from(`${rows.join('\n')}\n`),
    });
    await page.getByRole('button', { name: 'Run' }).click();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.locator('#busy').waitFor({ state: 'hidden' });
    await page.getByRole('button', { name: 'Results', exact: true }).click();
    await page.getByRole('button', { name: 'Clear Results' }).click();
    await page.getByRole('button', { name: 'Worksheet' }).click();
    await page.getByRole('button', { name: 'Compute', exact: true }).click();
    await page.getByRole('button', { name: 'Save Output' }).waitFor();
    assert.equal(await savedReport(page), nativeReport('dissociation', worksheetCsv), 'after Cancel');

    for (const view of ['How to use', 'About']) {
      await page.getByRole('button', { name: view, exact: true }).click();
      await page.getByRole('heading', { level: 1, name: view }).waitFor();
      assert.deepEqual(await axeViolations(page), [], view);
    }
    assert.match(await page.locator('#about-version').textContent(), /^\d+\.\d+\.\d+/);

    const elsewhere = requests.filter((request) => request !== url && !request.startsWith('blob:')
      && !request.startsWith('data:'));
    assert.deepEqual(elsewhere, [], 'the single file asks for nothing but itself');
    await context.close();
  });

  test('the site works offline after one visit, and a new version served replaces it', async () => {
    // A copy, so that a second version can be served from the same place.
    const root = mkdtempSync(join(tmpdir(), 'veskarn-site-'));
    cpSync(SERVED, root, { recursive: true });
    let server = await startServer(root);
    const { origin } = server;
    const port = new URL(origin).port;
    const context = await browser.newContext({ locale: 'en-US' });
    try {
      const page = await context.newPage();
      await openReady(page, `${origin}/`);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

      await server.close();
      await context.setOffline(true);
      await page.reload();
      await page.waitForSelector('html[data-module-ready]', { timeout: 30000 });
      await page.waitForSelector('body.ready');
      await computeWorksheet(page);
      const report = await page.locator('#report').textContent();
      assert.ok(report.includes(" Individual's score on Test X expressed as z score = -2.000"), report);

      // A new version: other bytes in a file and in the worker's list.
      await context.setOffline(false);
      const sw = join(root, 'sw.js');
      writeFileSync(sw, readFileSync(sw, 'utf8').replace(/version:"[^"]*"/, 'version:"next"'));
      server = await startServer(root, Number(port));
      await page.reload();
      await page.getByRole('status').filter({ hasText: 'A new version of the page is installed' }).waitFor();
      // The page hears of the new worker as it activates, a moment before it has dropped the old files.
      let kept = await page.evaluate(() => caches.keys());
      for (let tries = 0; kept.length > 1 && tries < 100; tries += 1) {
        await page.waitForTimeout(100);
        kept = await page.evaluate(() => caches.keys());
      }
      assert.deepEqual(kept, ['veskarn-next'], "the old version's files are dropped");
    } finally {
      await context.close();
      await server.close();
      rmSync(root, { recursive: true, force: true });
    }
  });

  test('a page that cannot start its module says what happened and what to do', async (t) => {
    const bannerOf = (page, words) => page.getByRole('status').filter({ hasText: words });

    await t.test("the site's own files opened from disk name the single file", async () => {
      const context = await browser.newContext({ locale: 'en-US', offline: true });
      const page = await context.newPage();
      await page.goto(pathToFileURL(join(SERVED, 'index.html')).href);
      // At once, by the refused script's error, not after the wait for a slow start.
      const banner = bannerOf(page, 'veskarn.html');
      await banner.waitFor();
      assert.match(await banner.textContent(), /blocks the scripts of a page opened as a file/);
      await context.close();
    });

    await t.test('a module that fails to load', async () => {
      const root = mkdtempSync(join(tmpdir(), 'veskarn-site-'));
      cpSync(SERVED, root, { recursive: true });
      rmSync(join(root, 'veskarn.wasm'));
      const server = await startServer(root);
      const context = await browser.newContext({ locale: 'en-US', serviceWorkers: 'block' });
      try {
        const page = await context.newPage();
        await page.goto(`${server.origin}/`);
        const banner = bannerOf(page, 'The calculation module could not be loaded');
        await banner.waitFor();
        assert.match(await banner.textContent(), /Reload the page to try again; if this stays, open the page in a current/);
      } finally {
        await context.close();
        await server.close();
        rmSync(root, { recursive: true, force: true });
      }
    });

    await t.test('a browser without WebAssembly, the single file as the site', async () => {
      const server = await startServer(SERVED);
      const context = await browser.newContext({ locale: 'en-US', serviceWorkers: 'block' });
      // As a browser that has none (or has it switched off) shows the page.
      await context.addInitScript(() => { delete globalThis.WebAssembly; });
      try {
        for (const url of [pathToFileURL(SINGLE).href, `${server.origin}/`]) {
          const page = await context.newPage();
          await page.goto(url);
          const banner = bannerOf(page, 'This browser cannot run the calculations: it has no WebAssembly');
          await banner.waitFor();
          assert.match(await banner.textContent(), /Open the page in a current Chrome, Edge, Firefox or Safari/, url);
        }
      } finally {
        await context.close();
        await server.close();
      }
    });
  });
});
