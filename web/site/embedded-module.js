// SPDX-License-Identifier: BSD-3-Clause
//
// The calculation module carried inside the page itself, for the single-file
// edition (veskarn.html): the WebAssembly, gzip-compressed, in base64. The
// release build writes it; the served site has none and fetches
// veskarn.wasm beside its scripts.

export const embeddedModule = null;
