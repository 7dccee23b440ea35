// SPDX-License-Identifier: BSD-3-Clause
//
// A plain script, which every browser runs even where the page's modules
// cannot load, so that the page never says "Loading…" for ever: when the
// page's code has not started the calculation module a few seconds after the
// page is shown, it says what happened and what to do. The page's code marks
// the page started (data-started on <html>) when it runs and the module ready
// (data-module-ready) once it answers; a failure it sees itself it says at
// once (data-failed).
(function () {
  var WAIT_MS = 4000;
  var BROWSERS = 'a current Chrome, Edge, Firefox or Safari';

  function say(text) {
    var banner = document.getElementById('load-status');
    if (!banner) return;
    banner.className = 'banner error';
    banner.textContent = text;
    banner.hidden = false;
  }

  function lacking() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return 'WebAssembly';
    if (typeof Worker !== 'function') return 'Web Workers';
    return null;
  }

  function check() {
    var root = document.documentElement;
    if (root.hasAttribute('data-module-ready') || root.hasAttribute('data-failed')) return;
    var missing = lacking();
    if (missing) {
      say('This browser cannot run the calculations: it has no ' + missing + ' (or it is switched off). '
        + 'Open the page in ' + BROWSERS + '.');
    } else if (!root.hasAttribute('data-started') && location.protocol === 'file:') {
      say('The browser does not let this page start from a folder on this computer: it blocks the scripts '
        + 'of a page opened as a file. Open veskarn.html, the single-file edition, instead '
        + '(it works from a double click), or put these files on a web server.');
    } else if (!root.hasAttribute('data-started')) {
      say('The page\u2019s scripts did not start: a file of the page may be missing, or the browser too old. '
        + 'Reload the page; if this stays, open it in ' + BROWSERS + '.');
    } else {
      say('The calculation module has not started yet. If this message stays, reload the page '
        + '(it needs ' + BROWSERS + ').');
    }
  }

  // A script the browser refuses (a page opened as a file) is known at once.
  document.addEventListener('error', function (event) {
    if (event.target && event.target.tagName === 'SCRIPT') check();
  }, true);
  document.addEventListener('DOMContentLoaded', function () {
    if (lacking()) check();
    else setTimeout(check, WAIT_MS);
  });
})();
