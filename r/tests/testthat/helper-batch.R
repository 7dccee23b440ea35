# SPDX-License-Identifier: BSD-3-Clause
# The batch command's own outputs for the same rows, written by
# scripts/r-package.sh into data/: each input table, its --numbers full CSV
# and its standard error (refusals and warnings by line).

read_text_csv <- function(path) {
  utils::read.csv(path, colClasses = "character", na.strings = character(0),
                  check.names = FALSE, stringsAsFactors = FALSE)
}

# The core's doubles read back from the batch command's text by the C
# library's correctly rounded reader (R's own may miss the last bit).
full_numbers <- function(texts) {
  .Call(veskarn:::`_veskarn_veskarn_read_numbers_`, as.character(texts))
}

# The refusals of a run by line: "line N, column c: words" or "line N: words".
batch_refusals <- function(path) {
  lines <- readLines(path, warn = FALSE)
  lines <- lines[nzchar(lines) & !grepl("^veskarn-batch: line [0-9]+: warning: ", lines)]
  lines <- lines[grepl("^veskarn-batch: line [0-9]+", lines)]
  line <- as.integer(sub("^veskarn-batch: line ([0-9]+).*$", "\\1", lines))
  words <- sub("^veskarn-batch: line [0-9]+(, |: )", "", lines)
  stats::setNames(words, line)
}

# The test cases: every analysis's template, and each reference table there is.
batch_cases <- function() {
  inputs <- list.files(test_path("data"), pattern = "_(template|reference)\\.csv$")
  lapply(inputs, function(file) {
    stem <- sub("\\.csv$", "", file)
    list(
      name = stem,
      analysis = sub("_(template|reference)$", "", stem),
      input = file.path(test_path("data"), file),
      full = file.path(test_path("data"), paste0(stem, "_full.csv")),
      errors = file.path(test_path("data"), paste0(stem, "_errors.txt"))
    )
  })
}
