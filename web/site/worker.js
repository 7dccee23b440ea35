// SPDX-License-Identifier: BSD-3-Clause
//
// The page's worker: it alone loads the core (the WebAssembly module), so the
// page never freezes while a Compute or a batch runs. Cancel terminates this
// worker and the page starts a new one.
//
// Messages from the page: { id, op: 'run', request } (a Compute of any analysis)
//                         { id, op: 'batch', bytes (ArrayBuffer), options }
//                         { id, op: 'check', index, text, decimal }
//                         { id, op: 'readMatrix', text, size } (a matrix file's text)
// Messages to the page:   { type: 'ready', info } once the core is loaded:
//                         the analyses' declarations and what only the core knows,
//                         { type: 'fatal', message } when it cannot be,
//                         { id, type: 'progress', rows, total } during a batch,
//                         { id, type: 'progress', fraction } during a Compute's
//                         draws, iterations or studies,
//                         { id, type: 'done', result } or { id, type: 'error', message }.

import { loadCore } from './core.js';
import { embeddedModule } from './embedded-module.js';

const PROGRESS_INTERVAL_MS = 100;

// The module's options: none where the module is fetched beside this script;
// the bytes themselves where the page carries them (the single-file edition,
// which may not fetch anything, not even from its own folder).
async function moduleOptions() {
  if (!embeddedModule) return {};
  if (typeof DecompressionStream !== 'function') {
    throw new Error('this browser cannot unpack the module (it has no DecompressionStream)');
  }
  const packed = Uint8Array.from(atob(embeddedModule), (char) => char.charCodeAt(0));
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  // locateFile: the loader then names the module's file without asking
  // import.meta where it is (a classic worker has none).
  return { wasmBinary: new Uint8Array(await new Response(stream).arrayBuffer()), locateFile: (name) => name };
}

const corePromise = moduleOptions().then(loadCore);

corePromise.then(
  (core) => {
    postMessage({ type: 'ready', info: core.description });
  },
  (error) => {
    postMessage({ type: 'fatal', message: String((error && error.message) || error) });
  },
);

// A rough count of the data rows, for the progress bar only: lines that are
// neither blank nor comments, less a header row (by the core's rule: a first
// record whose first field does not start as a number does).
function estimateRows(text, numberStartChars) {
  let rows = 0;
  let header = false;
  let first = true;
  for (const line of text.split(/\r\n|\n|\r/)) {
    const trimmed = line.trim();
    if (trimmed === '' || trimmed.startsWith('#')) continue;
    if (first) {
      const field = trimmed.replace(/^"/, '').trimStart();
      header = field === '' || !numberStartChars.includes(field[0]);
      first = false;
    }
    rows += 1;
  }
  return Math.max(0, header ? rows - 1 : rows);
}

function runBatch(core, id, bytes, options) {
  const text = new TextDecoder('utf-8').decode(bytes);
  const total = estimateRows(text, core.description.numberStartChars);
  postMessage({ id, type: 'progress', rows: 0, total });
  let last = 0;
  const result = core.runBatch(text, options, (rows) => {
    const now = performance.now();
    if (now - last >= PROGRESS_INTERVAL_MS) {
      last = now;
      postMessage({ id, type: 'progress', rows, total });
    }
  });
  return { ...result, total };
}

onmessage = async (event) => {
  const message = event.data;
  const { id } = message;
  let core;
  try {
    core = await corePromise;
  } catch (error) {
    postMessage({ id, type: 'error', message: String((error && error.message) || error) });
    return;
  }
  try {
    let result;
    if (message.op === 'run') {
      let last = -Infinity;
      result = core.run(message.request, (fraction) => {
        const now = performance.now();
        if (now - last >= PROGRESS_INTERVAL_MS) {
          last = now;
          postMessage({ id, type: 'progress', fraction });
        }
      });
    } else if (message.op === 'batch') {
      result = runBatch(core, id, message.bytes, message.options);
    } else if (message.op === 'readMatrix') {
      result = core.readMatrix(message.text, message.size);
    } else if (message.op === 'check') {
      result = core.checkField(message.index, message.text, message.decimal || '.');
    } else {
      throw new Error(`unknown request ${message.op}`);
    }
    postMessage({ id, type: 'done', result });
  } catch (error) {
    postMessage({ id, type: 'error', message: String((error && error.message) || error) });
  }
};
