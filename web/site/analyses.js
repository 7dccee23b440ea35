// SPDX-License-Identifier: BSD-3-Clause
// The other analyses: each one's form built from the declaration the core
// gives (a labelled field per input, a list for a choice, and a grid beside a
// correlation matrix's field), its Compute, and its report appended to the
// same results as the worksheet's. An analysis added to the core appears here
// with no line of the page written for it.

import { CancelledError } from './core-client.js';
import { announce, showAlert, showError, showWarnings } from './dialog.js';
import { computeProgress, runBusy } from './busy.js';
import { $, declarationOf, showView, state } from './page.js';
import {
  appendReport, clearChart, setChart, setWayBack, showReportStart,
} from './results.js';
import { decimalSeparator } from './text.js';
import { notesLines } from './worksheet.js';

const decimal = decimalSeparator(navigator.language);
// Beyond this many rows a grid is no help: the matrix is typed in its field.
const LARGEST_GRID = 30;

let coreClient = null;

// Every analysis but the worksheet's own.
function otherAnalyses() {
  return state.info.analyses.filter((analysis) => analysis.name !== state.info.defaultAnalysis);
}

function controlId(setting, spec) {
  return `analysis-${setting}-${spec.name}`;
}

// The smallest and largest whole number the limits allow, or null.
function wholeLimits(spec) {
  const low = spec.minimum === null ? null
    : (spec.minimumIncluded ? Math.ceil(spec.minimum) : Math.floor(spec.minimum) + 1);
  const high = spec.maximum === null ? null
    : (spec.maximumIncluded ? Math.floor(spec.maximum) : Math.ceil(spec.maximum) - 1);
  return { low, high };
}

// Why the text of a whole-number field is refused as typed, or '' when it
// is not (a blank one is left to the core, which knows whether it may be).
function wholeNumberProblem(spec, control) {
  const text = control.value.trim();
  if (control.validity && control.validity.badInput) return 'Type a whole number.';
  if (text === '') return '';
  if (!/^[+-]?\d+$/.test(text)) return 'Type a whole number, without a decimal part.';
  const { low, high } = wholeLimits(spec);
  const value = Number(text);
  if ((low !== null && value < low) || (high !== null && value > high)) {
    if (low !== null && high !== null) return `Type a whole number from ${low} to ${high}.`;
    return low !== null ? `Type a whole number of at least ${low}.` : `Type a whole number of at most ${high}.`;
  }
  return '';
}

// Shows or clears the refusal of a whole-number field, tied to the field.
function checkWholeNumber(spec, control) {
  const problem = wholeNumberProblem(spec, control);
  const message = document.getElementById(`${control.id}-error`);
  message.textContent = problem;
  message.hidden = problem === '';
  if (problem) control.setAttribute('aria-invalid', 'true');
  else control.removeAttribute('aria-invalid');
  return problem === '';
}

// One labelled control: a list of a choice's captions (the words are the
// values the request sends), a number field for a whole number, else a text
// field with the kind's words from the core as its hint.
function buildControl(spec, setting) {
  const row = document.createElement('div');
  row.className = 'field';
  const id = controlId(setting, spec);
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = spec.caption;
  let control;
  const describedBy = [`${id}-hint`];
  if (spec.kind === 'choice') {
    control = document.createElement('select');
    const captions = spec.choiceCaptions || [];
    const start = spec.default || spec.formDefault || '';
    // A choice the analysis may make itself offers a blank entry saying so;
    // one whose declaration gives no caption for it starts on its first word.
    if (!spec.required && !spec.default && spec.blankCaption) {
      const blank = document.createElement('option');
      blank.value = '';
      blank.textContent = spec.blankCaption || '';
      control.append(blank);
    }
    spec.choices.forEach((choice, i) => {
      const option = document.createElement('option');
      option.value = choice;
      option.textContent = captions[i] || choice;
      option.selected = choice === start;
      control.append(option);
    });
  } else {
    control = document.createElement('input');
    control.autocomplete = 'off';
    control.spellcheck = false;
    if (spec.kind === 'whole-number') {
      control.type = 'number';
      control.step = '1';
      const { low, high } = wholeLimits(spec);
      // The browser's number field holds doubles: a limit beyond them (a
      // seed's) is left to the check as typed.
      if (low !== null && Number.isSafeInteger(low)) control.min = String(low);
      if (high !== null && Number.isSafeInteger(high)) control.max = String(high);
      describedBy.push(`${id}-error`);
    } else {
      control.type = 'text';
      control.inputMode = 'text';
    }
    control.value = spec.default || spec.formDefault || '';
  }
  control.id = id;
  control.name = spec.name;
  control.dataset.setting = setting;
  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.id = `${id}-hint`;
  const optional = spec.required ? '' : ' (optional)';
  // A choice shown by its captions is not hinted by its file's words.
  const captioned = spec.kind === 'choice' && (spec.choiceCaptions || []).length > 0;
  const words = captioned ? `${spec.meaning}${optional}` : `${spec.meaning}: ${spec.kindText}${optional}`;
  hint.textContent = words.charAt(0).toUpperCase() + words.slice(1);
  control.setAttribute('aria-describedby', describedBy.join(' '));
  row.append(label, control, hint);
  if (spec.kind === 'whole-number') {
    const message = document.createElement('p');
    message.className = 'field-error';
    message.id = `${id}-error`;
    message.hidden = true;
    row.append(message);
    control.addEventListener('input', () => checkWholeNumber(spec, control));
  }
  return row;
}

function withoutColon(caption) {
  return caption.trim().replace(/:$/, '');
}

// A name of sizedBy that is a whole number counts as itself (a matrix of a
// criterion and k predictors is sized by k and 1).
const isSizeConstant = (name) => /^\d{1,4}$/.test(name) && Number(name) <= 1000;

// The matrix's size from the whole numbers it is sized by, as the request
// will read them; null while one of them is not a whole number within its limits.
function matrixSize(analysis, spec) {
  let size = 0;
  for (const name of spec.sizedBy) {
    if (isSizeConstant(name)) {
      size += Number(name);
      continue;
    }
    const by = analysis.inputs.find((input) => input.name === name);
    const control = document.getElementById(controlId('input', { name }));
    if (!by || !control || !/^\s*\d+\s*$/.test(control.value)) return null;
    const value = Number(control.value);
    if ((by.minimum !== null && value < by.minimum) || (by.maximum !== null && value > by.maximum)) return null;
    size += value;
  }
  return size;
}

// The grid's box: the table (its rows come with the size), the note shown
// in its place, and the file a matrix may be read from.
function matrixBox(id, name) {
  const box = document.createElement('div');
  box.className = 'matrix';
  const table = document.createElement('table');
  table.className = 'matrix-grid';
  table.id = `${id}-grid`;
  const caption = document.createElement('caption');
  caption.textContent = `${name}, cell by cell`;
  table.append(caption);
  const note = document.createElement('p');
  note.className = 'hint';
  note.id = `${id}-grid-note`;

  const file = document.createElement('div');
  file.className = 'matrix-file';
  const fileLabel = document.createElement('label');
  fileLabel.htmlFor = `${id}-file`;
  fileLabel.textContent = `Read ${name.charAt(0).toLowerCase()}${name.slice(1)} from a file`;
  const fileInput = document.createElement('input');
  fileInput.type = 'file';
  fileInput.id = `${id}-file`;
  fileInput.accept = '.csv,.txt,.dat,text/csv,text/plain';
  fileInput.setAttribute('aria-describedby', `${id}-file-guidance`);
  const guidance = document.createElement('details');
  const summary = document.createElement('summary');
  summary.textContent = 'What a matrix file holds';
  const words = document.createElement('p');
  words.className = 'hint';
  words.id = `${id}-file-guidance`;
  words.textContent = state.info.matrixFileGuidance;
  guidance.append(summary, words);
  file.append(fileLabel, fileInput, guidance);
  box.append(table, note, file);
  return { box, table, note, fileInput };
}

// The grid's rows for a matrix of `size` rows: the column numbers, then a
// row number and a cell per column in each row. Returns the rows and the
// cells row by row; `typed(i, j, input)` hears a cell above the diagonal.
function matrixRows(size, typed, names) {
  const head = document.createElement('tr');
  head.append(document.createElement('td'));
  for (let j = 1; j <= size; j += 1) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = names ? names[j - 1] : String(j);
    head.append(th);
  }
  const rows = [head];
  const cells = [];
  for (let i = 0; i < size; i += 1) {
    const row = document.createElement('tr');
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = names ? names[i] : String(i + 1);
    row.append(th);
    for (let j = 0; j < size; j += 1) {
      const td = document.createElement('td');
      const input = document.createElement('input');
      input.type = 'text';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.inputMode = 'decimal';
      input.setAttribute('aria-label', `Correlation, row ${i + 1}, column ${j + 1}`);
      if (i >= j) {
        // The diagonal is 1; below it, the mirror of the value above.
        input.readOnly = true;
        input.tabIndex = -1;
        input.className = i === j ? 'diagonal' : 'mirror';
        if (i === j) input.value = '1';
      } else {
        input.addEventListener('input', () => typed(i, j, input));
      }
      td.append(input);
      row.append(td);
      cells.push(input);
    }
    rows.push(row);
  }
  return { rows, cells };
}

// The names the grid's rows and columns take when the matrix's members are
// named (null when they are numbered): for each whole number the matrix is
// sized by, the texts of the names input counting it (the one the
// declaration names first), or its stem and number ("Task 1") while those
// are blank or not as many; a constant part is numbered.
function memberNames(analysis, spec) {
  if (!spec.membersNamedBy) return null;
  const names = [];
  for (const by of spec.sizedBy) {
    const count = isSizeConstant(by) ? Number(by)
      : Number(document.getElementById(controlId('input', { name: by }))?.value);
    const namer = analysis.inputs.find((input) => input.kind === 'text-list'
      && input.sizedBy.length === 1 && input.sizedBy[0] === by
      && (input.name === spec.membersNamedBy
        || !analysis.inputs.some((other) => other.name === spec.membersNamedBy && other.sizedBy[0] === by)));
    const field = namer && document.getElementById(controlId('input', namer));
    const texts = field && !field.closest('.field').hidden && field.value.trim() !== ''
      ? field.value.split(';').map((text) => text.trim()) : [];
    const stem = namer ? namer.name.replace(/_names$/, '') : '';
    for (let i = 0; i < count; i += 1) {
      if (texts.length === count && texts[i] !== '') names.push(texts[i]);
      else if (stem) names.push(`${stem.charAt(0).toUpperCase()}${stem.slice(1)} ${i + 1}`);
      else names.push(String(names.length + 1));
    }
  }
  return names;
}

// A correlation matrix cell by cell, kept in step with its field (the text
// the request sends, row by row separated by ';'): the diagonal is 1, a value
// typed above it shows below it too, and a file may fill it (read by the core).
class MatrixGrid {
  constructor(analysis, spec, field) {
    this.analysis = analysis;
    this.spec = spec;
    this.field = field;
    this.size = undefined; // not yet built
    this.cells = [];
    Object.assign(this, matrixBox(field.id, withoutColon(spec.caption)));
    field.addEventListener('input', () => this.fromField());
    this.fileInput.addEventListener('change', () => this.readFile());
  }

  // What stands in the grid's place while it is not shown.
  noteWithoutGrid(size) {
    const givenBy = this.spec.sizedBy.filter((name) => !isSizeConstant(name));
    const sizedBy = givenBy.map((name) => {
      const by = this.analysis.inputs.find((input) => input.name === name);
      return by ? withoutColon(by.caption) : name;
    }).join(' and ');
    return size !== null && size > LARGEST_GRID
      ? `A matrix of ${size} rows is typed in its field, row by row.`
      : `The grid appears once ${sizedBy} ${givenBy.length > 1 ? 'are' : 'is'} given.`;
  }

  // Builds the grid again when the size has changed, filled from the field.
  resize() {
    const size = matrixSize(this.analysis, this.spec);
    const usable = size !== null && size >= 1 && size <= LARGEST_GRID ? size : null;
    if (usable === this.size) {
      this.nameHeadings();
      return;
    }
    this.size = usable;
    this.table.querySelectorAll('tr').forEach((row) => row.remove());
    this.cells = [];
    this.table.hidden = usable === null;
    this.fileInput.disabled = usable === null;
    this.note.textContent = usable === null ? this.noteWithoutGrid(size) : '';
    this.note.hidden = usable !== null;
    if (usable === null) return;
    const { rows, cells } = matrixRows(usable, (i, j, input) => {
      this.cells[j * usable + i].value = input.value;
      this.toField();
    }, this.names(usable));
    this.table.append(...rows);
    this.cells = cells;
    this.fromField();
  }

  names(size) {
    const names = memberNames(this.analysis, this.spec);
    return names && names.length === size ? names : null;
  }

  // The headings again, when the names typed for the members change.
  nameHeadings() {
    if (this.size === null || this.size === undefined) return;
    const names = this.names(this.size);
    const rows = this.table.querySelectorAll('tr');
    rows[0].querySelectorAll('th').forEach((th, j) => { th.textContent = names ? names[j] : String(j + 1); });
    for (let i = 1; i < rows.length; i += 1) {
      rows[i].querySelector('th').textContent = names ? names[i - 1] : String(i);
    }
  }

  // The field's text into the cells, when it holds as many values as the grid.
  fromField() {
    if (this.size === null) return;
    const parts = this.field.value.split(';');
    if (parts.length !== this.size * this.size) return;
    this.fill((i, j) => parts[Math.min(i, j) * this.size + Math.max(i, j)].trim());
  }

  fill(textAt) {
    for (let i = 0; i < this.size; i += 1) {
      for (let j = 0; j < this.size; j += 1) {
        if (i !== j) this.cells[i * this.size + j].value = textAt(i, j);
      }
    }
  }

  toField() {
    this.field.value = this.cells.map((cell, k) => (
      Math.floor(k / this.size) === k % this.size ? '1' : cell.value.trim())).join(';');
  }

  async readFile() {
    const [file] = this.fileInput.files;
    if (!file || this.size === null) return;
    let answer;
    try {
      answer = await coreClient.request('readMatrix', { text: await file.text(), size: this.size });
    } catch (error) {
      if (!(error instanceof CancelledError)) showError(error.message, this.fileInput);
      return;
    } finally {
      this.fileInput.value = '';
    }
    if (answer.status !== 'ok') {
      showAlert('Check the file', `The matrix in ${file.name} was not read: ${answer.message}`, this.fileInput);
      return;
    }
    this.fill((i, j) => answer.texts[i * this.size + j]);
    this.toField();
    announce(`The matrix has been read from ${file.name}.`);
  }
}

// The default a choice holds when it is blank or not sent, or ''.
function choiceDefault(analysis, name) {
  const spec = [...analysis.inputs, ...analysis.options].find((input) => input.name === name);
  return spec ? spec.default || '' : '';
}

// True when every condition of the input's usedWhen holds for `words`.
function isUsed(analysis, spec, words) {
  return (spec.usedWhen || []).every((condition) => condition.words.includes(
    condition.choice in words ? words[condition.choice] : choiceDefault(analysis, condition.choice)));
}

// The words the form's choices hold, as the core will read them: a blank
// one holds its default, and a choice the variant leaves out holds its
// default too, as it is not sent.
function choiceWords(analysis) {
  const words = {};
  for (const { spec, control } of state.analysisFields) {
    if (!analysis.variantChoices.includes(spec.name)) continue;
    words[spec.name] = control.value.trim().toLowerCase() || spec.default || '';
  }
  for (let pass = 0; pass <= analysis.variantChoices.length; pass += 1) {
    let changed = false;
    for (const { spec } of state.analysisFields) {
      if (!(spec.name in words) || isUsed(analysis, spec, words)) continue;
      const fallback = spec.default || '';
      if (words[spec.name] !== fallback) {
        words[spec.name] = fallback;
        changed = true;
      }
    }
    if (!changed) break;
  }
  return words;
}

// Shows the inputs the variant the choices make uses, and hides the others
// (and a section left empty).
function showVariant(analysis) {
  const words = choiceWords(analysis);
  for (const { spec, row } of state.analysisFields) row.hidden = !isUsed(analysis, spec, words);
  for (const group of $('analysis-sections').querySelectorAll('fieldset')) {
    group.hidden = [...group.querySelectorAll('.field')].every((row) => row.hidden);
  }
}

// One fieldset with its legend per declared section, in order; returns
// each section's list by name.
function buildSections(analysis) {
  const lists = new Map();
  for (const section of analysis.sections) {
    const group = document.createElement('fieldset');
    group.className = 'field-group';
    group.id = `analysis-section-${section.name}`;
    const legend = document.createElement('legend');
    legend.textContent = section.title;
    const list = document.createElement('div');
    list.className = 'field-list';
    group.append(legend, list);
    $('analysis-sections').append(group);
    lists.set(section.name, list);
  }
  return lists;
}

function buildForm() {
  const analysis = state.info.analyses.find((a) => a.name === $('analysis-choice').value);
  const inputs = $('analysis-inputs');
  const options = $('analysis-options');
  inputs.replaceChildren();
  options.replaceChildren();
  $('analysis-sections').replaceChildren();
  state.analysisControls = [];
  state.analysisFields = [];
  if (!analysis) return;
  $('analysis-summary').textContent = analysis.summary;
  $('analysis-inputs-legend').textContent = analysis.title;
  // An analysis without sections keeps one group of inputs and one of options.
  const sections = buildSections(analysis);
  const sectioned = sections.size > 0;
  $('analysis-inputs-group').hidden = sectioned;
  $('analysis-sections').hidden = !sectioned;
  const place = (spec, fallback) => (sectioned && sections.get(spec.section)) || fallback;
  const grids = [];
  const add = (spec, setting, fallback) => {
    const row = buildControl(spec, setting);
    place(spec, fallback).append(row);
    const control = row.querySelector('input, select');
    state.analysisControls.push(control);
    state.analysisFields.push({ spec, setting, row, control });
    if (spec.kind === 'correlation-matrix') {
      const grid = new MatrixGrid(analysis, spec, control);
      row.append(grid.box);
      grids.push(grid);
    }
  };
  for (const spec of analysis.inputs) add(spec, 'input', inputs);
  const optionsApart = !sectioned && analysis.options.length > 0;
  $('analysis-options-group').hidden = !optionsApart;
  if (optionsApart) {
    const legend = document.createElement('legend');
    legend.textContent = 'Options';
    options.append(legend);
  }
  for (const spec of analysis.options) add(spec, 'option', options);
  // Each grid follows the whole numbers it is sized by and the names of its members.
  for (const grid of grids) {
    for (const name of [...grid.spec.sizedBy, ...analysis.inputs.filter((i) => i.kind === 'text-list').map((i) => i.name)]) {
      const control = document.getElementById(controlId('input', { name }));
      if (control) control.addEventListener('input', () => grid.resize());
    }
    grid.resize();
  }
  // A choice that selects inputs shows the variant again when it changes.
  for (const { spec, control } of state.analysisFields) {
    if (!analysis.variantChoices.includes(spec.name)) continue;
    control.addEventListener('change', () => {
      showVariant(analysis);
      for (const grid of grids) grid.resize();
    });
  }
  showVariant(analysis);
  for (const grid of grids) grid.resize();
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

// The form of the analysis whose report is the newest, as it was left; its
// first control takes the focus.
function backToForm(name) {
  const choice = $('analysis-choice');
  if (choice.value !== name) {
    choice.value = name;
    buildForm();
  }
  showView('analyses', { focus: false });
  const shown = state.analysisFields.find(({ row }) => !row.hidden);
  const first = shown ? shown.control : $('analyses-title');
  first.focus();
  if (first.select) first.select();
}

async function compute(client) {
  if (state.busy || !state.info) return;
  const name = $('analysis-choice').value;
  const request = {
    analysis: name, inputs: {}, options: {}, notes: notesLines(), afterReport: state.reportLines.length > 0, decimal,
  };
  // A field the variant does not use is not sent: its text, however stale,
  // never reaches the core.
  const shown = state.analysisFields.filter(({ row }) => !row.hidden);
  for (const { spec, control } of shown) {
    if (spec.kind === 'whole-number' && !checkWholeNumber(spec, control)) {
      const message = $(`${control.id}-error`).textContent;
      // After the click that asked for Compute has finished with the focus,
      // as the core's own refusals come.
      setTimeout(() => showAlert('Check the entry', `${withoutColon(spec.caption)}: ${message}`, control), 0);
      return;
    }
  }
  for (const { control } of shown) {
    request[control.dataset.setting === 'option' ? 'options' : 'inputs'][control.name] = control.value;
  }
  let result;
  try {
    result = await runBusy('Computing…', () => client.request('run', { request }, computeProgress));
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
  if (result.chartSvg) setChart(result.chartSvg, declarationOf(name).chartCaption);
  else clearChart();
  setWayBack(`Back to ${declarationOf(name).title}`, () => backToForm(name));
  showView('results', { focus: false });
  $('results-title').focus();
  showReportStart(newReport);
  announce('The report has been added to the results.');
  showWarnings(result.warnings, $('results-title'));
}

export function wireAnalyses(client) {
  coreClient = client;
  $('analysis-choice').addEventListener('change', buildForm);
  $('analysis-form').addEventListener('submit', (event) => {
    event.preventDefault();
    compute(client);
  });
}
