// SPDX-License-Identifier: BSD-3-Clause
// The core, compiled to WebAssembly, as the page's worker and the tests use
// it: the field checks, one Compute, and the batch command on a CSV text.
// Every answer comes from the same C++ as the desktop program's.

import createVeskarnModule from './veskarn.js';

const SEPARATOR = '\x1E';

// options: passed to the module (e.g. { wasmBinary } under node).
export async function loadCore(options = {}) {
  let progress = null;
  const module = await createVeskarnModule({
    ...options,
    onBatchProgress: (rows) => {
      if (progress) progress(rows);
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

  const fieldLines = call('veskarn_fields', 'string', [], []).split('\n');
  const [numericOnly, maxLength] = call('veskarn_typing_messages', 'string', [], []).split(SEPARATOR);

  return {
    fieldCaptions: fieldLines.slice(0, 8),
    fieldColumns: fieldLines.slice(8, 16),
    maxInputLength: call('veskarn_max_input_length', 'number', [], []),
    messages: { numericOnly, maxLength },

    isNumericKey(ch) {
      const code = ch.codePointAt(0);
      return call('veskarn_is_numeric_key', 'number', ['number'], [code]) === 1;
    },

    // null when the field would be accepted, else the refusal message (its
    // numbers with `decimal` as the separator, as Compute's messages).
    checkField(index, text, decimal = '.') {
      const message = call('veskarn_check_field', 'string', ['number', 'string', 'number'], [
        index,
        text,
        decimal.charCodeAt(0),
      ]);
      return message === '' ? null : message;
    },

    // bayes: { on, prior ('calibrated' or 'standard'), iterations, seed }; off
    // when absent; the core's defaults for what it leaves out.
    compute({ fields, test = 'rsdt', notes = [], separatorFirst = false, decimal = '.', bayes = null }) {
      const request = [...fields, test, decimal, separatorFirst ? '1' : '0', notes.join('\n')];
      if (bayes && bayes.on) {
        const { prior = 'calibrated', iterations = '', seed = '' } = bayes;
        request.push('1', prior, String(iterations), String(seed));
      }
      const [status, first, second] = call('veskarn_compute', 'string', ['string'], [
        request.join(SEPARATOR),
      ]).split(SEPARATOR);
      if (status === 'ok') {
        return { ok: true, reportLines: first.split('\n'), chartSvg: second };
      }
      return { ok: false, field: Number(first), message: second };
    },

    // bayes: as for compute, the batch command's --bayes with its --prior,
    // --iterations and --seed; off when absent. rowsDone and rowsFailed count
    // the rows computed and refused.
    runBatch(csvText, { format = 'report', numbers = 'printed', test = 'rsdt', notes = [], bayes = null } = {},
             onProgress = null) {
      progress = onProgress;
      try {
        const parts = [format, numbers, test, notes.join('\n')];
        if (bayes && bayes.on) {
          const { prior = 'calibrated', iterations = '', seed = '' } = bayes;
          parts.push('1', prior, String(iterations), String(seed));
        }
        const options = parts.join(SEPARATOR);
        const answer = withHeapText(csvText, (pointer) =>
          call('veskarn_run_batch', 'string', ['number', 'string'], [pointer, options]));
        const [output, errors, status, rowsDone, rowsFailed] = answer.split(SEPARATOR);
        return {
          output, errors, status: Number(status), rowsDone: Number(rowsDone), rowsFailed: Number(rowsFailed),
        };
      } finally {
        progress = null;
      }
    },
  };
}
