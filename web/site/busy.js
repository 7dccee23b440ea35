// SPDX-License-Identifier: BSD-3-Clause
// The busy bar of a running Compute or batch, and its Cancel.

import { $, state } from './page.js';

const BUSY_DELAY_MS = 500;
// What starts work in the worker: one task at a time.
const BUTTONS = ['compute', 'analysis-compute', 'batch-run'];

let busyTimer = 0;

// Runs task() (a promise) with the busy bar: shown at once for a batch, after
// half a second for a Compute. Cancel terminates the worker.
export async function runBusy(label, task, { immediate = false } = {}) {
  state.busy = true;
  for (const id of BUTTONS) $(id).disabled = true;
  $('busy-text').textContent = label;
  const progress = $('busy-progress');
  progress.removeAttribute('value');
  progress.removeAttribute('aria-valuetext');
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
    for (const id of BUTTONS) $(id).disabled = false;
    if (hadFocus) $('main').querySelector('.view:not([hidden]) h1').focus();
  }
}

// A Compute's progress request option: the busy bar shows how much of the
// draws, iterations or studies the user chose is done.
export const computeProgress = {
  onProgress: (_rows, _total, fraction) => {
    if (typeof fraction !== 'number') return;
    const progress = $('busy-progress');
    progress.max = 1;
    progress.value = Math.min(Math.max(fraction, 0), 1);
    progress.setAttribute('aria-valuetext', `${Math.floor(progress.value * 100)}% done`);
  },
};

export function wireBusy(client) {
  $('busy-cancel').addEventListener('click', () => client.cancel());
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.busy && !$('alert').open && !$('busy').hidden) {
      event.preventDefault();
      client.cancel();
    }
  });
}
