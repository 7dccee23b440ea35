// SPDX-License-Identifier: BSD-3-Clause
//
// Timings of the page's module under node (not a test): the median time of
// one Compute, over a number of runs, for a row of each kind whose speed the
// page's user feels: the two tests of the first worked example, a profile of
// six tests with base rates against a control sample, a covariates row, and
// the power analysis with a curve of 500 points. The module's build (what is
// built for size and what for speed) is judged by these.
//
// Run: node web/tests/module/bench.mjs   (after building the site into build-web/site)

import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const REPO = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..', '..');
const SITE = resolve(process.env.VESKARN_SITE || join(REPO, 'build-web', 'site'));

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const started = performance.now();
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });
const loading = performance.now() - started;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const worksheet = { test: 'rsdt' };
['100', '15', '100', '15', '.6', '20', '70', '95'].forEach((text, i) => {
  worksheet[core.description.worksheetFields[i]] = text;
});

const CASES = [
  ['two tests (first worked example)', 200, { inputs: worksheet }],
  ['profile, six tests, control sample, base rates', 10, {
    analysis: 'profile',
    inputs: {
      k: '6', n: '40', means: '100;100;100;100;100;100', sds: '15;15;15;15;15;15',
      corr: '1;0.58;0.49;0.41;0.36;0.52;0.58;1;0.55;0.44;0.38;0.47;0.49;0.55;1;0.61;0.43;0.5;'
        + '0.41;0.44;0.61;1;0.39;0.46;0.36;0.38;0.43;0.39;1;0.57;0.52;0.47;0.5;0.46;0.57;1',
      scores: '78;80;76;82;79;77', cutoff: '5',
    },
  }],
  ['covariates (deficit, two covariates)', 50, {
    analysis: 'covariates',
    inputs: {
      test: 'deficit', k: '1', m: '2', n: '62', means: '41.6;67.3;11.4', sds: '11.2;7.9;3.3',
      corr: '1;-0.31;0.46;-0.31;1;-0.24;0.46;-0.24;1', case_tasks: '19', case_covs: '74;8',
    },
  }],
  ['power, curve of 500 points', 10, {
    analysis: 'power',
    inputs: { test: 'deficit', alternative: 'less', alpha: '0.05', n: '10', delta: '-2', curve_max_n: '501' },
  }],
];

console.log(`module loaded in ${loading.toFixed(0)} ms`);
for (const [name, runs, request] of CASES) {
  const answer = core.run(request);
  if (answer.status !== 'ok') throw new Error(`${name}: ${JSON.stringify(answer)}`);
  const times = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    core.run(request);
    times.push(performance.now() - start);
  }
  console.log(`${name}: median ${median(times).toFixed(2)} ms over ${runs} runs`);
}
