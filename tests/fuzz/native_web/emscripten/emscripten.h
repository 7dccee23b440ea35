// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the page's module takes from emscripten, for building it natively (the
// fuzz target of its JSON boundary): its entry points are plain functions,
// and a call into the page's JavaScript does nothing.

#define EMSCRIPTEN_KEEPALIVE
#define EM_JS(ret, name, params, ...)                                                              \
    ret name params {}
