// SPDX-License-Identifier: BSD-3-Clause
// What the page's modules share: element lookup, the page's state, the views and downloads.

export const RESTORED_FIELDS = 6; // the control sample: the fields before the patient's scores

export const $ = (id) => document.getElementById(id);

export const state = {
  info: null, // what the core tells about its fields
  fields: [], // the eight <input> elements
  lastGood: [], // each field's last text that passed the key filter
  reportLines: [],
  chartSvg: null,
  busy: false,
  batchFile: null,
  batchOutput: null, // { bytes, name, type }
};

export function showView(name, { focus = true } = {}) {
  for (const view of ['worksheet', 'results', 'batch']) {
    $(`view-${view}`).hidden = view !== name;
  }
  for (const button of document.querySelectorAll('.view-button')) {
    if (button.dataset.view === name) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  if (focus) $(`${name}-title`).focus();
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
