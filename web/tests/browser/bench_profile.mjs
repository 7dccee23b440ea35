// SPDX-License-Identifier: BSD-3-Clause
//
// Timings of the profile analysis on the page in headless chromium (not a
// test): the median time from the click on Compute to the report shown, over
// 10 runs, for six tests with base rates (integrated exactly) against norms
// and against a control sample, and for ten tests against a control sample
// without them.
//
// Run: node web/tests/browser/bench_profile.mjs   (after building the site into build-web/site)

import { launchBrowser, openAnalysis, openPage, startServer } from './harness.mjs';

const RUNS = 10;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function matrix(k, entry) {
  const rows = [];
  for (let i = 0; i < k; i += 1) for (let j = 0; j < k; j += 1) rows.push(i === j ? '1' : entry(i, j));
  return rows.join(';');
}

const SIX_TESTS = {
  'Number of tests:': '6', 'Size of the control sample:': '', 'Means:': '100;100;100;100;100;100',
  'Standard deviations:': '15;15;15;15;15;15',
  'Correlations between the tests:': '1;0.58;0.49;0.41;0.36;0.52;0.58;1;0.55;0.44;0.38;0.47;0.49;0.55;1;0.61;0.43;0.5;'
    + '0.41;0.44;0.61;1;0.39;0.46;0.36;0.38;0.43;0.39;1;0.57;0.52;0.47;0.5;0.46;0.57;1',
  "The patient's scores:": '78;80;76;82;79;77', 'Cutoff percentile for an abnormally low score:': '5',
};

const CASES = {
  'six tests, norms, base rates': SIX_TESTS,
  'six tests, control sample, base rates': { ...SIX_TESTS, 'Size of the control sample:': '40' },
  'ten tests, control sample': {
    'Number of tests:': '10', 'Size of the control sample:': '120', 'Means:': Array(10).fill('100').join(';'),
    'Standard deviations:': Array(10).fill('15').join(';'),
    'Correlations between the tests:': matrix(10, (i, j) => (0.35 + 0.3 / (1 + Math.abs(i - j))).toFixed(4)),
    "The patient's scores:": '101;97;104;52;99;95;88;120;79;91', 'Cutoff percentile for an abnormally low score:': '',
  },
};

const server = await startServer();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ locale: 'en-US' });
  const page = await openPage(context, server.origin);
  await openAnalysis(page, "A patient's profile over several tests");
  for (const [name, fields] of Object.entries(CASES)) {
    await page.getByRole('button', { name: 'Analyses', exact: true }).click();
    for (const [label, value] of Object.entries(fields)) await page.getByLabel(label, { exact: true }).fill(value);
    const times = [];
    for (let run = 0; run < RUNS; run += 1) {
      await page.evaluate(() => document.getElementById('clear-results').click());
      await page.getByRole('button', { name: 'Analyses', exact: true }).click();
      times.push(await page.evaluate(() => new Promise((resolve) => {
        const report = document.getElementById('report');
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (report.textContent.includes('OUTPUTS')) {
            observer.disconnect();
            resolve(performance.now() - start);
          }
        });
        observer.observe(report, { childList: true, characterData: true, subtree: true });
        document.getElementById('analysis-compute').click();
      })));
    }
    console.log(`${name}: median ${median(times).toFixed(1)} ms from Compute to the report (${RUNS} runs)`);
  }
} finally {
  await browser.close();
  await server.close();
}
