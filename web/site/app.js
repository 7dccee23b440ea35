// SPDX-License-Identifier: BSD-3-Clause
//
// The page: the worksheet, the results and the batch run wired to the core,
// which runs in a worker (core-client.js). The page shows what the core
// returns; the checks, messages, report and chart all come from the core.

import { CancelledError, CoreClient } from './core-client.js';
import {
  batchFileProblem, crlfText, decimalSeparator, describeSize, latin1Bytes,
} from './text.js';

const STORAGE_KEY = 'veskarn.controlSample';
const RESTORED_FIELDS = 6; // the control sample: the fields before the patient's scores
const NOTES_MAX_LENGTH = 250; // a line break counts as two
const BUSY_DELAY_MS = 500;
const PROGRESS_REFRESH_MS = 100;

const $ = (id) => document.getElementById(id);

const state = {
  info: null, // what the core tells about its fields
  fields: [], // the eight <input> elements
  lastGood: [], // each field's last text that passed the key filter
  reportLines: [],
  chartSvg: null,
  busy: false,
  batchFile: null,
  batchOutput: null, // { bytes, name, type }
};

const decimal = decimalSeparator(navigator.language);

// ---------------------------------------------------------------- the worker

const client = new CoreClient({
  onReady: (info) => {
    if (state.info) return; // a worker started again after Cancel
    state.info = info;
    buildFields(info);
  },
  onFatal: (message) => {
    if (state.info) return;
    const banner = $('load-status');
    banner.classList.add('error');
    banner.textContent = `The calculation module could not be loaded (${message}). Reload the page to try again.`;
  },
});

// ------------------------------------------------------------------ the views

function showView(name, { focus = true } = {}) {
  for (const view of ['worksheet', 'results', 'batch']) {
    $(`view-${view}`).hidden = view !== name;
  }
  for (const button of document.querySelectorAll('.view-button')) {
    if (button.dataset.view === name) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  if (focus) $(`${name}-title`).focus();
}

for (const button of document.querySelectorAll('.view-button')) {
  button.addEventListener('click', () => showView(button.dataset.view));
}

// ------------------------------------------------------------ the alert dialog

let alertReturnFocus = null;

// Shows a message in the alert dialog; the focus goes back to returnTo when it
// closes. Line breaks in the message ("\r", "\n" or both) are shown as such.
function showAlert(title, message, returnTo) {
  const dialog = $('alert');
  $('alert-title').textContent = title;
  $('alert-message').textContent = message.split(/\r\n|\r|\n/).join('\n');
  alertReturnFocus = returnTo || null;
  if (!dialog.open) dialog.showModal();
  $('alert-ok').focus();
}

$('alert').addEventListener('close', () => {
  const target = alertReturnFocus;
  alertReturnFocus = null;
  if (target && !target.disabled) {
    target.focus();
    if (target.select && state.fields.includes(target)) target.select();
  }
});

// The program's error box: the message with a full stop when it has none.
function showError(message, returnTo) {
  const text = /[.!?]\s*$/.test(message) ? message : `${message}.`;
  showAlert('Error', text, returnTo);
}

function announce(text) {
  $('announce').textContent = '';
  // A new text node, so that the same text twice is announced twice.
  requestAnimationFrame(() => { $('announce').textContent = text; });
}

// --------------------------------------------------------------- busy and Cancel

let busyTimer = 0;

// Runs task() (a promise) with the busy bar: shown at once for a batch, after
// half a second for a Compute. Cancel terminates the worker.
async function runBusy(label, task, { immediate = false } = {}) {
  state.busy = true;
  $('compute').disabled = true;
  $('batch-run').disabled = true;
  $('busy-text').textContent = label;
  const progress = $('busy-progress');
  progress.removeAttribute('value');
  const show = () => { $('busy').hidden = false; };
  if (immediate) show();
  else busyTimer = setTimeout(show, BUSY_DELAY_MS);
  try {
    return await task();
  } finally {
    clearTimeout(busyTimer);
    const hadFocus = $('busy').contains(document.activeElement);
    $('busy').hidden = true;
    state.busy = false;
    $('compute').disabled = false;
    $('batch-run').disabled = false;
    if (hadFocus) $('main').querySelector('.view:not([hidden]) h1').focus();
  }
}

$('busy-cancel').addEventListener('click', () => client.cancel());
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && state.busy && !$('alert').open && !$('busy').hidden) {
    event.preventDefault();
    client.cancel();
  }
});

// ------------------------------------------------------------- the worksheet

function buildFields(info) {
  const groups = [$('control-fields'), $('patient-fields')];
  info.fieldCaptions.forEach((caption, index) => {
    const row = document.createElement('div');
    row.className = 'field';
    const label = document.createElement('label');
    label.htmlFor = `field-${index}`;
    label.textContent = caption;
    const input = document.createElement('input');
    input.type = 'text';
    input.id = `field-${index}`;
    input.name = info.fieldColumns[index];
    input.inputMode = 'decimal';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.dataset.index = String(index);
    input.addEventListener('beforeinput', filterKey);
    input.addEventListener('input', limitField);
    row.append(label, input);
    groups[index < RESTORED_FIELDS ? 0 : 1].append(row);
    state.fields.push(input);
    state.lastGood.push('');
  });
  $('batch-columns').textContent = info.fieldColumns.join(', ');

  restoreControlSample();
  $('load-status').hidden = true;
  document.body.classList.add('ready');
  // As the worksheet opens: the patient's first score when a control sample
  // was restored, else the first field.
  const first = state.fields[0].value !== '' ? state.fields[RESTORED_FIELDS] : state.fields[0];
  if ($('view-worksheet').hidden === false) first.focus();
}

// What a field lets through, as the worksheet's key filter does: anything
// else is refused with the core's message and the field keeps its text.
function filterKey(event) {
  if (!event.inputType.startsWith('insert')) return;
  const text = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
  if (!text) return;
  for (const ch of text) {
    if (!state.info.numericChars.includes(ch)) {
      event.preventDefault();
      showAlert('Check the entry', state.info.messages.numericOnly, event.target);
      return;
    }
  }
}

function limitField(event) {
  const input = event.target;
  const index = Number(input.dataset.index);
  // Text that came past the key filter (an input method, autofill) is
  // checked here the same way.
  for (const ch of input.value) {
    if (!state.info.numericChars.includes(ch)) {
      input.value = state.lastGood[index];
      showAlert('Check the entry', state.info.messages.numericOnly, input);
      return;
    }
  }
  if (input.value.length > state.info.maxInputLength) {
    input.value = input.value.slice(0, state.info.maxInputLength);
    state.lastGood[index] = input.value;
    showAlert('Check the entry', state.info.messages.maxLength, input);
    return;
  }
  state.lastGood[index] = input.value;
}

// The notes: at most 250 characters, a line break counting as two; what goes
// beyond is cut from what was just typed, just before the cursor.
$('notes').addEventListener('input', (event) => {
  const notes = event.target;
  const length = (text) => text.length + (text.match(/\n/g) || []).length;
  let excess = length(notes.value) - NOTES_MAX_LENGTH;
  if (excess <= 0) return;
  let end = notes.selectionStart;
  let start = end;
  while (excess > 0 && start > 0) {
    excess -= notes.value[start - 1] === '\n' ? 2 : 1;
    start -= 1;
  }
  notes.value = notes.value.slice(0, start) + notes.value.slice(end);
  end = start;
  notes.setSelectionRange(end, end);
});

function notesLines() {
  const lines = $('notes').value.split(/\r\n|\r|\n/);
  if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function chosenTest() {
  return document.querySelector('input[name="test"]:checked').value;
}

// The control sample, the first six field texts, is all the page stores.
function saveControlSample(texts) {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(texts.slice(0, RESTORED_FIELDS)));
  } catch {
    // Storage may be off (private browsing): the page works without it.
  }
}

function restoreControlSample() {
  let texts = null;
  try {
    texts = JSON.parse(localStorage.getItem(STORAGE_KEY));
  } catch {
    texts = null;
  }
  if (!Array.isArray(texts)) return;
  texts.slice(0, RESTORED_FIELDS).forEach((text, index) => {
    if (typeof text !== 'string') return;
    state.fields[index].value = text;
    state.lastGood[index] = text;
  });
}

function forgetControlSample() {
  try {
    localStorage.removeItem(STORAGE_KEY);
  } catch {
    // Nothing was stored.
  }
}

$('worksheet-form').addEventListener('submit', (event) => {
  event.preventDefault();
  compute();
});

$('clear-data').addEventListener('click', () => {
  state.fields.forEach((field, index) => {
    field.value = '';
    state.lastGood[index] = '';
  });
  $('notes').value = '';
  forgetControlSample();
  if (state.fields.length > 0) state.fields[0].focus();
  announce('The worksheet is empty and the control sample is forgotten.');
});

async function compute() {
  if (state.busy || !state.info) return;
  const fields = state.fields.map((field) => field.value);
  const request = {
    fields,
    test: chosenTest(),
    notes: notesLines(),
    separatorFirst: state.reportLines.length > 0,
    decimal,
  };
  let result;
  try {
    result = await runBusy('Computing…', () => client.request('compute', { request }));
  } catch (error) {
    if (error instanceof CancelledError) {
      announce('Compute cancelled.');
      $('compute').focus();
    } else {
      showError(error.message, $('compute'));
    }
    return;
  }
  if (!result.ok && result.field >= 0) {
    showAlert('Check the entry', result.message, state.fields[result.field]);
    return;
  }
  // Every field passed its check: the control sample is kept, as the
  // desktop keeps it before the statistics run.
  saveControlSample(fields);
  if (!result.ok) {
    showError(result.message, $('compute'));
    return;
  }
  appendReport(result.reportLines);
  setChart(result.chartSvg);
  showView('results', { focus: false });
  $('results-title').focus();
  announce('The report has been added to the results.');
}

// --------------------------------------------------------------- the results

function renderReport() {
  $('report').textContent = state.reportLines.length ? `${state.reportLines.join('\n')}\n` : '';
  $('report-empty').hidden = state.reportLines.length > 0;
}

function appendReport(lines) {
  state.reportLines.push(...lines);
  const report = $('report');
  report.append(document.createTextNode(lines.map((line) => `${line}\n`).join('')));
  $('report-empty').hidden = state.reportLines.length > 0;
  report.scrollTop = report.scrollHeight;
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

$('save-output').addEventListener('click', () => {
  download(latin1Bytes(crlfText(state.reportLines)), 'results.txt', 'text/plain');
});

$('clear-results').addEventListener('click', () => {
  state.reportLines = [];
  renderReport();
  announce('The results are empty.');
});

$('print').addEventListener('click', () => window.print());

$('back').addEventListener('click', () => {
  showView('worksheet', { focus: false });
  const first = state.fields[RESTORED_FIELDS] || $('worksheet-title');
  first.focus();
  if (first.select) first.select();
});

// The chart as inline SVG. The page's policy allows no inline style, so the
// style attributes of the core's SVG are renamed before it is parsed and set
// through each element's style object (which the policy allows) once placed.
const STYLE_HOLDER = 'data-chart-style';

function setChart(svgText) {
  state.chartSvg = svgText;
  const figure = $('chart');
  figure.replaceChildren();
  const renamed = svgText.replace(/<[^<>!?]*>/g,
    (tag) => tag.replace(/(\s)style(\s*=)/g, `$1${STYLE_HOLDER}$2`));
  const parsed = new DOMParser().parseFromString(renamed, 'image/svg+xml');
  const root = parsed.documentElement;
  if (!root || root.localName !== 'svg' || parsed.querySelector('parsererror')) {
    const note = document.createElement('p');
    note.textContent = 'The chart could not be shown; Download SVG saves it as the core drew it.';
    figure.append(note);
  } else {
    for (const node of root.querySelectorAll('script, foreignObject')) node.remove();
    if (!root.hasAttribute('viewBox')) {
      const width = parseFloat(root.getAttribute('width'));
      const height = parseFloat(root.getAttribute('height'));
      if (width > 0 && height > 0) root.setAttribute('viewBox', `0 0 ${width} ${height}`);
    }
    const svg = document.importNode(root, true);
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-labelledby', 'chart-caption');
    svg.classList.add('chart-svg');
    for (const element of [svg, ...svg.querySelectorAll(`[${STYLE_HOLDER}]`)]) {
      if (!element.hasAttribute(STYLE_HOLDER)) continue;
      element.style.cssText = element.getAttribute(STYLE_HOLDER);
      element.removeAttribute(STYLE_HOLDER);
    }
    figure.append(svg);
  }
  const caption = document.createElement('figcaption');
  caption.id = 'chart-caption';
  caption.textContent = 'Where the patient stands on each test against the controls, the pair of ' +
    "scores against the controls' 50% and 95% ellipses, and the difference test's verdict.";
  figure.append(caption);
  $('chart-section').hidden = false;
}

$('download-svg').addEventListener('click', () => {
  if (state.chartSvg) download(new TextEncoder().encode(state.chartSvg), 'chart.svg', 'image/svg+xml');
});

$('download-png').addEventListener('click', async () => {
  if (!state.chartSvg) return;
  const url = URL.createObjectURL(new Blob([state.chartSvg], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    const svg = $('chart').querySelector('svg');
    const box = svg && svg.viewBox && svg.viewBox.baseVal;
    const width = image.naturalWidth || (box && box.width) || 800;
    const height = image.naturalHeight || (box && box.height) || 600;
    const scale = 2;
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const context = canvas.getContext('2d');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise((resolve) => { canvas.toBlob(resolve, 'image/png'); });
    if (!blob) throw new Error('The browser could not draw the chart as PNG');
    download(blob, 'chart.png', 'image/png');
  } catch (error) {
    showError(error.message || String(error), $('download-png'));
  } finally {
    URL.revokeObjectURL(url);
  }
});

// ------------------------------------------------------------ many patients

function chooseBatchFile(file) {
  state.batchFile = file || null;
  state.batchOutput = null;
  $('batch-result').hidden = true;
  $('batch-file-name').textContent = file ? `${file.name} (${describeSize(file.size)})` : '';
}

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

function batchChoice(name) {
  return document.querySelector(`input[name="${name}"]:checked`).value;
}

function updateNumbersChoice() {
  const table = batchChoice('format') === 'csv';
  for (const input of $('numbers-choice').querySelectorAll('input')) input.disabled = !table;
}
for (const input of document.querySelectorAll('input[name="format"]')) {
  input.addEventListener('change', updateNumbersChoice);
}
updateNumbersChoice();
// A changed choice makes the last outcome stale.
for (const input of $('batch-form').querySelectorAll('input[type="radio"]')) {
  input.addEventListener('change', () => {
    state.batchOutput = null;
    $('batch-result').hidden = true;
  });
}

$('batch-form').addEventListener('submit', (event) => {
  event.preventDefault();
  runBatch();
});

function formatCount(n) {
  return Math.round(n).toLocaleString(navigator.language);
}

async function runBatch() {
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

  const options = {
    format: batchChoice('format'),
    numbers: batchChoice('numbers'),
    test: batchChoice('batch-test'),
    notes: notesLines(),
  };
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
    $('busy-text').textContent = `${formatCount(rows)} of ${formatCount(total)} rows done, ` +
      `${formatCount(rate)} rows per second`;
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
    state.batchOutput = null;
    $('batch-result').hidden = true;
    showAlert('This file cannot be used', errors.join('\n') || 'The file could not be used.', $('batch-file'));
    return;
  }
  const table = options.format === 'csv';
  state.batchOutput = table
    ? { bytes: new TextEncoder().encode(result.output), name: 'table.csv', type: 'text/csv' }
    : { bytes: latin1Bytes(result.output), name: 'reports.txt', type: 'text/plain' };
  const rate = seconds > 0 ? Math.max(0, result.total - errors.length) / seconds : 0;
  let summary = errors.length === 0
    ? 'Every row was computed'
    : `${formatCount(errors.length)} ${errors.length === 1 ? 'row was' : 'rows were'} refused; the others were computed`;
  summary += ` in ${seconds.toFixed(1)} s (${formatCount(rate)} rows per second).`;
  $('batch-summary').textContent = summary;
  $('batch-download').textContent = table ? 'Download the table (table.csv)' : 'Download the reports (reports.txt)';
  $('batch-errors').textContent = errors.join('\n');
  $('batch-errors-block').hidden = errors.length === 0;
  $('batch-result').hidden = false;
  $('batch-summary-title').focus();
}

$('batch-download').addEventListener('click', () => {
  const output = state.batchOutput;
  if (output) download(output.bytes, output.name, output.type);
});

renderReport();
