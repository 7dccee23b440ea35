// SPDX-License-Identifier: BSD-3-Clause
//
// Timings of the web page in headless chromium (not a test):
//  - Compute of the first worked example, 20 runs: the median time from the
//    click on Compute to the report shown, and the median of the core's
//    compute alone, timed inside the worker's round trip;
//  - 1,000 CSV rows run in the worker: rows per second;
//  - Compute of the first worked example with the Bayesian estimates
//    (1,000,000 iterations, calibrated prior), 3 runs: the median worker
//    round trip.
//
// Run: node web/tests/browser/bench.mjs   (after building the site into build-web/site)

import { FIRST_EXAMPLE, launchBrowser, openPage, startServer } from './harness.mjs';

const RUNS = 20;
const ROWS = 1000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Varied realistic rows: the control sample of the first example, and the
// patient's two scores spread over the controls' range.
function csvRows(count) {
  const rows = ['id,mean_x,sd_x,mean_y,sd_y,r,n,case_x,case_y'];
  for (let i = 0; i < count; i += 1) {
    const n = 10 + (i % 40);
    const r = (0.2 + (i % 7) * 0.1).toFixed(1);
    rows.push(`P${i + 1},100,15,100,15,${r},${n},${55 + (i % 50)},${70 + ((i * 7) % 40)}`);
  }
  return `${rows.join('\n')}\n`;
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ locale: 'en-US' });
  const page = await openPage(context, server.origin);

  // Through the page: click to report.
  for (let i = 0; i < FIRST_EXAMPLE.length; i += 1) await page.locator(`#field-${i}`).fill(FIRST_EXAMPLE[i]);
  const pageTimes = [];
  for (let run = 0; run < RUNS; run += 1) {
    await page.evaluate(() => {
      document.getElementById('clear-results').click();
      document.getElementById('back').click();
    });
    const elapsed = await page.evaluate(() => new Promise((resolve) => {
      const report = document.getElementById('report');
      const start = performance.now();
      const observer = new MutationObserver(() => {
        if (report.textContent.includes('z score')) {
          observer.disconnect();
          resolve(performance.now() - start);
        }
      });
      observer.observe(report, { childList: true, characterData: true, subtree: true });
      document.getElementById('compute').click();
    }));
    pageTimes.push(elapsed);
  }

  // The worker alone: compute round trips, then the batch.
  const figures = await page.evaluate(async ([fields, runs, csv]) => {
    const worker = new Worker('worker.js', { type: 'module' });
    const info = await new Promise((resolve, reject) => {
      worker.onmessage = (event) => {
        if (event.data.type === 'ready') resolve(event.data.info);
        if (event.data.type === 'fatal') reject(new Error(event.data.message));
      };
    });
    // The worksheet's fields by name, in field order.
    const inputs = { test: 'rsdt' };
    info.worksheetFields.forEach((name, i) => { inputs[name] = fields[i]; });
    let nextId = 1;
    const ask = (message, transfer = []) => new Promise((resolve, reject) => {
      const id = nextId;
      nextId += 1;
      worker.onmessage = (event) => {
        if (event.data.id !== id) return;
        if (event.data.type === 'done') resolve(event.data.result);
        if (event.data.type === 'error') reject(new Error(event.data.message));
      };
      worker.postMessage({ id, ...message }, transfer);
    });
    const computeTimes = [];
    for (let run = 0; run < runs; run += 1) {
      const start = performance.now();
      const result = await ask({ op: 'run', request: { inputs, notes: [], decimal: '.' } });
      computeTimes.push(performance.now() - start);
      if (result.status !== 'ok') throw new Error(JSON.stringify(result));
    }
    const bytes = new TextEncoder().encode(csv).buffer;
    const start = performance.now();
    const batch = await ask({
      op: 'batch', bytes, options: { format: 'csv', numbers: 'printed', test: 'rsdt', notes: [] },
    }, [bytes]);
    const batchMs = performance.now() - start;
    const bayesTimes = [];
    for (let run = 0; run < 3; run += 1) {
      const bayesStart = performance.now();
      const result = await ask({
        op: 'run',
        request: { inputs, options: { bayes: 'on', prior: 'calibrated' }, notes: [], decimal: '.' },
      });
      bayesTimes.push(performance.now() - bayesStart);
      if (result.status !== 'ok' || !result.reportLines.some((line) => line.includes('BAYESIAN ESTIMATES'))) {
        throw new Error('no Bayesian section');
      }
    }
    worker.terminate();
    return { computeTimes, batchMs, bayesTimes, status: batch.status, errors: batch.errors };
  }, [FIRST_EXAMPLE, RUNS, csvRows(ROWS)]);

  if (figures.status !== 0) throw new Error(`batch status ${figures.status}: ${figures.errors}`);
  console.log(`Compute, first worked example (${RUNS} runs):`);
  console.log(`  click to report shown:   median ${median(pageTimes).toFixed(1)} ms`);
  console.log(`  worker round trip:       median ${median(figures.computeTimes).toFixed(1)} ms`);
  console.log(`Batch, ${ROWS} CSV rows in the worker (table, printed numbers):`);
  console.log(`  ${(figures.batchMs / 1000).toFixed(2)} s, ${(ROWS / (figures.batchMs / 1000)).toFixed(0)} rows per second`);
  console.log('Compute with the Bayesian estimates (1,000,000 iterations, calibrated prior, 3 runs):');
  console.log(`  worker round trip:       median ${(median(figures.bayesTimes) / 1000).toFixed(2)} s ` +
              `(${figures.bayesTimes.map((ms) => (ms / 1000).toFixed(2)).join(', ')})`);
} finally {
  await browser.close();
  await server.close();
}
