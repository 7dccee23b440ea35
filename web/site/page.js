// SPDX-License-Identifier: BSD-3-Clause
// What the page's modules share: element lookup, the page's state, the views and downloads.

export const RESTORED_FIELDS = 6; // the control sample: the fields before the patient's scores

export const $ = (id) => document.getElementById(id);

export const state = {
  info: null, // what the core tells: the analyses' declarations and its rules
  fields: [], // the eight <input> elements
  analysisControls: [], // the controls of the analysis form shown
  analysisFields: [], // each of them with its declaration and its row
  lastGood: [], // each field's last text that passed the key filter
  reportLines: [],
  chartSvg: null,
  busy: false,
  batchFile: null,
  batchOutput: null, // { bytes, name, type }
};

export function showView(name, { focus = true } = {}) {
  for (const view of ['worksheet', 'analyses', 'results', 'batch', 'help', 'about']) {
    $(`view-${view}`).hidden = view !== name;
  }
  for (const button of document.querySelectorAll('.view-button')) {
    if (button.dataset.view === name) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  if (focus) $(`${name}-title`).focus();
}

// The declaration of the analysis named `name`, or of the worksheet's own.
export function declarationOf(name = state.info.defaultAnalysis) {
  return state.info.analyses.find((analysis) => analysis.name === name);
}

// The inputs of the worksheet's analysis that are its fields, in field order
// (the core's field table names them).
export function worksheetFields() {
  const { inputs } = declarationOf();
  return state.info.worksheetFields.map((name) => inputs.find((input) => input.name === name));
}

// The worksheet analysis's input or option named `name`.
export function worksheetSetting(name) {
  const declaration = declarationOf();
  return [...declaration.inputs, ...declaration.options].find((input) => input.name === name);
}

// Gives a group of radio buttons (in the page's order) the words of a choice
// as the core declares them, the declared default checked.
export function nameChoices(radios, spec) {
  radios.forEach((radio, index) => {
    radio.value = spec.choices[index];
    radio.checked = spec.choices[index] === spec.default;
  });
}

// A message as the core shows its own: with the full stop it adds when there is none.
export function withFullStop(message) {
  const stop = state.info ? state.info.fullStop : '.';
  return message.endsWith(stop) ? message : `${message}${stop}`;
}

export function download(bytes, name, type) {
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
