// SPDX-License-Identifier: BSD-3-Clause
// veskarn-batch: an analysis (the worksheet's by default) for a case series
// read from CSV.

#include "batch/command.h"

int main(int argc, char** argv) {
    return batch::RunCommand(argc, argv);
}
