# SPDX-License-Identifier: BSD-3-Clause
# veskarn_table() against the batch command, row by row: every computed
# number the same double, every text the same, every refusal the same words,
# every warning the same.

test_that("the test data was written by the staging step", {
  cases <- batch_cases()
  expect_gte(length(cases), 5)
  expect_setequal(unique(vapply(cases, `[[`, "", "analysis")),
                  names(veskarn_analyses()))
})

for (case in batch_cases()) {
  test_that(paste("veskarn_table gives the batch command's full numbers:", case$name), {
    input <- read_text_csv(case$input)
    expected <- read_text_csv(case$full)
    refusals <- batch_refusals(case$errors)
    table <- veskarn_table(input, case$analysis)
    expect_equal(nrow(table), nrow(input))

    # The batch command writes its computed rows in order and names a
    # refused one by its line (the header is line 1 and these files have no
    # blank or comment lines).
    lines <- seq_len(nrow(input)) + 1L
    expect_equal(nrow(expected) + length(refusals), nrow(input))
    computed <- 0L

    for (i in seq_len(nrow(input))) {
      refused <- refusals[as.character(lines[i])]
      if (!is.na(refused)) {
        expect_identical(table$message[i], unname(refused), label = paste("row", i))
        next
      }
      expect_identical(table$message[i], "", label = paste("row", i, "message"))
      computed <- computed + 1L
      row <- expected[computed, , drop = FALSE]
      if ("id" %in% names(input) && nzchar(input$id[i])) {
        expect_identical(row$id, input$id[i])
      }
      for (column in setdiff(names(expected), c("id", "warnings"))) {
        text <- row[[column]]
        got <- table[[column]][[i]]
        what <- paste("row", i, "column", column)
        if (!nzchar(text)) {
          expect_true(length(got) == 1 && is.na(got), label = what)
        } else if (is.character(got)) {
          expect_identical(got, text, label = what)
        } else {
          expect_identical(got, full_numbers(strsplit(text, ";", fixed = TRUE)[[1]]),
                           label = what)
        }
      }
      expect_identical(paste(table$warnings[[i]], collapse = "; "), row$warnings,
                       label = paste("row", i, "warnings"))
    }
  })
}
