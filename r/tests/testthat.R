# SPDX-License-Identifier: BSD-3-Clause
library(testthat)
library(veskarn)

test_check("veskarn")
