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
    this.worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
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
    this.isReady = false;
  }

  restart() {
    this.worker.terminate();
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
