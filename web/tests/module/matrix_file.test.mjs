// SPDX-License-Identifier: BSD-3-Clause
//
// A correlation matrix file read through the module's JSON boundary, as the
// page's grid reads one: the cells' texts of a full or a lower-triangular
// file, and a refusal's message (with its full stop) and the cell at fault.
// The formats themselves are tested natively (tests/input/test_matrix_file.cpp).
//
// Needs the site (build-web/site/, or VESKARN_SITE): scripts/web.sh --build.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const REPO = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', '..', '..');
const SITE = resolve(process.env.VESKARN_SITE || join(REPO, 'build-web', 'site'));

const { loadCore } = await import(pathToFileURL(join(SITE, 'core.js')).href);
const core = await loadCore({ wasmBinary: readFileSync(join(SITE, 'veskarn.wasm')) });

test('a matrix file gives its cells, or its refusal naming the cell', () => {
  const cells = ['1', '0.5', '-.2', '0.5', '1', '0.4', '-.2', '0.4', '1'];
  assert.deepEqual(core.readMatrix('1\n0.5 1\n-.2 0.4 1\n', 3),
                   { status: 'ok', size: 3, lowerTriangle: true, texts: cells });
  // Size 0: as many rows as the file holds.
  assert.deepEqual(core.readMatrix('1,0.5,-.2\r\n0.5,1,0.4\r\n-.2,0.4,1,\r\n', 0),
                   { status: 'ok', size: 3, lowerTriangle: false, texts: cells });
  assert.deepEqual(core.readMatrix('1\n0.5,1\n-.2,1.4,1\n', 3), {
    status: 'refused', message: 'row 3, column 2 must be from -1 to 1, not 1.4.', row: 3, column: 2,
  });
  assert.equal(core.readMatrix('1\n0.5 1\n', 3).message,
               'the file holds 2 rows of numbers, but the matrix is 3 x 3: it needs 3 rows.');
  assert.match(core.description.matrixFileGuidance, /lower triangle/);
});
