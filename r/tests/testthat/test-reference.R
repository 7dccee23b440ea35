# SPDX-License-Identifier: BSD-3-Clause
# Every row of the independent implementation's reference tables through the
# package, within the tables' own tolerances: exact values to 1e-6 relative
# (or 1e-9 absolute), a power integral to 1e-5, the base rates to 1e-5,
# whole numbers and statuses equal, Monte Carlo values within 4 combined
# standard errors; an unusable row refused.

reference_cases <- function() {
  files <- list.files(test_path("data"), pattern = "_reference\\.csv$")
  stats::setNames(file.path(test_path("data"), files), sub("_reference\\.csv$", "", files))
}

numbers_of <- function(text) {
  if (length(text) == 0 || is.na(text) || !nzchar(text)) return(numeric(0))
  as.numeric(strsplit(text, ";", fixed = TRUE)[[1]])
}

whole_columns <- c("df", "df1", "df2", "count_one", "count_two", "n_needed", "draws")

for (analysis in names(reference_cases())) {
  test_that(paste("the reference rows of", analysis, "within their tolerance"), {
    reference <- read_text_csv(reference_cases()[[analysis]])
    described <- veskarn_analyses()[[analysis]]
    inputs <- reference[intersect(names(reference), described$inputs)]
    table <- veskarn_table(inputs, analysis)
    expect_identical(nrow(table), nrow(reference))
    first_output <- match("status", names(reference)) + 1
    outputs <- names(reference)[first_output:ncol(reference)]
    outputs <- outputs[!grepl("_se$", outputs) & outputs %in% names(table)]
    compared <- 0
    for (i in seq_len(nrow(reference))) {
      what <- paste(analysis, reference$id[i], if ("test" %in% names(reference)) reference$test[i])
      usable <- reference$status[i] %in% c("ok", "unachievable", "unreached")
      if (!usable) {
        expect_true(nzchar(table$message[i]), label = paste(what, "is refused"))
        next
      }
      expect_identical(table$message[i], "", label = what)
      if ("status" %in% names(table)) {
        expect_identical(table$status[i], reference$status[i], label = paste(what, "status"))
      }
      for (column in outputs) {
        expected <- numbers_of(reference[[column]][i])
        if (length(expected) == 0) next
        got <- table[[column]][[i]]
        label <- paste(what, column)
        expect_identical(length(got), length(expected), label = label)
        if (length(got) != length(expected)) next
        compared <- compared + 1
        reference_se <- numbers_of(reference[[paste0(column, "_se")]][i])
        own_se <- if (paste0(column, "_se") %in% names(table)) {
          unlist(table[[paste0(column, "_se")]][[i]])
        }
        if (column %in% whole_columns) {
          expect_identical(got, expected, label = label)
        } else if (length(reference_se) > 0 || (length(own_se) > 0 && !anyNA(own_se))) {
          se <- sqrt(c(reference_se, 0)[seq_along(expected)]^2 +
                       c(own_se, 0)[seq_along(expected)]^2)
          expect_true(all(abs(got - expected) <= 4 * se), label = paste(label, "within 4 SE"))
        } else {
          relative <- if (column %in% c("br_one", "br_two") ||
                          (analysis == "power" && reference$test[i] == "covariates")) 1e-5
                      else 1e-6
          expect_true(all(abs(got - expected) <= pmax(relative * abs(expected), 1e-9)),
                      label = paste(label, ":", paste(got, collapse = ";"), "against",
                                    paste(expected, collapse = ";")))
        }
      }
    }
    expect_gt(compared, 0)
  })
}
