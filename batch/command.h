// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// veskarn-batch as a function: a program that adds analyses of its own (a
// test's) calls it from its main after adding them.

namespace batch {

// Runs the command with the program's arguments; returns its exit status.
int RunCommand(int argc, char** argv);

} // namespace batch
