// SPDX-License-Identifier: BSD-3-Clause
//
// The page's side of the worker: requests as promises, progress callbacks,
// and Cancel (the worker is terminated and a new one started).

export class CancelledError extends Error {
  constructor() {
    super('Cancelled');
    this.name = 'CancelledError';
  }
}

// Where the worker's code is: beside this script on a served site; in the
// page itself (an inert script element) in the single-file edition, which
// starts it from a blob, since a page opened as a file may load no script.
// There it is a classic script: such a page may start no module worker.
let workerLocation = null;
function workerStart() {
  if (!workerLocation) {
    const inline = document.getElementById('worker-source');
    workerLocation = inline
      ? { url: URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' })), options: {} }
      : { url: new URL('./worker.js', import.meta.url), options: { type: 'module' } };
  }
  return workerLocation;
}

export class CoreClient {
  // onReady(info) runs once per worker started; onFatal(message) when the
  // core cannot be loaded.
  constructor({ onReady, onFatal }) {
    this.onReady = onReady;
    this.onFatal = onFatal;
    this.nextId = 1;
    this.pending = new Map();
    this.start();
  }

  start() {
    this.isReady = false;
    try {
      const { url, options } = workerStart();
      this.worker = new Worker(url, options);
    } catch (error) {
      // A browser that refuses the worker outright (one opened as a file may).
      this.worker = null;
      setTimeout(() => this.onFatal(String((error && error.message) || error)));
      return;
    }
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      const message = event.message || 'The calculation module could not be started.';
      this.failAll(new Error(message));
      if (!this.isReady) {
        this.onFatal(message);
        return;
      }
      this.restart();
    };
  }

  restart() {
    if (this.worker) this.worker.terminate();
    this.start();
  }

  receive(message) {
    if (message.type === 'ready') {
      this.isReady = true;
      this.onReady(message.info);
      return;
    }
    if (message.type === 'fatal') {
      this.onFatal(message.message);
      this.failAll(new Error(message.message));
      return;
    }
    const request = this.pending.get(message.id);
    if (!request) return;
    if (message.type === 'progress') {
      if (request.onProgress) request.onProgress(message.rows, message.total, message.fraction);
      return;
    }
    this.pending.delete(message.id);
    if (message.type === 'done') {
      request.resolve(message.result);
    } else {
      request.reject(new Error(message.message));
      // An exception out of the core may leave its memory in any state.
      this.failAll(new Error(message.message));
      this.restart();
    }
  }

  failAll(error) {
    for (const request of this.pending.values()) request.reject(error);
    this.pending.clear();
  }

  // Sends { op, ...payload } and resolves with the worker's result.
  request(op, payload, { transfer = [], onProgress = null } = {}) {
    const id = this.nextId;
    this.nextId += 1;
    return new Promise((resolve, reject) => {
      if (!this.worker) {
        reject(new Error('The calculation module could not be started.'));
        return;
      }
      this.pending.set(id, { resolve, reject, onProgress });
      this.worker.postMessage({ id, op, ...payload }, transfer);
    });
  }

  // Stops whatever runs: every pending request fails with CancelledError.
  cancel() {
    this.failAll(new CancelledError());
    this.restart();
  }
}
