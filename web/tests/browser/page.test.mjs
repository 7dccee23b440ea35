// SPDX-License-Identifier: BSD-3-Clause
//
// The web page in Debian's chromium, headless: the worksheet, the results,
// the stored control sample, the Bayesian estimates, many patients, Cancel,
// printing, the decimal comma, the page at phone width, the requests the page
// makes and an accessibility audit (axe-core).
//
// Run: node --test web/tests/browser/   (after building the site into build-web/site)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { mkdtemp, rm, truncate, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  FIRST_EXAMPLE, HERE, SITE, axeViolations, downloadBytes, launchBrowser, openPage, siteDescription, startServer,
} from './harness.mjs';

// The worksheet's captions, in field order: each is its field's label.
const CAPTIONS = [
  'Mean of the control or normative sample on Test X:',
  'Standard deviation for the normative sample on Test X:',
  'Mean of the control or normative sample on Test Y:',
  'Standard deviation for the normative sample on Test Y:',
  'Correlation between Tests X and Y in normative sample:',
  'Sample size of the normative sample:',
  "Individual's test score on Test X:",
  "Individual's test score on Test Y:",
];

const Z_LINE = " Individual's score on Test X expressed as z score = -2.000";
const BELOW_LINE = ' Estimated percentage of control population obtaining a lower score than the patient on Task X =';

function field(page, index) {
  return page.getByLabel(CAPTIONS[index], { exact: true });
}

async function fillWorksheet(page, values) {
  for (const [index, value] of values.entries()) await field(page, index).fill(value);
}

async function computeFirstExample(page) {
  await fillWorksheet(page, FIRST_EXAMPLE);
  await page.getByRole('button', { name: 'Compute', exact: true }).click();
  await page.locator('#report').filter({ hasText: 'z score' }).waitFor();
}

// The id of the focused element, once it is the expected one (focus moves
// on the dialog's close event, a moment after the dialog is hidden).
async function focusedId(page, expected) {
  await page.waitForFunction((id) => document.activeElement && document.activeElement.id === id, expected,
    { timeout: 5000 }).catch(() => {});
  return page.evaluate(() => document.activeElement && document.activeElement.id);
}

// The core's own message for a field text, asked of a worker of the page.
async function coreMessage(page, index, text) {
  return page.evaluate(([i, t]) => new Promise((resolve, reject) => {
    const worker = new Worker('worker.js', { type: 'module' });
    worker.onmessage = (event) => {
      if (event.data.type === 'ready') worker.postMessage({ id: 1, op: 'check', index: i, text: t });
      if (event.data.type === 'fatal' || event.data.type === 'error') reject(new Error(event.data.message));
      if (event.data.type === 'done') {
        worker.terminate();
        resolve(event.data.result);
      }
    };
  }), [index, text]);
}

// The report's lines the user sees: those that lie whole within the report
// box's visible area and within the window, in order (empty lines left out).
async function reportLinesInView(page) {
  return page.evaluate(() => {
    const report = document.getElementById('report');
    const inner = report.getBoundingClientRect().top + report.clientTop;
    const top = Math.max(inner, 0);
    const bottom = Math.min(inner + report.clientHeight, window.innerHeight);
    const seen = [];
    const range = document.createRange();
    const walker = document.createTreeWalker(report, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let start = 0; start < node.data.length;) {
        const end = node.data.indexOf('\n', start) < 0 ? node.data.length : node.data.indexOf('\n', start);
        if (end > start) {
          range.setStart(node, start);
          range.setEnd(node, end);
          const rect = range.getBoundingClientRect();
          if (rect.top >= top - 1 && rect.bottom <= bottom + 1) seen.push(node.data.slice(start, end));
        }
        start = end + 1;
      }
    }
    return seen;
  });
}

// Clicks and expects the alert dialog with `pattern`, and no download.
async function expectAlertAndNoDownload(page, click, pattern) {
  let downloads = 0;
  const count = () => { downloads += 1; };
  page.on('download', count);
  try {
    await click();
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await page.locator('#alert-message').textContent(), pattern);
    await page.getByRole('button', { name: 'OK' }).click();
    await dialog.waitFor({ state: 'hidden' });
    await page.waitForTimeout(300); // a download would have started by now
    assert.equal(downloads, 0);
  } finally {
    page.off('download', count);
  }
}

// The message as the dialog shows it: "\r" and "\r\n" are line breaks.
const shown = (message) => message.split(/\r\n|\r|\n/).join('\n');

describe('the web page', { timeout: 300000 }, () => {
  let server;
  let browser;
  let context;
  let tempDir;
  const requests = [];

  before(async () => {
    assert.ok(existsSync(join(SITE, 'index.html')), `no built site in ${SITE}`);
    server = await startServer();
    browser = await launchBrowser();
    context = await browser.newContext({ acceptDownloads: true, locale: 'en-US' });
    context.on('request', (request) => requests.push(request.url()));
    tempDir = await mkdtemp(join(tmpdir(), 'veskarn-web-'));
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
    if (tempDir) await rm(tempDir, { recursive: true, force: true });
  });

  test('the fields are labelled with the captions and the first example computes', async () => {
    const page = await openPage(context, server.origin);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForSelector('body.ready');
    for (let i = 0; i < CAPTIONS.length; i += 1) await assert.doesNotReject(field(page, i).waitFor());
    const rsdt = page.locator('#worksheet-form').getByLabel('Revised standardized difference test');
    assert.equal(await rsdt.isChecked(), true);
    // An empty worksheet opens on its first field.
    assert.equal(await focusedId(page, 'field-0'), 'field-0');

    await computeFirstExample(page);
    const report = await page.locator('#report').textContent();
    assert.ok(report.includes(Z_LINE), report);
    assert.ok(report.includes(BELOW_LINE), report);
    assert.equal(await page.locator('#view-results').isVisible(), true);
    await page.close();
  });

  test('Save Output downloads the desktop bytes, CR LF and Latin-1', async () => {
    const page = await openPage(context, server.origin);
    await computeFirstExample(page);
    const { name, bytes } = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.equal(name, 'results.txt');
    const expectedFile = join(HERE, 'first_example_results.txt');
    let expected;
    if (existsSync(expectedFile)) {
      expected = readFileSync(expectedFile);
    } else {
      const lines = (await page.locator('#report').textContent()).split('\n');
      lines.pop();
      const text = lines.map((line) => `${line}\r\n`).join('');
      expected = Buffer.from(Array.from({ length: text.length }, (_, i) => {
        const code = text.charCodeAt(i);
        return code <= 0xff ? code : 0x3f;
      }));
    }
    assert.ok(bytes.equals(expected), `saved:\n${bytes.toString('latin1')}\nexpected:\n${expected.toString('latin1')}`);

    // A second Compute puts the separator line first; Clear Results empties.
    await page.getByRole('button', { name: 'Back to the worksheet' }).click();
    await page.getByRole('button', { name: 'Compute', exact: true }).click();
    await page.locator('#view-results').waitFor();
    const twice = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.ok(twice.bytes.length > 2 * expected.length);
    assert.ok(twice.bytes.subarray(0, expected.length).equals(expected));
    await page.getByRole('button', { name: 'Clear Results' }).click();
    await expectAlertAndNoDownload(page, () => page.getByRole('button', { name: 'Save Output' }).click(),
      /no report to save/);
    assert.equal(await focusedId(page, 'save-output'), 'save-output');
    await page.close();
  });

  test('Save Output before any Compute says there is nothing to save', async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Results' }).click();
    await expectAlertAndNoDownload(page, () => page.getByRole('button', { name: 'Save Output' }).click(),
      /no report to save/);
    await page.close();
  });

  test("after each Compute the newest report shows from its first line", async () => {
    const page = await openPage(context, server.origin);
    const patientA = " Individual's test score on Test X= 70";
    const patientB = " Individual's test score on Test X= 60";
    await computeFirstExample(page);
    let seen = await reportLinesInView(page);
    assert.ok(seen.includes(patientA), seen.join('\n'));

    await page.getByRole('button', { name: 'Back to the worksheet' }).click();
    await field(page, 6).fill('60');
    await page.getByRole('button', { name: 'Compute', exact: true }).click();
    await page.locator('#report').filter({ hasText: patientB }).waitFor();
    seen = await reportLinesInView(page);
    // B's report from its separator line on, and nothing of A's.
    assert.equal(seen[0], '------------------------------------', seen.join('\n'));
    assert.ok(seen.includes(patientB), seen.join('\n'));
    assert.ok(!seen.includes(patientA), seen.join('\n'));
    await page.close();
  });

  test('notes go into the report; a character beyond Latin-1 is saved as ?', async () => {
    const page = await openPage(context, server.origin);
    await page.getByLabel('Notes').fill('Patient Émile Ω');
    await computeFirstExample(page);
    assert.ok((await page.locator('#report').textContent()).includes('Patient Émile Ω'));
    const { bytes } = await downloadBytes(page, () => page.getByRole('button', { name: 'Save Output' }).click());
    assert.ok(bytes.includes(Buffer.from([...Buffer.from('Patient '), 0xc9, ...Buffer.from('mile ?\r\n')])),
      bytes.toString('latin1'));
    await page.close();
  });

  test("the report follows the browser's decimal separator", async () => {
    const german = await browser.newContext({ locale: 'de-DE' });
    german.on('request', (request) => requests.push(request.url()));
    try {
      const page = await openPage(german, server.origin);
      await computeFirstExample(page);
      const report = await page.locator('#report').textContent();
      assert.ok(report.includes(Z_LINE.replace('-2.000', '-2,000')), report);
    } finally {
      await german.close();
    }
  });

  test('a refused field shows the core message in the alert dialog and takes the focus back', async () => {
    const page = await openPage(context, server.origin);
    await fillWorksheet(page, FIRST_EXAMPLE);
    await field(page, 1).fill('0');
    await page.getByRole('button', { name: 'Compute', exact: true }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    const expected = await coreMessage(page, 1, '0');
    assert.ok(expected, 'the core refuses a standard deviation of 0');
    assert.equal(await page.locator('#alert-message').textContent(), shown(expected));
    assert.equal(await focusedId(page, 'alert-ok'), 'alert-ok');
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'hidden' });
    assert.equal(await focusedId(page, 'field-1'), 'field-1');
    // Nothing was computed.
    assert.equal(await page.locator('#view-worksheet').isVisible(), true);
    await page.close();
  });

  test('the fields let through what the worksheet lets through', async () => {
    const page = await openPage(context, server.origin);
    const messages = await page.evaluate(() => new Promise((resolve) => {
      const worker = new Worker('worker.js', { type: 'module' });
      worker.onmessage = (event) => {
        if (event.data.type === 'ready') {
          worker.terminate();
          resolve(event.data.info);
        }
      };
    }));
    const sd = field(page, 1);
    await sd.fill('');
    await sd.pressSequentially('1a');
    await page.getByRole('alertdialog').waitFor();
    assert.equal(await page.locator('#alert-message').textContent(), shown(messages.messages.numericOnly));
    await page.keyboard.press('Escape');
    await page.getByRole('alertdialog').waitFor({ state: 'hidden' });
    assert.equal(await sd.inputValue(), '1');
    assert.equal(await focusedId(page, 'field-1'), 'field-1');

    await sd.fill('');
    await sd.pressSequentially('1'.repeat(messages.maxInputLength + 1));
    await page.getByRole('alertdialog').waitFor();
    assert.equal(await page.locator('#alert-message').textContent(), shown(messages.messages.maxLength));
    await page.getByRole('button', { name: 'OK' }).click();
    assert.equal(await sd.inputValue(), '1'.repeat(messages.maxInputLength));
    assert.equal(await focusedId(page, 'field-1'), 'field-1');

    // Where the language writes a decimal point, a comma stays refused.
    await sd.fill('');
    await sd.pressSequentially('1,5');
    await page.getByRole('alertdialog').waitFor();
    assert.equal(await page.locator('#alert-message').textContent(), shown(messages.messages.numericOnly));
    await page.getByRole('button', { name: 'OK' }).click();
    assert.equal(await sd.inputValue(), '1');
    await page.close();
  });

  test('with a German browser the fields take a decimal comma as the point', async () => {
    const german = await browser.newContext({ locale: 'de-DE' });
    german.on('request', (request) => requests.push(request.url()));
    try {
      const page = await openPage(german, server.origin);
      const r = field(page, 4);
      const reportWith = async (typed) => {
        await page.getByRole('button', { name: 'Worksheet', exact: true }).click();
        await fillWorksheet(page, FIRST_EXAMPLE);
        await r.fill('');
        await r.pressSequentially(typed); // through the key filter
        await page.getByRole('button', { name: 'Compute', exact: true }).click();
        await page.locator('#report').filter({ hasText: 'z score' }).waitFor();
        const report = await page.locator('#report').textContent();
        await page.getByRole('button', { name: 'Clear Results' }).click();
        return report;
      };
      const comma = await reportWith('0,6');
      assert.equal(await reportWith('0.6'), comma);
      assert.ok(comma.includes(Z_LINE.replace('-2.000', '-2,000')), comma);

      // The range check and its message as before, in the language's numbers.
      await page.getByRole('button', { name: 'Worksheet', exact: true }).click();
      await r.fill('1,5');
      await page.getByRole('button', { name: 'Compute', exact: true }).click();
      await page.getByRole('alertdialog').waitFor();
      assert.match(await page.locator('#alert-message').textContent(),
        /normative sample: {2}1,500 {2}\)\nThe correlation must lie between/);
    } finally {
      await german.close();
    }
  });

  test('a reload restores the control sample; Clear Data forgets it', async () => {
    const page = await openPage(context, server.origin);
    await computeFirstExample(page);
    const stored = await page.evaluate(() => ({ ...localStorage }));
    assert.deepEqual(Object.keys(stored), ['veskarn.controlSample']);
    await page.reload();
    await page.waitForSelector('body.ready');
    for (let i = 0; i < 6; i += 1) assert.equal(await field(page, i).inputValue(), FIRST_EXAMPLE[i]);
    assert.equal(await field(page, 6).inputValue(), '');
    assert.equal(await field(page, 7).inputValue(), '');
    // With a control sample restored, the patient's first score has the focus.
    assert.equal(await focusedId(page, 'field-6'), 'field-6');

    await page.getByRole('button', { name: 'Clear Data' }).click();
    for (let i = 0; i < 8; i += 1) assert.equal(await field(page, i).inputValue(), '');
    assert.equal(await page.evaluate(() => localStorage.length), 0);
    await page.reload();
    await page.waitForSelector('body.ready');
    assert.equal(await field(page, 0).inputValue(), '');
    await page.close();
  });

  test('the chart shows inline and downloads as SVG and PNG', async () => {
    const page = await openPage(context, server.origin);
    await computeFirstExample(page);
    const svg = page.locator('#chart svg');
    await svg.waitFor();
    assert.equal(await svg.getAttribute('role'), 'img');
    // Under it, the words the worksheet's analysis declares for its chart.
    const { chartCaption } = (await siteDescription()).analyses.find((a) => a.name === 'dissociation');
    const caption = page.locator('#chart figcaption');
    if (chartCaption) assert.equal(await caption.textContent(), chartCaption);
    else assert.equal(await caption.count(), 0);
    const box = await svg.boundingBox();
    assert.ok(box.width > 100 && box.height > 50);
    const svgFile = await downloadBytes(page, () => page.getByRole('button', { name: 'Download SVG' }).click());
    assert.equal(svgFile.name, 'chart.svg');
    assert.match(svgFile.bytes.toString('utf8'), /<svg[\s>]/);
    const pngFile = await downloadBytes(page, () => page.getByRole('button', { name: 'Download PNG' }).click());
    assert.equal(pngFile.name, 'chart.png');
    assert.ok(pngFile.bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])));
    assert.ok(pngFile.bytes.length > 1000);
    await page.close();
  });

  test('printing shows the report only, in Courier New 8 pt', async () => {
    const page = await openPage(context, server.origin);
    await computeFirstExample(page);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.locator('#report').isVisible(), true);
    for (const selector of ['header', '#chart-section', '#view-results .toolbar', '#results-title']) {
      assert.equal(await page.locator(selector).first().isVisible(), false, selector);
    }
    const font = await page.locator('#report').evaluate((el) => {
      const style = getComputedStyle(el);
      return { family: style.fontFamily, size: style.fontSize };
    });
    assert.match(font.family, /^"Courier New"/);
    assert.equal(Math.round(parseFloat(font.size) * 0.75), 8); // px to pt
    await page.emulateMedia({ media: 'screen' });
    await page.close();
  });

  test("a three-row CSV gives the batch command's table", async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Many patients' }).click();
    await page.getByLabel('CSV file').setInputFiles(join(HERE, 'three_rows.csv'));
    await page.getByLabel('Table (CSV)').check();
    await page.getByRole('button', { name: 'Run' }).click();
    await page.locator('#batch-result').waitFor();
    const { name, bytes } = await downloadBytes(page, () => page.locator('#batch-download').click());
    assert.equal(name, 'table.csv');
    const expected = readFileSync(join(HERE, 'three_rows.expected.csv'));
    assert.ok(bytes.equals(expected), `table:\n${bytes}\nexpected:\n${expected}`);
    await page.close();
  });

  test("refused rows get the batch command's messages; the other rows go on", async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Many patients' }).click();
    await page.getByLabel('CSV file').setInputFiles(join(HERE, 'bad_rows.csv'));
    await page.getByLabel('Table (CSV)').check();
    await page.getByRole('button', { name: 'Run' }).click();
    await page.locator('#batch-result').waitFor();
    const shownErrors = (await page.locator('#batch-errors').textContent()).split('\n');
    const expectedErrors = readFileSync(join(HERE, 'bad_rows.expected-errors.txt'), 'utf8')
      .split('\n').filter((line) => line !== '').map((line) => line.replace(/^veskarn-batch: /, ''));
    assert.equal(shownErrors.length, expectedErrors.length, shownErrors.join('\n'));
    expectedErrors.forEach((line, i) => assert.ok(shownErrors[i].endsWith(line), `${shownErrors[i]}\n${line}`));
    const { bytes } = await downloadBytes(page, () => page.locator('#batch-download').click());
    assert.ok(bytes.equals(readFileSync(join(HERE, 'bad_rows.expected.csv'))), bytes.toString());
    await page.close();
  });

  test('the batch view\'s Bayesian estimates add their columns to the table; the option is remembered', async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Many patients' }).click();
    const form = page.locator('#batch-form');
    const option = form.getByLabel('Bayesian estimates', { exact: true });
    const prior = form.getByLabel('Prior:', { exact: true });
    assert.equal(await option.isChecked(), false);
    assert.equal(await prior.inputValue(), 'calibrated');
    // The prior, the iterations and the seed matter only with the estimates.
    for (const caption of ['Prior:', 'Iterations:', 'Seed:'])
      assert.equal(await form.getByLabel(caption, { exact: true }).isDisabled(), true, caption);
    // By keyboard: Space ticks the option, the arrows choose the prior.
    await option.focus();
    await page.keyboard.press('Space');
    assert.equal(await option.isChecked(), true);
    for (const caption of ['Prior:', 'Iterations:', 'Seed:'])
      assert.equal(await form.getByLabel(caption, { exact: true }).isDisabled(), false, caption);
    await prior.focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await prior.inputValue(), 'standard');
    await prior.selectOption('calibrated');
    // The worksheet's option is its own.
    assert.equal(await page.locator('#bayes-on').isChecked(), false);

    await page.getByLabel('CSV file').setInputFiles(join(HERE, 'three_rows.csv'));
    await page.getByLabel('Table (CSV)').check();
    await page.getByRole('button', { name: 'Run' }).click();
    // Three rows at 1,000,000 iterations: a few seconds in the browser.
    await page.locator('#batch-result').waitFor({ timeout: 120000 });
    const { name, bytes } = await downloadBytes(page, () => page.locator('#batch-download').click());
    assert.equal(name, 'table.csv');
    const lines = bytes.toString('utf8').split('\r\n').filter((line) => line !== '');
    assert.equal(lines.length, 4, bytes.toString());
    const header = lines[0].split(',');
    // The classical columns, the estimates' and, last, the warnings.
    const classical = readFileSync(join(HERE, 'three_rows.expected.csv'), 'utf8').split('\r\n')[0].split(',')
      .filter((column) => column !== 'warnings');
    assert.deepEqual(header.slice(0, classical.length), classical);
    const estimates = ['p', 'percent', 'lower', 'upper', 'z_lower', 'z_upper'];
    assert.deepEqual(header.slice(classical.length), [
      ...['deficit_x', 'deficit_y', 'difference'].flatMap((e) => estimates.map((c) => `bayes_${e}_${c}`)),
      'bayes_verdict', 'warnings',
    ]);
    for (const line of lines.slice(1)) assert.equal(line.split(',').length, header.length, line);

    await page.reload();
    await page.waitForSelector('body.ready');
    await page.getByRole('button', { name: 'Many patients' }).click();
    assert.equal(await option.isChecked(), true);
    assert.equal(await prior.inputValue(), 'calibrated');
    await option.uncheck();
    await page.reload();
    await page.waitForSelector('body.ready');
    assert.equal(await option.isChecked(), false);
    await page.evaluate(() => localStorage.removeItem('veskarn.batchSettings'));
    await page.close();
  });

  test('a CSV file with a header and no patient rows gets a clear message, no download', async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Many patients' }).click();
    const header = readFileSync(join(HERE, 'three_rows.csv'), 'utf8').split('\n')[0];
    for (const format of ['Reports (as saved from the results)', 'Table (CSV)']) {
      await page.getByLabel(format).check();
      await page.getByLabel('CSV file').setInputFiles({
        name: 'series.csv', mimeType: 'text/csv', buffer: Buffer.from(`${header}\r\n\r\n# none yet\r\n`),
      });
      await expectAlertAndNoDownload(page, () => page.getByRole('button', { name: 'Run' }).click(),
        /no patient rows/);
      assert.equal(await page.locator('#batch-result').isVisible(), false, format);
      assert.equal(await focusedId(page, 'batch-file'), 'batch-file');
    }
    await page.close();
  });

  test('the template CSV holds the header and one example row that the batch computes', async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Many patients' }).click();
    const template = await downloadBytes(page,
      () => page.getByRole('button', { name: 'Download a template CSV' }).click());
    assert.equal(template.name, 'dissociation-template.csv');
    assert.equal(template.bytes.toString('utf8'),
      'id,test,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y\r\nP1,rsdt,100,15,100,15,0.6,20,70,95\r\n');

    await page.getByLabel('CSV file').setInputFiles({ name: template.name, mimeType: 'text/csv', buffer: template.bytes });
    await page.getByLabel('Table (CSV)').check();
    await page.getByRole('button', { name: 'Run' }).click();
    await page.locator('#batch-result').waitFor();
    assert.match(await page.locator('#batch-summary').textContent(), /^Every row was computed/);
    const { bytes } = await downloadBytes(page, () => page.locator('#batch-download').click());
    // The first worked example, as in the three-row table.
    const expected = readFileSync(join(HERE, 'three_rows.expected.csv'), 'utf8').split('\r\n');
    assert.deepEqual(bytes.toString('utf8').split('\r\n'), [expected[0], expected[1], '']);
    await page.close();
  });

  test('a file that is not a CSV text gets a clear message', async () => {
    const page = await openPage(context, server.origin);
    await page.getByRole('button', { name: 'Many patients' }).click();
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('id,mean_x\r\n', 'utf16le')]);
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    const xlsx = Buffer.concat([Buffer.from([0x50, 0x4b, 0x03, 0x04]), Buffer.alloc(200, 7)]);
    const big = join(tempDir, 'big.csv');
    await writeFile(big, '');
    await truncate(big, 200 * 1024 * 1024); // sparse: 200 MB of NUL bytes
    const cases = [
      [{ name: 'series.csv', mimeType: 'text/csv', buffer: utf16 }, /UTF-16/],
      [{ name: 'scan.png', mimeType: 'image/png', buffer: png }, /image/],
      [{ name: 'series.xlsx', mimeType: 'application/octet-stream', buffer: xlsx }, /spreadsheet/],
      [big, /200 MB.*50 MB/],
    ];
    for (const [file, pattern] of cases) {
      await page.getByLabel('CSV file').setInputFiles(file);
      await page.getByRole('button', { name: 'Run' }).click();
      const dialog = page.getByRole('alertdialog');
      await dialog.waitFor();
      assert.match(await page.locator('#alert-message').textContent(), pattern);
      await page.getByRole('button', { name: 'OK' }).click();
      await dialog.waitFor({ state: 'hidden' });
      assert.equal(await focusedId(page, 'batch-file'), 'batch-file');
    }
    await page.close();
  });

  test('Cancel stops a long run; the page then computes again', async () => {
    const page = await openPage(context, server.origin);
    const rows = ['id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y'];
    for (let i = 0; i < 20000; i += 1) rows.push(`P${i},100,15,100,15,.6,20,${60 + (i % 30)},95`);
    await page.getByRole('button', { name: 'Many patients' }).click();
    await page.getByLabel('CSV file').setInputFiles({
      name: 'long.csv', mimeType: 'text/csv', buffer: Buffer.from(`${rows.join('\n')}\n`),
    });
    await page.getByRole('button', { name: 'Run' }).click();
    await page.locator('#busy').waitFor();
    // The progress with the time left at the rate so far.
    await page.locator('#busy-text').filter({ hasText: /rows per second, about \d+ (s|min)( \d+ s)? left$/ })
      .waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.locator('#busy').waitFor({ state: 'hidden' });
    assert.equal(await page.locator('#batch-result').isVisible(), false);
    await page.getByRole('button', { name: 'Worksheet' }).click();
    await computeFirstExample(page);
    assert.ok((await page.locator('#report').textContent()).includes(Z_LINE));
    await page.close();
  });

  test('the Bayesian estimates add their section to the report; the option is remembered', async () => {
    const page = await openPage(context, server.origin);
    const sheet = page.locator('#worksheet-form');
    const option = sheet.getByLabel('Bayesian estimates', { exact: true });
    const standard = sheet.getByLabel('Standard prior');
    assert.equal(await option.isChecked(), false);
    assert.equal(await standard.isDisabled(), true);
    // By keyboard: Space ticks the option, the arrows choose the prior.
    await option.focus();
    await page.keyboard.press('Space');
    assert.equal(await option.isChecked(), true);
    await sheet.getByLabel('Calibrated prior').focus();
    await page.keyboard.press('ArrowDown');
    assert.equal(await standard.isChecked(), true);
    await sheet.getByLabel('Calibrated prior').check();

    await fillWorksheet(page, FIRST_EXAMPLE);
    await page.getByRole('button', { name: 'Compute', exact: true }).click();
    // 1,000,000 iterations: a few seconds in the browser.
    await page.locator('#report').filter({ hasText: 'BAYESIAN ESTIMATES' }).waitFor({ timeout: 60000 });
    const report = await page.locator('#report').textContent();
    const classical = report.indexOf(Z_LINE);
    const section = report.indexOf(' BAYESIAN ESTIMATES (Monte Carlo: 1000000 iterations, seed 1, calibrated prior');
    assert.ok(classical >= 0 && section > classical, report);
    assert.ok(report.includes(' Bayesian test for a deficit on Task X:'), report);

    await page.reload();
    await page.waitForSelector('body.ready');
    assert.equal(await option.isChecked(), true);
    assert.equal(await sheet.getByLabel('Calibrated prior').isChecked(), true);
    await option.uncheck();
    await page.reload();
    await page.waitForSelector('body.ready');
    assert.equal(await option.isChecked(), false);
    await page.evaluate(() => localStorage.removeItem('veskarn.bayes'));
    await page.close();
  });

  test('at phone width (390 px) nothing leaves the screen and the chart scrolls at a readable size', async () => {
    // bypassCSP for the audit's script only.
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, locale: 'en-US', bypassCSP: true });
    phone.on('request', (request) => requests.push(request.url()));
    try {
      const page = await openPage(phone, server.origin);
      // The page never scrolls sideways, and every control shown lies within the screen.
      const sidewaysProblems = () => page.evaluate(() => {
        const problems = [];
        if (document.documentElement.scrollWidth > window.innerWidth) {
          problems.push(`page ${document.documentElement.scrollWidth} px wide`);
        }
        for (const control of document.querySelectorAll('button, input, textarea, pre')) {
          const box = control.getBoundingClientRect();
          if (box.width > 0 && (box.left < 0 || box.right > window.innerWidth)) {
            problems.push(`${control.id || control.textContent.trim()}: ${box.left}..${box.right}`);
          }
        }
        return problems;
      });
      assert.deepEqual(await sidewaysProblems(), [], 'worksheet');
      await computeFirstExample(page);
      await page.locator('#chart svg').waitFor();
      assert.deepEqual(await sidewaysProblems(), [], 'results');

      const chart = await page.locator('#chart svg').evaluate((svg) => ({
        drawn: svg.getBoundingClientRect().width,
        own: svg.viewBox.baseVal.width,
        boxWidth: svg.parentElement.clientWidth,
        boxScrolls: svg.parentElement.scrollWidth > svg.parentElement.clientWidth,
      }));
      assert.ok(chart.drawn >= 0.74 * chart.own, JSON.stringify(chart));
      assert.ok(chart.boxScrolls && chart.boxWidth <= 390, JSON.stringify(chart));
      // Its box takes the focus and scrolls by keyboard.
      const box = page.getByRole('group', { name: 'Chart of the latest Compute' });
      await box.focus();
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => document.querySelector('#chart svg').parentElement.scrollLeft > 0);
      assert.deepEqual(await axeViolations(page), [], 'results at phone width');

      await page.getByRole('button', { name: 'Many patients' }).click();
      assert.deepEqual(await sidewaysProblems(), [], 'many patients');
      assert.deepEqual(await axeViolations(page), [], 'many patients at phone width');
      await page.close();
    } finally {
      await phone.close();
    }
  });

  test('the accessibility audit finds no violation', async () => {
    const auditContext = await browser.newContext({ bypassCSP: true, locale: 'en-US' });
    auditContext.on('request', (request) => requests.push(request.url()));
    try {
      const page = await openPage(auditContext, server.origin);
      assert.deepEqual(await axeViolations(page), [], 'worksheet');
      const sheetBayes = page.locator('#worksheet-form').getByLabel('Bayesian estimates', { exact: true });
      await sheetBayes.check();
      assert.deepEqual(await axeViolations(page), [], 'worksheet, Bayesian estimates on');
      await sheetBayes.uncheck();

      await computeFirstExample(page);
      await page.locator('#chart svg').waitFor({ state: 'attached' });
      assert.deepEqual(await axeViolations(page), [], 'results and chart');

      await page.getByRole('button', { name: 'Back to the worksheet' }).click();
      await field(page, 3).fill('0');
      await page.getByRole('button', { name: 'Compute', exact: true }).click();
      await page.getByRole('alertdialog').waitFor();
      assert.deepEqual(await axeViolations(page), [], 'alert dialog');
      await page.keyboard.press('Escape');

      await page.getByRole('button', { name: 'Many patients' }).click();
      assert.deepEqual(await axeViolations(page), [], 'many patients');
      const batchBayes = page.locator('#batch-form').getByLabel('Bayesian estimates', { exact: true });
      await batchBayes.check();
      assert.deepEqual(await axeViolations(page), [], 'many patients, Bayesian estimates on');
      await batchBayes.uncheck();
      await page.close();
    } finally {
      await auditContext.close();
    }
  });

  test('no request leaves the page origin', () => {
    assert.ok(requests.length > 0);
    const elsewhere = requests.filter((url) => !url.startsWith(`${server.origin}/`) &&
      !url.startsWith('blob:') && !url.startsWith('data:'));
    assert.deepEqual(elsewhere, []);
    assert.ok(requests.some((url) => url.endsWith('.wasm')), 'the worker loaded the module');
  });
});
