// SPDX-License-Identifier: BSD-3-Clause
// Many patients, for any analysis the core declares: the choice of analysis,
// its columns described, its template, and its settings (the options of the
// run and the defaults of the columns a row may leave blank) rendered from
// the declaration, as the batch command takes them by name.

import { $, declarationOf, state } from './page.js';

// The settings the user changed from their defaults, by analysis, so that a
// run set up once is set up the same way the next time.
const SETTINGS_KEY = 'veskarn.batchSettings';

// The row's name, which every analysis's table takes first.
const ID_COLUMN = { name: 'id', meaning: "the row's name in the table (optional)" };

function sentence(words) {
  return words.charAt(0).toUpperCase() + words.slice(1);
}

function withoutColon(caption) {
  return caption.trim().replace(/:$/, '');
}

const isFlag = (spec) => spec.kind === 'choice' && spec.choices.length === 2 &&
  spec.choices.includes('off') && spec.choices.includes('on');

// What the declared input or option holds, in the batch command's words.
function holds(spec) {
  let words = `${spec.meaning}: ${spec.kindText}`;
  if (spec.default) words += ` (default ${spec.default})`;
  else if (!spec.required) words += ' (optional)';
  return sentence(words);
}

// The inputs a row may leave blank for a default, which the run may set.
function defaultedInputs(analysis) {
  return analysis.inputs.filter((input) => input.default);
}

export function chosenBatchAnalysis() {
  return declarationOf($('batch-analysis').value);
}

// The template the batch command's --template writes: the header (the row's
// id, then every input by name) and one example row. The core's own text
// when it gives one.
export function templateCsv(analysis) {
  if (typeof analysis.templateCsv === 'string' && analysis.templateCsv !== '') return analysis.templateCsv;
  const header = ['id', ...analysis.inputs.map((input) => input.name)];
  const example = ['P1', ...analysis.inputs.map((input) => input.example)];
  return `${header.join(',')}\r\n${example.join(',')}\r\n`;
}

// --------------------------------------------------------- the columns described

function columnTable(caption, heads, rows) {
  const table = document.createElement('table');
  table.className = 'columns-table';
  const title = document.createElement('caption');
  title.textContent = caption;
  const head = document.createElement('tr');
  for (const text of heads) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = text;
    head.append(th);
  }
  table.append(title, head);
  for (const cells of rows) {
    const row = document.createElement('tr');
    cells.forEach((text, index) => {
      const cell = document.createElement(index === 0 ? 'th' : 'td');
      if (index === 0) {
        cell.scope = 'row';
        const code = document.createElement('code');
        code.textContent = text;
        cell.append(code);
      } else {
        cell.textContent = text;
      }
      row.append(cell);
    });
    table.append(row);
  }
  const box = document.createElement('div');
  box.className = 'columns-scroll';
  // A table wider than a phone scrolls: the keyboard reaches it too.
  box.tabIndex = 0;
  box.setAttribute('role', 'region');
  box.setAttribute('aria-label', caption);
  box.append(table);
  return box;
}

function describeColumns(analysis) {
  const inputs = [[ID_COLUMN.name, '', sentence(ID_COLUMN.meaning)],
    ...analysis.inputs.map((input) => [input.name, withoutColon(input.caption), holds(input)])];
  const optionCaption = (name) => {
    const option = analysis.options.find((spec) => spec.name === name);
    return option ? withoutColon(option.caption) : name;
  };
  const outputs = [[ID_COLUMN.name, "The row's name, as the file gives it"],
    ...analysis.outputs.map((output) => [output.column, sentence(output.meaning) +
      (output.option ? ` (with ${optionCaption(output.option)} on)` : '')]),
    [state.info.warningsColumn.column, sentence(state.info.warningsColumn.meaning)]];
  $('batch-columns-tables').replaceChildren(
    columnTable('The columns of the file', ['Column', 'Field', 'What it holds'], inputs),
    columnTable('The columns of the table', ['Column', 'What it holds'], outputs));
  headerWords(analysis);
}

// The columns a header names: those a row must give, and those it may.
function headerWords(analysis) {
  const required = analysis.inputs.filter((input) => input.required && !input.default);
  const optional = [ID_COLUMN, ...analysis.inputs.filter((input) => !required.includes(input))];
  const names = (inputs, id) => {
    const code = document.createElement('code');
    if (id) code.id = id;
    code.textContent = inputs.map((input) => input.name).join(', ');
    return code;
  };
  $('batch-header-columns').replaceChildren(...(required.length > 0
    ? ['the columns ', names(required, 'batch-columns'), ' (and optionally ', names(optional), ')']
    : ['any of the columns ', names(optional, 'batch-columns')]));
}

// --------------------------------------------------------------- the settings

function storedSettings() {
  try {
    const stored = JSON.parse(localStorage.getItem(SETTINGS_KEY));
    return stored && typeof stored === 'object' ? stored : {};
  } catch {
    return {};
  }
}

function controlText(control) {
  return control.type === 'checkbox' ? (control.checked ? 'on' : 'off') : control.value.trim();
}

function setControlText(control, text) {
  if (control.type === 'checkbox') control.checked = text === 'on';
  else control.value = text;
}

// A flag as a checkbox, its label after it; other choices as a list of their
// words; whole numbers within their declared limits; anything else as text.
function settingControl(spec) {
  if (isFlag(spec)) {
    const box = document.createElement('input');
    box.type = 'checkbox';
    return box;
  }
  if (spec.kind === 'choice') {
    const list = document.createElement('select');
    // Without a default, none is chosen until the user chooses.
    for (const word of spec.default ? spec.choices : ['', ...spec.choices]) {
      const option = document.createElement('option');
      option.value = word;
      option.textContent = word;
      list.append(option);
    }
    return list;
  }
  const field = document.createElement('input');
  field.autocomplete = 'off';
  field.spellcheck = false;
  if (spec.kind === 'whole-number') {
    field.type = 'number';
    field.step = '1';
    if (spec.minimum !== null) field.min = String(spec.minimum);
    if (spec.maximum !== null) field.max = String(spec.maximum);
  } else {
    field.type = 'text';
    field.inputMode = 'decimal';
  }
  return field;
}

function settingRow(spec, role) {
  const id = `batch-${role}-${spec.name}`;
  const control = settingControl(spec);
  control.id = id;
  control.name = spec.name;
  control.dataset.role = role;
  setControlText(control, spec.default || '');
  const label = document.createElement('label');
  label.htmlFor = id;
  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.id = `${id}-hint`;
  hint.textContent = holds(spec);
  control.setAttribute('aria-describedby', hint.id);
  const row = document.createElement('div');
  if (control.type === 'checkbox') {
    row.className = 'setting choice-setting';
    label.className = 'choice';
    label.append(control, ` ${withoutColon(spec.caption)}`);
    row.append(label, hint);
  } else {
    row.className = 'setting';
    label.textContent = spec.caption;
    row.append(label, control, hint);
  }
  return row;
}

function settingControls() {
  return [...$('batch-defaults').querySelectorAll('[data-role]'),
    ...$('batch-settings').querySelectorAll('[data-role]')];
}

function fillGroup(group, legendText, specs, role) {
  group.replaceChildren();
  group.hidden = specs.length === 0;
  if (specs.length === 0) return;
  const legend = document.createElement('legend');
  legend.textContent = legendText;
  group.append(legend, ...specs.map((spec) => settingRow(spec, role)));
}

function buildSettings(analysis) {
  fillGroup($('batch-defaults'), 'For rows that leave a column blank', defaultedInputs(analysis), 'input');
  fillGroup($('batch-settings'), 'Options', analysis.options, 'option');
  const stored = storedSettings()[analysis.name] || {};
  for (const control of settingControls()) {
    if (typeof stored[control.name] === 'string') setControlText(control, stored[control.name]);
  }
  linkDependentSettings(analysis);
}

// A setting that matters only while a flag is on is disabled while it is off.
function linkDependentSettings(analysis) {
  for (const spec of analysis.options.filter((option) => option.onlyWith)) {
    const flag = $(`batch-option-${spec.onlyWith}`);
    const control = $(`batch-option-${spec.name}`);
    if (!flag || !control) continue;
    const follow = () => { control.disabled = !flag.checked; };
    flag.addEventListener('change', follow);
    follow();
  }
}

export function saveBatchSettings() {
  const analysis = chosenBatchAnalysis();
  if (!analysis) return;
  const all = storedSettings();
  all[analysis.name] = changedSettings(analysis);
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(all));
  } catch {
    // Storage may be off: the settings last until the page is closed.
  }
}

function specOf(analysis, control) {
  const specs = control.dataset.role === 'option' ? analysis.options : analysis.inputs;
  return specs.find((spec) => spec.name === control.name);
}

// The settings whose text is not their declared default.
function changedSettings(analysis) {
  const changed = {};
  for (const control of settingControls()) {
    const spec = specOf(analysis, control);
    const text = controlText(control);
    if (spec && text !== '' && text !== (spec.default || '')) changed[control.name] = text;
  }
  return changed;
}

// The run's settings by name, as the batch command takes them: every option
// the analysis declares that has a text, and the defaults of blank columns
// the user changed.
export function batchSettings() {
  const analysis = chosenBatchAnalysis();
  const settings = {};
  for (const control of settingControls()) {
    const text = controlText(control);
    if (text === '') continue;
    if (control.dataset.role === 'option' || text !== (specOf(analysis, control).default || '')) {
      settings[control.name] = text;
    }
  }
  return settings;
}

// ------------------------------------------------------------- the analysis

export function showBatchAnalysis() {
  const analysis = chosenBatchAnalysis();
  if (!analysis) return;
  $('batch-analysis-summary').textContent = analysis.summary;
  describeColumns(analysis);
  buildSettings(analysis);
}

// Once the core is loaded: every analysis it declares, its own first.
export function buildBatchAnalyses() {
  const choice = $('batch-analysis');
  choice.replaceChildren();
  for (const analysis of state.info.analyses) {
    const option = document.createElement('option');
    option.value = analysis.name;
    option.textContent = analysis.title;
    option.selected = analysis.name === state.info.defaultAnalysis;
    choice.append(option);
  }
  showBatchAnalysis();
}
