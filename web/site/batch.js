// SPDX-License-Identifier: BSD-3-Clause
// Many patients: the CSV file chosen or dropped, the run's choices, its progress and outcome
// (the analysis and its settings: batch-analysis.js).

import { CancelledError } from './core-client.js';
import { announce, showAlert, showError } from './dialog.js';
import { runBusy } from './busy.js';
import {
  batchSettings, chosenBatchAnalysis, saveBatchSettings, showBatchAnalysis, templateCsv,
} from './batch-analysis.js';
import { $, download, state } from './page.js';
import { batchFileProblem, describeDuration, describeSize, latin1Bytes } from './text.js';
import { notesLines } from './worksheet.js';

const PROGRESS_REFRESH_MS = 100;

function chooseBatchFile(file) {
  state.batchFile = file || null;
  hideOutcome();
  $('batch-file-name').textContent = file ? `${file.name} (${describeSize(file.size)})` : '';
}

// A changed choice makes the last outcome stale.
function hideOutcome() {
  state.batchOutput = null;
  $('batch-result').hidden = true;
}

function batchChoice(name) {
  return document.querySelector(`input[name="${name}"]:checked`).value;
}

function updateNumbersChoice() {
  const table = batchChoice('format') === 'csv';
  for (const input of $('numbers-choice').querySelectorAll('input')) input.disabled = !table;
}

function formatCount(n) {
  return Math.round(n).toLocaleString(navigator.language);
}

// The request of the batch command's run: the analysis, the output's form,
// the notes and the settings by name.
function batchRequest() {
  const analysis = chosenBatchAnalysis();
  const options = batchSettings();
  const request = {
    analysis: analysis.name,
    format: batchChoice('format'),
    numbers: batchChoice('numbers'),
    notes: notesLines(),
    options,
  };
  // The rows' default test of the core's own analysis goes as the command's
  // --test too: a module that reads it only as that top-level key gets it,
  // and one that takes it among the settings reads both alike.
  if (analysis.name === state.info.defaultAnalysis && options.test !== undefined) request.test = options.test;
  return request;
}

async function runBatch(client) {
  if (state.busy || !state.info) return;
  const file = state.batchFile;
  if (!file) {
    showAlert('Choose a file', 'Choose a CSV file first, or drop one on the page.', $('batch-file'));
    return;
  }
  let bytes;
  try {
    const head = new Uint8Array(await file.slice(0, 4096).arrayBuffer());
    const problem = batchFileProblem(file.size, head);
    if (problem) {
      showAlert('This file cannot be used', problem, $('batch-file'));
      return;
    }
    bytes = await file.arrayBuffer();
  } catch (error) {
    showAlert('This file cannot be used', `The file could not be read (${error.message}).`, $('batch-file'));
    return;
  }

  const options = batchRequest();
  const started = performance.now();
  let shown = 0;
  const onProgress = (rows, total) => {
    const now = performance.now();
    if (now - shown < PROGRESS_REFRESH_MS && rows !== 0) return;
    shown = now;
    const progress = $('busy-progress');
    if (total > 0) {
      progress.max = total;
      progress.value = Math.min(rows, total);
    }
    const seconds = (now - started) / 1000;
    const rate = seconds > 0 ? rows / seconds : 0;
    let text = `${formatCount(rows)} of ${formatCount(total)} rows done, ${formatCount(rate)} rows per second`;
    // The rate of the rows so far, once there is one to go by.
    if (rows > 0 && rate > 0 && total > rows) text += `, about ${describeDuration((total - rows) / rate)} left`;
    $('busy-text').textContent = text;
  };

  let result;
  try {
    result = await runBusy('Reading the file…',
      () => client.request('batch', { bytes, options }, { transfer: [bytes], onProgress }),
      { immediate: true });
  } catch (error) {
    if (error instanceof CancelledError) {
      announce('The run was cancelled.');
      $('batch-run').focus();
    } else {
      showError(error.message, $('batch-run'));
    }
    return;
  }
  const seconds = (performance.now() - started) / 1000;
  showBatchResult(result, options, seconds);
}

function showBatchResult(result, options, seconds) {
  const errors = result.errors ? result.errors.split(/\r\n|\r|\n/).filter((line) => line !== '') : [];
  if (result.status === 2) {
    hideOutcome();
    showAlert('This file cannot be used', errors.join('\n') || 'The file could not be used.', $('batch-file'));
    return;
  }
  if (result.rowsDone + result.rowsFailed === 0) {
    // A header alone, or blank and comment lines: an empty file to download
    // would look like a run that went wrong.
    hideOutcome();
    showAlert('No patient rows', 'The file holds no patient rows, so there is nothing to compute: ' +
      'only a header row, blank lines or comment lines. Add one row per patient under the header ' +
      '(Download a template CSV shows one) and run again.', $('batch-file'));
    return;
  }
  const table = options.format === 'csv';
  state.batchOutput = table
    ? { bytes: new TextEncoder().encode(result.output), name: 'table.csv', type: 'text/csv' }
    : { bytes: latin1Bytes(result.output), name: 'reports.txt', type: 'text/plain' };
  const rate = seconds > 0 ? result.rowsDone / seconds : 0;
  const refused = result.rowsFailed;
  let summary = refused === 0
    ? 'Every row was computed'
    : `${formatCount(refused)} ${refused === 1 ? 'row was' : 'rows were'} refused; the others were computed`;
  summary += ` in ${seconds.toFixed(1)} s (${formatCount(rate)} rows per second).`;
  $('batch-summary').textContent = summary;
  $('batch-download').textContent = table ? 'Download the table (table.csv)' : 'Download the reports (reports.txt)';
  // Without a refused row the lines are the rows' warnings.
  $('batch-errors-title').textContent = refused > 0 ? 'Rows refused' : 'Warnings';
  $('batch-errors').setAttribute('aria-label', refused > 0 ? 'Rows refused' : 'Warnings');
  $('batch-errors').textContent = errors.join('\n');
  $('batch-errors-block').hidden = errors.length === 0;
  $('batch-result').hidden = false;
  $('batch-summary-title').focus();
}

export function wireBatch(client) {
  $('batch-file').addEventListener('change', (event) => chooseBatchFile(event.target.files[0]));

  const dropZone = $('drop-zone');
  dropZone.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dragging');
  });
  dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dragging'));
  dropZone.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (!file) return;
    try {
      $('batch-file').files = event.dataTransfer.files;
    } catch {
      // The file is kept below all the same.
    }
    chooseBatchFile(file);
  });
  // A file dropped beside the zone is not opened by the browser in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  for (const input of document.querySelectorAll('input[name="format"]')) {
    input.addEventListener('change', updateNumbersChoice);
  }
  updateNumbersChoice();
  // Any changed choice or setting makes the last outcome stale; a changed
  // setting is remembered.
  $('batch-form').addEventListener('change', (event) => {
    if (event.target.id === 'batch-file') return;
    hideOutcome();
    if (event.target.dataset.role) saveBatchSettings();
  });
  $('batch-analysis').addEventListener('change', () => {
    hideOutcome();
    showBatchAnalysis();
  });

  $('batch-form').addEventListener('submit', (event) => {
    event.preventDefault();
    runBatch(client);
  });

  $('batch-template').addEventListener('click', () => {
    if (!state.info) return;
    const analysis = chosenBatchAnalysis();
    download(new TextEncoder().encode(templateCsv(analysis)), `${analysis.name}-template.csv`, 'text/csv');
  });

  $('batch-download').addEventListener('click', () => {
    const output = state.batchOutput;
    if (output) download(output.bytes, output.name, output.type);
  });
}
