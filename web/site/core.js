// SPDX-License-Identifier: BSD-3-Clause
// The core, compiled to WebAssembly, as the page's worker and the tests use
// it: the analyses' declarations, one Compute of any analysis, a worksheet
// field's check, the batch command on a CSV text, and a correlation matrix
// read from a file's text. Requests and answers cross as JSON with named
// fields; every answer comes from the same C++ as the desktop program's.

import createVeskarnModule from './veskarn.js';

// options: passed to the module (e.g. { wasmBinary } under node).
export async function loadCore(options = {}) {
  let progress = null;
  let runProgress = null;
  const module = await createVeskarnModule({
    ...options,
    onBatchProgress: (rows) => {
      if (progress) progress(rows);
    },
    onRunProgress: (fraction) => {
      if (runProgress) runProgress(fraction);
    },
  });
  const call = (name, returns, types, args) => module.ccall(name, returns, types, args);
  // A text of any size goes through the heap (ccall's strings live on the
  // small stack).
  const withHeapText = (text, use) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    if (!pointer) throw new Error('out of memory');
    try {
      module.stringToUTF8(text, pointer, size);
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  };

  return {
    // { analyses: [declaration], defaultAnalysis, numericChars, maxInputLength,
    //   messages: { numericOnly, maxLength }, notesMaxLength, reportSeparator,
    //   numberStartChars, fullStop }
    description: JSON.parse(call('veskarn_describe', 'string', [], [])),

    // null when worksheet field `index` would be accepted, else the refusal
    // message (its numbers with `decimal` as the separator, as Compute's).
    checkField(index, text, decimal = '.') {
      const message = call('veskarn_check_field', 'string', ['number', 'string', 'number'], [
        index,
        text,
        decimal.charCodeAt(0),
      ]);
      return message === '' ? null : message;
    },

    // request: { analysis, inputs: { name: text }, options: { name: text },
    // notes: [lines], decimal, afterReport }. Answer: { status: 'ok',
    // reportLines, cells, warnings, chartSvg } | { status: 'refused', refusal:
    // { input, index, option, caption, worksheetField, message } } |
    // { status: 'error', message }. onProgress(fraction), from 0 to 1, is
    // told as the draws, iterations or studies the user chose are done.
    run(request, onProgress = null) {
      runProgress = onProgress;
      try {
        return JSON.parse(withHeapText(JSON.stringify(request), (pointer) =>
          call('veskarn_run', 'string', ['number'], [pointer])));
      } finally {
        runProgress = null;
      }
    },

    // A correlation matrix file's text for a matrix of `size` rows (0: as many
    // as it holds). Answer: { status: 'ok', size, lowerTriangle, texts: [the
    // cells row by row] } | { status: 'refused', message, row, column }.
    readMatrix(text, size = 0) {
      return JSON.parse(withHeapText(text, (pointer) =>
        call('veskarn_read_matrix', 'string', ['number', 'number'], [pointer, size])));
    },

    // options: { analysis, format ('report' or 'csv'), numbers ('printed' or
    // 'full'), test, notes, options: { name: text } (the analysis's options,
    // as the batch command's --bayes, --prior, --iterations and --seed) }.
    // Answer: { output, errors, status, rowsDone, rowsFailed }.
    runBatch(csvText, batchOptions = {}, onProgress = null) {
      progress = onProgress;
      try {
        const request = JSON.stringify(batchOptions);
        return JSON.parse(withHeapText(csvText, (pointer) =>
          call('veskarn_run_batch', 'string', ['number', 'string'], [pointer, request])));
      } finally {
        progress = null;
      }
    },
  };
}
