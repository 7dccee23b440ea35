# SPDX-License-Identifier: BSD-3-Clause
# The R package's speed, timed by R itself, against the batch command on the
# same rows and threads:
#   Rscript bench/r/timing.R [path/to/veskarn-batch] [threads]
# (the package installed: ./scripts/r-package.sh --install). Prints one line
# per figure.
suppressPackageStartupMessages(library(veskarn))
args <- commandArgs(TRUE)
batch <- if (length(args) >= 1) args[1] else "build/batch/veskarn-batch"
threads <- if (length(args) >= 2) as.integer(args[2]) else 1L

# The best of several runs' seconds per call.
per_call <- function(f, calls, runs = 5) {
  best <- Inf
  for (run in seq_len(runs)) {
    started <- proc.time()[["elapsed"]]
    for (i in seq_len(calls)) f()
    best <- min(best, proc.time()[["elapsed"]] - started)
  }
  best / calls
}

seconds <- function(f, runs = 3) {
  best <- Inf
  for (run in seq_len(runs)) {
    started <- proc.time()[["elapsed"]]
    f()
    best <- min(best, proc.time()[["elapsed"]] - started)
  }
  best
}

report <- function(what, value, unit) cat(sprintf("%-58s %10.4f %s\n", what, value, unit))

# One call, everything R does around the core included.
report("vk_dissociation (two deficit tests, the difference test)",
       1000 * per_call(function() vk_dissociation(case = c(70, 95), controls = c(100, 100),
                                                 sd = c(15, 15), sample_size = 20,
                                                 r = 0.6), 2000), "ms")
report("vk_covariates, the exact deficit test",
       1000 * per_call(function() vk_covariates(case = c(74, 10), controls = c(100, 12.8),
                                               sd = c(15, 2.9), sample_size = 45, k = 1,
                                               m = 1,
                                               corr = matrix(c(1, .42, .42, 1), 2)), 2000),
       "ms")
report("veskarn_compute, the two tests (no argument gathering)",
       1000 * per_call(function() veskarn_compute("dissociation", list(
         mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15, r = 0.6, n = 20, case_x = 70,
         case_y = 95)), 2000), "ms")

# 10,000 two-test rows: the package's table against the batch command's CSV.
set.seed(5)
rows <- data.frame(mean_x = round(runif(10000, 80, 120), 1), sd_x = round(runif(10000, 5, 20), 1),
                   mean_y = round(runif(10000, 80, 120), 1), sd_y = round(runif(10000, 5, 20), 1),
                   r = round(runif(10000, -0.8, 0.9), 2), n = sample(5:200, 10000, TRUE),
                   case_x = round(runif(10000, 40, 130), 1),
                   case_y = round(runif(10000, 40, 130), 1))
input <- tempfile(fileext = ".csv")
output <- tempfile(fileext = ".csv")
utils::write.csv(rows, input, row.names = FALSE, quote = FALSE)
r_table <- seconds(function() veskarn_table(rows, threads = threads))
batch_table <- seconds(function() system2(batch, c("--format", "csv", "--numbers", "full",
                                                   "--jobs", threads, "-o", output, input)))
report(sprintf("veskarn_table, 10,000 two-test rows, %d thread(s)", threads), r_table, "s")
report(sprintf("veskarn-batch, the same rows, --jobs %d", threads), batch_table, "s")
report("  ratio", r_table / batch_table, "x")

# The Bayesian estimates at 1,000,000 draws, one row on one thread (the
# batch command gives each row one).
one <- tempfile(fileext = ".csv")
utils::write.csv(rows[1, ], one, row.names = FALSE, quote = FALSE)
r_bayes <- seconds(function() vk_dissociation(case = c(rows$case_x[1], rows$case_y[1]),
                                              controls = c(rows$mean_x[1], rows$mean_y[1]),
                                              sd = c(rows$sd_x[1], rows$sd_y[1]),
                                              sample_size = rows$n[1], r = rows$r[1],
                                              bayes = TRUE, iterations = 1e6))
batch_bayes <- seconds(function() system2(batch, c("--bayes", "--iterations", "1000000",
                                                   "--jobs", "1", "-o", output, one)))
report("vk_dissociation, Bayesian, 1,000,000 draws, one thread", r_bayes, "s")
report("veskarn-batch, the same row, one thread", batch_bayes, "s")
report("  ratio", r_bayes / batch_bayes, "x")
unlink(c(input, output, one))
