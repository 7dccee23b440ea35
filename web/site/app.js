// SPDX-License-Identifier: BSD-3-Clause
//
// The page: the worksheet, the results and the batch run wired to the core,
// which runs in a worker (core-client.js). The page shows what the core
// returns; the checks, messages, report and chart all come from the core.
// The page's jobs have their modules (page.js, dialog.js, busy.js,
// worksheet.js, analyses.js, results.js, batch.js, batch-analysis.js); this
// one starts the worker and wires them.

import { CoreClient } from './core-client.js';
import { buildAnalyses, wireAnalyses } from './analyses.js';
import { buildBatchAnalyses } from './batch-analysis.js';
import { wireBatch } from './batch.js';
import { wireBusy } from './busy.js';
import { wireDialog } from './dialog.js';
import { $, showView, state } from './page.js';
import { renderReport, wireResults } from './results.js';
import { buildFields, wireWorksheet } from './worksheet.js';

// The page's code runs: the plain start-up check (start-check.js) leaves the
// rest to it.
document.documentElement.setAttribute('data-started', '');

// ---------------------------------------------------------------- the worker

// The forms are built from the core's declarations: as the worker's module
// answers, or at once where the page carries them (the single-file edition,
// written from the same module), so that its worksheet is there as it opens
// while the module starts behind it.
function buildForms(info) {
  if (state.info) return; // a worker started again after Cancel
  state.info = info;
  buildFields();
  buildBatchAnalyses();
  buildAnalyses();
}

let moduleStarted = false;
const client = new CoreClient({
  onReady: (info) => {
    moduleStarted = true;
    document.documentElement.setAttribute('data-module-ready', '');
    buildForms(info);
    $('load-status').hidden = true;
  },
  onFatal: (message) => {
    if (moduleStarted) return;
    document.documentElement.setAttribute('data-failed', '');
    const banner = $('load-status');
    banner.classList.add('error');
    banner.textContent = `The calculation module could not be loaded (${message}). Reload the page to try again; `
      + 'if this stays, open the page in a current Chrome, Edge, Firefox or Safari.';
    banner.hidden = false;
  },
});
const carried = $('core-description');
if (carried) buildForms(JSON.parse(carried.textContent));

// ------------------------------------------------------------- offline use

// A served site keeps its files in the browser (sw.js), so that after one
// visit it opens and computes with no network; a new version served installs
// itself and is used from the next reload on. The single-file edition, opened
// from disk, needs none of this.
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !$('worker-source')) {
  const hadVersion = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!hadVersion) return;
    const banner = $('update-status');
    banner.textContent = 'A new version of the page is installed: reload the page to use it.';
    banner.hidden = false;
  });
  navigator.serviceWorker.register('sw.js').catch(() => {
    // No offline copy (a private window may refuse it): the page works as before.
  });
}

// ------------------------------------------------------------------ the views

for (const button of document.querySelectorAll('.view-button')) {
  button.addEventListener('click', () => showView(button.dataset.view));
}

wireDialog();
wireBusy(client);
wireWorksheet(client);
wireAnalyses(client);
wireResults();
wireBatch(client);

renderReport();
