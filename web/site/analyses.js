// SPDX-License-Identifier: BSD-3-Clause
// The other analyses: each one's form built from the declaration the core
// gives (a labelled field per input, a list for a choice), its Compute, and
// its report appended to the same results as the worksheet's. An analysis
// added to the core appears here with no line of the page written for it.

import { CancelledError } from './core-client.js';
import { announce, showAlert, showError, showWarnings } from './dialog.js';
import { runBusy } from './busy.js';
import { $, showView, state } from './page.js';
import { appendReport, clearChart, setChart, showReportStart } from './results.js';
import { decimalSeparator } from './text.js';
import { notesLines } from './worksheet.js';

const decimal = decimalSeparator(navigator.language);

// Every analysis but the worksheet's own.
function otherAnalyses() {
  return state.info.analyses.filter((analysis) => analysis.name !== state.info.defaultAnalysis);
}

function controlId(setting, spec) {
  return `analysis-${setting}-${spec.name}`;
}

// One labelled control: a list of the words of a choice, else a text field
// with the kind's words from the core as its hint.
function buildControl(spec, setting) {
  const row = document.createElement('div');
  row.className = 'field';
  const id = controlId(setting, spec);
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = spec.caption;
  let control;
  if (spec.kind === 'choice') {
    control = document.createElement('select');
    for (const choice of spec.choices) {
      const option = document.createElement('option');
      option.value = choice;
      option.textContent = choice;
      option.selected = choice === spec.default;
      control.append(option);
    }
  } else {
    control = document.createElement('input');
    control.type = 'text';
    control.autocomplete = 'off';
    control.spellcheck = false;
    control.inputMode = spec.kind === 'whole-number' ? 'numeric' : 'text';
    control.value = spec.default || spec.formDefault || '';
  }
  control.id = id;
  control.name = spec.name;
  control.dataset.setting = setting;
  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.id = `${id}-hint`;
  const optional = spec.required ? '' : ' (optional)';
  const words = `${spec.meaning}: ${spec.kindText}${optional}`;
  hint.textContent = words.charAt(0).toUpperCase() + words.slice(1);
  control.setAttribute('aria-describedby', hint.id);
  row.append(label, control, hint);
  return row;
}

function buildForm() {
  const analysis = state.info.analyses.find((a) => a.name === $('analysis-choice').value);
  const inputs = $('analysis-inputs');
  const options = $('analysis-options');
  inputs.replaceChildren();
  options.replaceChildren();
  state.analysisControls = [];
  if (!analysis) return;
  $('analysis-summary').textContent = analysis.summary;
  $('analysis-inputs-legend').textContent = analysis.title;
  for (const spec of analysis.inputs) {
    const row = buildControl(spec, 'input');
    inputs.append(row);
    state.analysisControls.push(row.querySelector('input, select'));
  }
  $('analysis-options-group').hidden = analysis.options.length === 0;
  if (analysis.options.length > 0) {
    const legend = document.createElement('legend');
    legend.textContent = 'Options';
    options.append(legend);
  }
  for (const spec of analysis.options) {
    const row = buildControl(spec, 'option');
    options.append(row);
    state.analysisControls.push(row.querySelector('input, select'));
  }
}

// The view shows only when the core declares an analysis beside the worksheet's.
export function buildAnalyses() {
  const others = otherAnalyses();
  $('analyses-view-button').hidden = others.length === 0;
  const choice = $('analysis-choice');
  choice.replaceChildren();
  for (const analysis of others) {
    const option = document.createElement('option');
    option.value = analysis.name;
    option.textContent = analysis.title;
    choice.append(option);
  }
  buildForm();
}

async function compute(client) {
  if (state.busy || !state.info) return;
  const name = $('analysis-choice').value;
  const request = {
    analysis: name, inputs: {}, options: {}, notes: notesLines(), afterReport: state.reportLines.length > 0, decimal,
  };
  for (const control of state.analysisControls) {
    request[control.dataset.setting === 'option' ? 'options' : 'inputs'][control.name] = control.value;
  }
  let result;
  try {
    result = await runBusy('Computing…', () => client.request('run', { request }));
  } catch (error) {
    if (error instanceof CancelledError) {
      announce('Compute cancelled.');
      $('analysis-compute').focus();
    } else {
      showError(error.message, $('analysis-compute'));
    }
    return;
  }
  if (result.status === 'refused') {
    const { refusal } = result;
    const setting = refusal.option ? 'option' : 'input';
    const control = state.analysisControls.find((c) => c.dataset.setting === setting && c.name === refusal.input);
    showAlert('Check the entry', refusal.message, control || $('analysis-compute'));
    return;
  }
  if (result.status !== 'ok') {
    showError(result.message, $('analysis-compute'));
    return;
  }
  const newReport = appendReport(result.reportLines);
  if (result.chartSvg) setChart(result.chartSvg);
  else clearChart();
  showView('results', { focus: false });
  $('results-title').focus();
  showReportStart(newReport);
  announce('The report has been added to the results.');
  showWarnings(result.warnings, $('results-title'));
}

export function wireAnalyses(client) {
  $('analysis-choice').addEventListener('change', buildForm);
  $('analysis-form').addEventListener('submit', (event) => {
    event.preventDefault();
    compute(client);
  });
}
