// SPDX-License-Identifier: BSD-3-Clause
//
// Many patients for every analysis the core declares, in Debian's chromium,
// headless, as a user works it: the analysis chosen by its label, its
// template downloaded and run, its settings (captions, kinds, limits and
// defaults from the declaration) changed; the files the page gives are the
// native batch command's, byte for byte, with the same command-line
// settings. On the test site (the module with the tests' own analysis), that
// analysis's own option reaches its report. For any analysis the
// accessibility audit finds nothing, and at phone width nothing leaves the
// screen.
//
// Needs the native build (build/, or VESKARN_BUILD) and the sites
// (scripts/web.sh --build). Run: node --test web/tests/browser/

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import {
  HERE, REPO, SITE, axeViolations, downloadBytes, launchBrowser, openPage, siteDescription, startServer,
} from './harness.mjs';

const BUILD = resolve(process.env.VESKARN_BUILD || join(REPO, 'build'));
const BATCH = join(BUILD, 'batch', 'veskarn-batch');
const TEST_SITE = resolve(process.env.VESKARN_SITE_TEST || join(REPO, 'build-web', 'site-test'));

function native(args, input = '') {
  const run = spawnSync(BATCH, args, { input });
  // A command that stops before reading its input (a usage error) leaves it
  // unwritten (EPIPE): that is no failure to run it.
  assert.ok(run.error === undefined || run.error.code === 'EPIPE', `cannot run ${BATCH}: ${run.error}`);
  return run.stdout;
}

const withoutColon = (caption) => caption.trim().replace(/:$/, '');
const isFlag = (spec) => spec.kind === 'choice' && [...spec.choices].sort().join() === 'off,on';

// The control of a declared setting, by its label as the user reads it.
function settingControl(page, spec) {
  return page.locator('#batch-form').getByLabel(isFlag(spec) ? withoutColon(spec.caption) : spec.caption,
    { exact: true });
}

async function chooseAnalysis(page, title) {
  await page.getByRole('button', { name: 'Many patients' }).click();
  await page.getByLabel('Analysis for every row', { exact: true }).selectOption({ label: title });
}

// Runs the file's text as a table; the downloaded table's bytes.
async function runTable(page, name, text) {
  await page.getByLabel('CSV file').setInputFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(text) });
  await page.getByLabel('Table (CSV)').check();
  await page.getByRole('button', { name: 'Run' }).click();
  await page.locator('#batch-result').waitFor({ timeout: 120000 });
  const { bytes } = await downloadBytes(page, () => page.locator('#batch-download').click());
  return bytes;
}

describe('Many patients, for every analysis', { timeout: 600000 }, () => {
  let description;
  let server;
  let browser;
  let context;

  before(async () => {
    assert.ok(existsSync(BATCH), `no native batch command at ${BATCH}`);
    description = await siteDescription(SITE);
    server = await startServer(SITE);
    browser = await launchBrowser();
    context = await browser.newContext({ locale: 'en-US', acceptDownloads: true });
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  test("each analysis runs from its own template, as the batch command's --template and --analysis", async () => {
    assert.deepEqual(description.analyses.map((a) => a.name),
      ['dissociation', 'covariates', 'regression', 'profile', 'power']);
    const page = await openPage(context, server.origin);
    for (const analysis of description.analyses) {
      await chooseAnalysis(page, analysis.title);
      const template = await downloadBytes(page,
        () => page.getByRole('button', { name: 'Download a template CSV' }).click());
      assert.equal(template.name, `${analysis.name}-template.csv`);
      const expectedTemplate = native(['--template', analysis.name]);
      assert.ok(template.bytes.equals(expectedTemplate), `${analysis.name}:\n${template.bytes}\n${expectedTemplate}`);

      const table = await runTable(page, template.name, template.bytes);
      assert.match(await page.locator('#batch-summary').textContent(), /^Every row was computed/, analysis.name);
      const expected = native(['--analysis', analysis.name, '--format', 'csv'], template.bytes);
      assert.ok(table.equals(expected), `${analysis.name}:\n${table}\nexpected:\n${expected}`);
      // The header is the declaration's columns (those of no option), and the
      // example row is computed under its id.
      const [header, row] = table.toString('utf8').split('\r\n');
      const always = analysis.outputs.filter((output) => !output.option).map((output) => output.column);
      assert.deepEqual(header.split(','), ['id', ...always, description.warningsColumn.column],
        analysis.name);
      const cells = row.split(',');
      assert.equal(cells[0], 'P1');
      assert.ok(cells.slice(1).some((cell) => /\d/.test(cell)), `${analysis.name}: ${row}`);
    }
    await page.close();
  });

  test("each analysis's settings and columns are rendered from its declaration", async () => {
    const page = await openPage(context, server.origin);
    for (const analysis of description.analyses) {
      await chooseAnalysis(page, analysis.title);
      assert.equal(await page.locator('#batch-analysis-summary').textContent(), analysis.summary);
      const specs = [...analysis.options, ...analysis.inputs.filter((input) => input.default)];
      assert.equal(await page.locator('#batch-form [data-role]').count(), specs.length, analysis.name);
      for (const spec of specs) {
        const control = settingControl(page, spec);
        const where = `${analysis.name}, ${spec.name}`;
        const shape = await control.evaluate((element) => ({
          tag: element.localName, type: element.type, min: element.min, max: element.max,
          words: element.localName === 'select' ? [...element.options].map((option) => option.value) : [],
        }));
        if (isFlag(spec)) {
          assert.equal(shape.type, 'checkbox', where);
          assert.equal(await control.isChecked(), spec.default === 'on', where);
        } else if (spec.kind === 'choice') {
          assert.deepEqual([shape.tag, shape.words], ['select', spec.choices], where);
          assert.equal(await control.inputValue(), spec.default, where);
        } else if (spec.kind === 'whole-number') {
          assert.deepEqual([shape.type, Number(shape.min), Number(shape.max)],
            ['number', spec.minimum, spec.maximum], where);
          assert.equal(await control.inputValue(), spec.default, where);
        } else {
          assert.equal(shape.type, 'text', where);
          assert.equal(await control.inputValue(), spec.default, where);
        }
        const hint = await page.locator(`#${await control.getAttribute('aria-describedby')}`).textContent();
        assert.ok(hint.toLowerCase().startsWith(spec.meaning.toLowerCase()), `${where}: ${hint}`);
      }
      // The columns: the id, then each input of the file and each column of the table, with its meaning.
      await page.getByText('The columns of the file and of the table').click();
      const described = (caption) => page.locator('#batch-columns-tables table')
        .filter({ has: page.locator('caption', { hasText: caption }) }).locator('tr');
      const fileRows = await described('The columns of the file').allTextContents();
      assert.equal(fileRows.length, 1 + 1 + analysis.inputs.length, analysis.name);
      analysis.inputs.forEach((input, i) => {
        assert.ok(fileRows[i + 2].startsWith(input.name), fileRows[i + 2]);
        assert.ok(fileRows[i + 2].toLowerCase().includes(input.meaning.toLowerCase()), fileRows[i + 2]);
      });
      const tableRows = await described('The columns of the table').allTextContents();
      // The analysis's own columns, then the warnings, as the table holds them.
      const columns = [...analysis.outputs, description.warningsColumn];
      assert.equal(tableRows.length, 1 + 1 + columns.length, analysis.name);
      columns.forEach((output, i) => {
        assert.ok(tableRows[i + 2].startsWith(output.column), tableRows[i + 2]);
        assert.ok(tableRows[i + 2].toLowerCase().includes(output.meaning.toLowerCase()), tableRows[i + 2]);
      });
      await page.getByText('The columns of the file and of the table').click();
    }
    await page.close();
  });

  test("a changed setting gives the batch command's table with the same command-line setting", async () => {
    const threeRows = readFileSync(join(HERE, 'three_rows.csv'), 'utf8');
    const bayesRow = native(['--template', 'covariates']).toString('utf8').replace(',deficit,', ',deficit_bayes,');
    // [analysis, file, settings by label, the command's arguments]
    const cases = [
      ['dissociation', threeRows, { 'Difference test:': 'udt' }, ['--test', 'udt']],
      ['dissociation', threeRows, { 'Bayesian estimates': true, 'Prior:': 'standard', 'Iterations:': '2000', 'Seed:': '7' },
        ['--bayes', '--prior', 'standard', '--iterations', '2000', '--seed', '7']],
      ['covariates', bayesRow, { 'Iterations:': '1000', 'Seed:': '3' }, ['--iterations', '1000', '--seed', '3']],
    ];
    for (const [name, text, settings, args] of cases) {
      const page = await openPage(context, server.origin);
      const analysis = description.analyses.find((a) => a.name === name);
      await chooseAnalysis(page, analysis.title);
      for (const [label, value] of Object.entries(settings)) {
        const control = page.locator('#batch-form').getByLabel(label, { exact: true });
        if (value === true) await control.check();
        else if (await control.evaluate((element) => element.localName === 'select')) await control.selectOption(value);
        else await control.fill(value);
      }
      const table = await runTable(page, 'series.csv', text);
      const expected = native(['--analysis', name, '--format', 'csv', ...args], text);
      assert.ok(table.equals(expected), `${name} ${args.join(' ')}:\n${table}\nexpected:\n${expected}`);
      // The changed settings are remembered for the analysis.
      await page.reload();
      await page.waitForSelector('body.ready');
      await chooseAnalysis(page, analysis.title);
      for (const [label, value] of Object.entries(settings)) {
        const control = page.locator('#batch-form').getByLabel(label, { exact: true });
        if (value === true) assert.equal(await control.isChecked(), true, label);
        else assert.equal(await control.inputValue(), value, label);
      }
      await page.evaluate(() => localStorage.removeItem('veskarn.batchSettings'));
      await page.close();
    }
  });

  test('a setting out of its declared limits is refused with the core\'s message, and no outcome', async () => {
    const page = await openPage(context, server.origin);
    const analysis = description.analyses.find((a) => a.name === 'covariates');
    await chooseAnalysis(page, analysis.title);
    await page.locator('#batch-form').getByLabel('Iterations:', { exact: true }).fill('5');
    await page.getByLabel('CSV file').setInputFiles({
      name: 'series.csv', mimeType: 'text/csv', buffer: native(['--template', 'covariates']),
    });
    await page.getByRole('button', { name: 'Run' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await page.locator('#alert-message').textContent(), /Iterations.*from 20 to 10000000, not 5/);
    await page.getByRole('button', { name: 'OK' }).click();
    await dialog.waitFor({ state: 'hidden' });
    assert.equal(await page.locator('#batch-result').isVisible(), false);
    await page.evaluate(() => localStorage.removeItem('veskarn.batchSettings'));
    await page.close();
  });

  test('for any analysis the audit finds no violation, and at phone width nothing leaves the screen', async () => {
    for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }]) {
      // bypassCSP for the audit's script only.
      const audit = await browser.newContext({ bypassCSP: true, locale: 'en-US', viewport });
      try {
        const page = await openPage(audit, server.origin);
        for (const analysis of description.analyses) {
          const where = `${analysis.name} at ${viewport.width} px`;
          await chooseAnalysis(page, analysis.title);
          await page.getByText('The columns of the file and of the table').click();
          assert.deepEqual(await axeViolations(page), [], where);
          const outside = await page.evaluate(() => {
            const problems = [];
            if (document.documentElement.scrollWidth > window.innerWidth) {
              problems.push(`page ${document.documentElement.scrollWidth} px wide`);
            }
            for (const control of document.querySelectorAll('button, input, select, textarea')) {
              const box = control.getBoundingClientRect();
              if (box.width > 0 && (box.left < 0 || box.right > window.innerWidth)) {
                problems.push(`${control.id}: ${box.left}..${box.right}`);
              }
            }
            return problems;
          });
          assert.deepEqual(outside, [], where);
          await page.getByText('The columns of the file and of the table').click();
        }
        await page.close();
      } finally {
        await audit.close();
      }
    }
  });
});

describe("the tests' analysis under Many patients", { timeout: 300000 }, () => {
  let declaration;
  let server;
  let browser;

  before(async () => {
    assert.ok(existsSync(join(TEST_SITE, 'index.html')), `no built test site in ${TEST_SITE}`);
    declaration = (await siteDescription(TEST_SITE)).analyses.find((a) => a.name === 'sample-profile');
    server = await startServer(TEST_SITE);
    browser = await launchBrowser();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) await server.close();
  });

  // Its option is declared by the module's own tests (a number, "Shift:"):
  // the page has no word of it, so it reaches the report by its name alone.
  test('its own option, set by its label, reaches the report', async (t) => {
    const shift = declaration.options.find((option) => option.name === 'shift');
    if (!shift) {
      t.skip("the tests' analysis declares no option shift");
      return;
    }
    const context = await browser.newContext({ locale: 'en-US', acceptDownloads: true });
    try {
      const page = await openPage(context, server.origin);
      await chooseAnalysis(page, declaration.title);
      const control = page.locator('#batch-form').getByLabel('Shift:', { exact: true });
      assert.equal(await control.inputValue(), shift.default);
      await control.fill('2.5');
      const template = await downloadBytes(page,
        () => page.getByRole('button', { name: 'Download a template CSV' }).click());
      await page.getByLabel('CSV file').setInputFiles({ name: 'series.csv', mimeType: 'text/csv', buffer: template.bytes });
      await page.getByLabel('Reports (as saved from the results)').check();
      await page.getByRole('button', { name: 'Run' }).click();
      await page.locator('#batch-result').waitFor();
      const { name, bytes } = await downloadBytes(page, () => page.locator('#batch-download').click());
      assert.equal(name, 'reports.txt');
      assert.ok(bytes.toString('latin1').includes('Shift: 2.5'), bytes.toString('latin1'));
      await page.close();
    } finally {
      await context.close();
    }
  });
});
