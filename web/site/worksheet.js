// SPDX-License-Identifier: BSD-3-Clause
// The worksheet: its fields and their key filter, the notes, the stored control sample, Compute.

import { CancelledError } from './core-client.js';
import { announce, showAlert, showError, showWarnings } from './dialog.js';
import { computeProgress, runBusy } from './busy.js';
import {
  $, RESTORED_FIELDS, declarationOf, nameChoices, showView, state, worksheetFields, worksheetSetting,
} from './page.js';
import { appendReport, setChart, setWayBack, showReportStart } from './results.js';
import { decimalSeparator } from './text.js';

const STORAGE_KEY = 'veskarn.controlSample';
const BAYES_KEY = 'veskarn.bayes'; // { on, prior }, once the user has changed them

const decimal = decimalSeparator(navigator.language);

// The characters a field lets through: the worksheet's, and the decimal comma
// where the browser's language writes one (the core reads it as the point).
function isFieldChar(ch) {
  return state.info.numericChars.includes(ch) || (decimal === ',' && ch === ',');
}

export function buildFields() {
  const groups = [$('control-fields'), $('patient-fields')];
  const specs = worksheetFields();
  specs.forEach(({ caption, name }, index) => {
    const row = document.createElement('div');
    row.className = 'field';
    const label = document.createElement('label');
    label.htmlFor = `field-${index}`;
    label.textContent = caption;
    const input = document.createElement('input');
    input.type = 'text';
    input.id = `field-${index}`;
    input.name = name;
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
  $('batch-columns').textContent = specs.map((spec) => spec.name).join(', ');
  // The tests' and priors' words, and the notes' limit, are the core's.
  nameChoices([...document.querySelectorAll('input[name="test"]')], worksheetSetting('test'));
  nameChoices([...document.querySelectorAll('input[name="bayes-prior"]')], worksheetSetting('prior'));
  $('notes-limit').textContent = String(state.info.notesMaxLength);
  // The Bayesian estimates' defaults, in the hints, as the core declares them.
  for (const span of document.querySelectorAll('[data-default-of]')) {
    const { default: value } = worksheetSetting(span.dataset.defaultOf);
    span.textContent = /^\d+$/.test(value) ? Number(value).toLocaleString('en-US') : value;
  }

  restoreBayesChoice();
  restoreControlSample();
  $('load-status').hidden = true;
  document.body.classList.add('ready');
  // As the worksheet opens: the patient's first score when a control sample
  // was restored, else the first field.
  const first = state.fields[0].value !== '' ? state.fields[RESTORED_FIELDS] : state.fields[0];
  if ($('view-worksheet').hidden === false) first.focus();
}

// What a field lets through, as the worksheet's key filter does (with the
// decimal comma): anything else is refused with the core's message and the
// field keeps its text.
function filterKey(event) {
  if (!event.inputType.startsWith('insert')) return;
  const text = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
  if (!text) return;
  for (const ch of text) {
    if (!isFieldChar(ch)) {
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
    if (!isFieldChar(ch)) {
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

export function notesLines() {
  const lines = $('notes').value.split(/\r\n|\r|\n/);
  if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

function chosenTest() {
  return document.querySelector('input[name="test"]:checked').value;
}

// The Bayesian estimates' option: on or off, and the prior. The core's
// defaults give the iterations and the seed.
function chosenBayes() {
  return {
    on: $('bayes-on').checked,
    prior: document.querySelector('input[name="bayes-prior"]:checked').value,
  };
}

// The priors apply only with the estimates on.
function showBayesChoice() {
  const on = $('bayes-on').checked;
  for (const radio of document.querySelectorAll('input[name="bayes-prior"]')) radio.disabled = !on;
}

// The option is remembered in this browser as the desktop keeps it with the
// program's settings: stored when changed, kept by Clear Data.
function saveBayesChoice() {
  try {
    localStorage.setItem(BAYES_KEY, JSON.stringify(chosenBayes()));
  } catch {
    // Storage may be off: the option lasts until the page is closed.
  }
}

function restoreBayesChoice() {
  let stored = null;
  try {
    stored = JSON.parse(localStorage.getItem(BAYES_KEY));
  } catch {
    stored = null;
  }
  if (stored && typeof stored === 'object') {
    $('bayes-on').checked = stored.on === true;
    const prior = worksheetSetting('prior');
    const word = prior.choices.includes(stored.prior) ? stored.prior : prior.default;
    for (const radio of document.querySelectorAll('input[name="bayes-prior"]')) radio.checked = radio.value === word;
  }
  showBayesChoice();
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

async function compute(client) {
  if (state.busy || !state.info) return;
  const fields = state.fields.map((field) => field.value);
  const bayes = chosenBayes();
  const inputs = { test: chosenTest() };
  state.fields.forEach((field) => { inputs[field.name] = field.value; });
  const request = {
    analysis: state.info.defaultAnalysis,
    inputs,
    options: { bayes: bayes.on ? 'on' : 'off', prior: bayes.prior },
    notes: notesLines(),
    afterReport: state.reportLines.length > 0,
    decimal,
  };
  // The estimates take seconds: the busy bar shows how far their draws have
  // come, with Cancel.
  const label = bayes.on ? 'Computing the Bayesian estimates…' : 'Computing…';
  let result;
  try {
    result = await runBusy(label, () => client.request('run', { request }, computeProgress));
  } catch (error) {
    if (error instanceof CancelledError) {
      announce('Compute cancelled.');
      $('compute').focus();
    } else {
      showError(error.message, $('compute'));
    }
    return;
  }
  // A field's refusal focuses the field of the refused input.
  const refusedField = result.status === 'refused'
    ? state.fields.find((field) => field.name === result.refusal.input) : undefined;
  if (refusedField) {
    showAlert('Check the entry', result.refusal.message, refusedField);
    return;
  }
  // Every field passed its check: the control sample is kept, as the
  // desktop keeps it before the statistics run.
  saveControlSample(fields);
  if (result.status !== 'ok') {
    showError(result.status === 'refused' ? result.refusal.message : result.message, $('compute'));
    return;
  }
  const newReport = appendReport(result.reportLines);
  setChart(result.chartSvg, declarationOf().chartCaption);
  setWayBack();
  showView('results', { focus: false });
  $('results-title').focus();
  // Only now that the view shows can the report box scroll.
  showReportStart(newReport);
  announce('The report has been added to the results.');
  showWarnings(result.warnings, $('results-title'));
}

export function wireWorksheet(client) {
  showBayesChoice();
  $('bayes-on').addEventListener('change', () => {
    showBayesChoice();
    saveBayesChoice();
  });
  for (const radio of document.querySelectorAll('input[name="bayes-prior"]')) {
    radio.addEventListener('change', saveBayesChoice);
  }

  // The notes: at most the core's limit of characters, a line break counting
  // as two; what goes beyond is cut from what was just typed, just before the
  // cursor.
  $('notes').addEventListener('input', (event) => {
    const notes = event.target;
    const length = (text) => text.length + (text.match(/\n/g) || []).length;
    if (!state.info) return;
    let excess = length(notes.value) - state.info.notesMaxLength;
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

  $('worksheet-form').addEventListener('submit', (event) => {
    event.preventDefault();
    compute(client);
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
}
