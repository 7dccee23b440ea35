// SPDX-License-Identifier: BSD-3-Clause
// veskarn-r-generate PACKAGE_DIR: the R package's functions and help pages
// from the analyses' declarations (r-package.sh calls it when it stages the
// package).

#include "r-generate/package_files.h"

int main(int argc, char** argv) {
    return r_generate::RunCommand(argc, argv);
}
