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

// ---------------------------------------------------------------- the worker

const client = new CoreClient({
  onReady: (info) => {
    if (state.info) return; // a worker started again after Cancel
    state.info = info;
    buildFields();
    buildBatchAnalyses();
    buildAnalyses();
  },
  onFatal: (message) => {
    if (state.info) return;
    const banner = $('load-status');
    banner.classList.add('error');
    banner.textContent = `The calculation module could not be loaded (${message}). Reload the page to try again.`;
  },
});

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
