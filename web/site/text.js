// SPDX-License-Identifier: BSD-3-Clause
//
// Plain helpers of the page: file bytes, the first look at a chosen file, the
// decimal separator of the browser's language, sizes and durations in words.

// The largest file the page takes for a batch run.
export const MAX_BATCH_BYTES = 50 * 1024 * 1024;

// The bytes of a text saved as the desktop saves it: 8-bit Latin-1, each
// UTF-16 unit beyond Latin-1 written as '?'.
export function latin1Bytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    bytes[i] = code <= 0xff ? code : 0x3f;
  }
  return bytes;
}

// The saved text of report lines: every line followed by CR LF.
export function crlfText(lines) {
  let text = '';
  for (const line of lines) text += `${line}\r\n`;
  return text;
}

// The decimal separator of a language: ',' or '.' (anything else is taken as '.').
export function decimalSeparator(language) {
  try {
    const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal');
    return part && part.value === ',' ? ',' : '.';
  } catch {
    return '.';
  }
}

function startsWith(bytes, signature) {
  if (bytes.length < signature.length) return false;
  return signature.every((b, i) => bytes[i] === b);
}

function megabytes(size) {
  return (size / (1024 * 1024)).toFixed(size < 10 * 1024 * 1024 ? 1 : 0);
}

const SAVE_AS_CSV = 'Save it from your spreadsheet as CSV (UTF-8 or plain) and choose that file.';

// What is wrong with a file for a batch run, from its size and first bytes,
// or null when it may be a CSV text. The core reads the rest.
export function batchFileProblem(size, head) {
  if (size === 0) return 'The file is empty.';
  if (size > MAX_BATCH_BYTES) {
    return `The file is ${megabytes(size)} MB; the page takes CSV files up to ` +
      `${MAX_BATCH_BYTES / (1024 * 1024)} MB. Split the case series into smaller files.`;
  }
  if (startsWith(head, [0xff, 0xfe, 0x00, 0x00]) || startsWith(head, [0x00, 0x00, 0xfe, 0xff])) {
    return `The file is UTF-32. ${SAVE_AS_CSV}`;
  }
  if (startsWith(head, [0xff, 0xfe]) || startsWith(head, [0xfe, 0xff])) {
    return `The file is UTF-16. ${SAVE_AS_CSV}`;
  }
  if (startsWith(head, [0x50, 0x4b, 0x03, 0x04]) || startsWith(head, [0xd0, 0xcf, 0x11, 0xe0])) {
    return `The file is a spreadsheet workbook or another archive, not a CSV text. ${SAVE_AS_CSV}`;
  }
  if (startsWith(head, [0x25, 0x50, 0x44, 0x46])) return 'The file is a PDF document, not a CSV text.';
  const images = [[0x89, 0x50, 0x4e, 0x47], [0xff, 0xd8, 0xff], [0x47, 0x49, 0x46, 0x38]];
  if (images.some((signature) => startsWith(head, signature)) ||
      (startsWith(head, [0x52, 0x49, 0x46, 0x46]) && head.length >= 12 &&
       startsWith(head.subarray(8), [0x57, 0x45, 0x42, 0x50]))) {
    return 'The file is an image, not a CSV text.';
  }
  let controls = 0;
  for (const b of head) {
    if (b === 0) {
      return 'The file holds NUL bytes: it is not a CSV text (or it is UTF-16 without a byte-order mark). ' +
        SAVE_AS_CSV;
    }
    if (b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0d && b !== 0x0c) controls += 1;
  }
  if (controls > 0 && controls * 100 > head.length) {
    return `The file holds binary data, not a CSV text. ${SAVE_AS_CSV}`;
  }
  return null;
}

// The file's size in words.
export function describeSize(size) {
  if (size < 1024) return `${size} bytes`;
  if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`;
  return `${megabytes(size)} MB`;
}

// A duration in seconds in words, rounded up: "40 s", "2 min 5 s", "1 h 20 min".
export function describeDuration(seconds) {
  const whole = Math.max(1, Math.ceil(seconds));
  if (whole < 60) return `${whole} s`;
  if (whole < 3600) {
    const rest = whole % 60;
    return rest === 0 ? `${whole / 60} min` : `${Math.floor(whole / 60)} min ${rest} s`;
  }
  const minutes = Math.ceil(whole / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${minutes / 60} h` : `${Math.floor(minutes / 60)} h ${rest} min`;
}
