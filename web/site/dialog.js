// SPDX-License-Identifier: BSD-3-Clause
// The alert dialog, the error box and the announcements for screen readers.

import { $, state, withFullStop } from './page.js';

let alertReturnFocus = null;

// Shows a message in the alert dialog; the focus goes back to returnTo when it
// closes. Line breaks in the message ("\r", "\n" or both) are shown as such.
export function showAlert(title, message, returnTo) {
  const dialog = $('alert');
  $('alert-title').textContent = title;
  $('alert-message').textContent = message.split(/\r\n|\r|\n/).join('\n');
  alertReturnFocus = returnTo || null;
  if (!dialog.open) dialog.showModal();
  $('alert-ok').focus();
}

export function wireDialog() {
  $('alert').addEventListener('close', () => {
    const target = alertReturnFocus;
    alertReturnFocus = null;
    if (target && !target.disabled) {
      target.focus();
      if (target.select && state.fields.includes(target)) target.select();
    }
  });
}

// The program's error box: the message with a full stop when it has none.
export function showError(message, returnTo) {
  showAlert('Error', withFullStop(message), returnTo);
}

// The core's warnings on a Compute, as the desktop's warning boxes; the
// focus goes back to returnTo.
export function showWarnings(warnings, returnTo) {
  if (warnings.length > 0) showAlert('Warning', warnings.join('\n'), returnTo);
}

export function announce(text) {
  $('announce').textContent = '';
  // A new text node, so that the same text twice is announced twice.
  requestAnimationFrame(() => { $('announce').textContent = text; });
}
