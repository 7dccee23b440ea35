# SPDX-License-Identifier: BSD-3-Clause
# One analysis computed from R values: the worked example of the two tests,
# refusals as conditions naming their input, warnings as R warnings, seeds
# that leave R's random state alone, and the result's methods.

worked_example <- list(mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
                       r = 0.6, n = 20L, case_x = 70, case_y = 95)

batch_row <- function(analysis, stem = "template") {
  expected <- read_text_csv(file.path(test_path("data"),
                                      paste0(analysis, "_", stem, "_full.csv")))
  expected[1, , drop = FALSE]
}

test_that("the worked example of the two tests is the batch command's, bit for bit", {
  x <- veskarn_compute("dissociation", worked_example)
  expect_s3_class(x, c("veskarn_dissociation", "veskarn_result"), exact = TRUE)
  expected <- batch_row("dissociation")
  for (column in setdiff(names(expected), c("id", "warnings"))) {
    text <- expected[[column]]
    if (!nzchar(text)) next
    cell <- x$cells[[column]]
    if (is.character(cell)) {
      expect_identical(cell, text, label = column)
    } else {
      expect_identical(cell, full_numbers(text), label = column)
    }
  }
  expect_identical(x$cells$z_x, -2)
  expect_identical(x$cells$verdict, "neither")
})

test_that("R values are given as the batch command's cells would give them", {
  # The same numbers as integers, as doubles, and as the texts of a table.
  texts <- lapply(worked_example, function(v) format(v, digits = 17))
  as_doubles <- lapply(worked_example, as.numeric)
  a <- veskarn_compute("dissociation", worked_example)$full
  expect_identical(veskarn_compute("dissociation", texts)$full, a)
  expect_identical(veskarn_compute("dissociation", as_doubles)$full, a)
  # NA and "" leave an input blank: its default (the test: rsdt) is taken.
  expect_identical(veskarn_compute("dissociation", c(worked_example, test = NA))$full, a)
  expect_identical(veskarn_compute("dissociation", c(worked_example, test = ""))$full, a)
  udt <- veskarn_compute("dissociation", c(worked_example, test = "udt"))
  expect_identical(udt$cells$test, "udt")
  # A count given as a double R would print with an exponent is a whole number.
  expect_identical(veskarn_compute("dissociation", worked_example,
                                   list(bayes = TRUE, iterations = 1e5))$full,
                   veskarn_compute("dissociation", worked_example,
                                   list(bayes = "on", iterations = 100000L))$full)
  # A double that needs all seventeen digits reaches the core unchanged.
  near <- worked_example
  near$case_x <- 70 + 2^-40
  expect_false(identical(veskarn_compute("dissociation", near)$cells$z_x, -2))
})

test_that("a refusal is a veskarn_refusal condition naming its input", {
  cases <- list(
    list(change = list(sd_x = -15), input = "sd_x"),
    list(change = list(r = 1.5), input = "r"),
    list(change = list(n = 2L), input = "n"),
    list(change = list(case_y = "ninety"), input = "case_y"),
    list(change = list(mean_x = NULL), input = "mean_x")
  )
  for (case in cases) {
    inputs <- utils::modifyList(worked_example, case$change)
    if (is.null(case$change[[1]])) inputs[names(case$change)] <- list(NULL)
    e <- tryCatch(veskarn_compute("dissociation", inputs), error = identity)
    expect_s3_class(e, c("veskarn_refusal", "veskarn_error", "error", "condition"),
                    exact = TRUE)
    expect_identical(e$input, case$input)
    expect_match(conditionMessage(e), paste0("^column ", case$input, ": "))
  }
  # An option's refusal names the option.
  e <- tryCatch(veskarn_compute("dissociation", worked_example, list(bayes = "maybe")),
                error = identity)
  expect_s3_class(e, "veskarn_refusal")
  expect_identical(e$input, "bayes")
})

test_that("an analysis that does not exist is an error, not a crash", {
  e <- tryCatch(veskarn_compute("nonesuch", worked_example), error = identity)
  expect_s3_class(e, "veskarn_error")
  expect_false(inherits(e, "veskarn_refusal"))
  expect_error(veskarn_compute("dissociation", list(1, 2)), "named")
})

test_that("a seed gives the same bits twice and leaves R's random state as it was", {
  set.seed(20240105)
  before <- get(".Random.seed", envir = globalenv())
  options <- list(bayes = TRUE, iterations = 20000L, seed = 7L)
  a <- veskarn_compute("dissociation", worked_example, options)
  b <- veskarn_compute("dissociation", worked_example, options)
  expect_identical(get(".Random.seed", envir = globalenv()), before)
  expect_true("bayes_deficit_x_p" %in% names(a$cells))
  expect_identical(a$cells, b$cells)
  expect_identical(a$report, b$report)
  other <- veskarn_compute("dissociation", worked_example,
                           utils::modifyList(options, list(seed = 8L)))
  expect_false(identical(a$cells$bayes_deficit_x_p, other$cells$bayes_deficit_x_p))
  table <- veskarn_table(as.data.frame(worked_example), "dissociation",
                         bayes = "on", iterations = 20000L, seed = 7L)
  expect_identical(table$bayes_deficit_x_p, a$cells$bayes_deficit_x_p)
  expect_identical(get(".Random.seed", envir = globalenv()), before)
})

test_that("the result prints the report's lines and converts to one row", {
  x <- veskarn_compute("dissociation", worked_example)
  printed <- capture.output(returned <- withVisible(print(x)))
  expect_identical(printed, report(x))
  expect_false(returned$visible)
  expect_identical(returned$value, x)
  expect_identical(format(x), report(x))
  expect_true(any(grepl("DISSOCIATIONS RESULT", report(x), fixed = TRUE)))
  row <- as.data.frame(x)
  expect_identical(nrow(row), 1L)
  expect_identical(names(row), names(x$cells))
  expect_identical(row$difference_p, x$cells$difference_p)
  expect_identical(row$verdict, "neither")
})

test_that("a list cell is a numeric vector, in the result and in a table", {
  profile <- read_text_csv(file.path(test_path("data"), "profile_template.csv"))
  inputs <- as.list(profile[1, intersect(names(profile),
                                         veskarn_analyses()$profile$inputs)])
  x <- veskarn_compute("profile", inputs)
  expect_length(x$cells$z, as.integer(inputs$k))
  table <- veskarn_table(profile, "profile")
  expect_identical(table$z[[1]], x$cells$z)
  # A list column of numeric vectors gives the same row as ';' texts.
  numeric_lists <- profile
  for (name in c("means", "sds", "corr", "scores")) {
    numeric_lists[[name]] <- I(lapply(strsplit(profile[[name]], ";"), as.numeric))
  }
  expect_identical(veskarn_table(numeric_lists, "profile")$z, table$z)
})

test_that("one bad row of a table never stops the others", {
  rows <- rbind(as.data.frame(worked_example),
                utils::modifyList(as.data.frame(worked_example), list(sd_x = -1)),
                utils::modifyList(as.data.frame(worked_example), list(case_x = NA)))
  table <- veskarn_table(rows)
  expect_identical(nrow(table), 3L)
  expect_identical(table$message[1], "")
  expect_match(table$message[2], "^column sd_x: ")
  expect_match(table$message[3], "^column case_x: ")
  expect_identical(table$z_x[1], -2)
  expect_true(is.na(table$z_x[2]) && is.na(table$z_x[3]))
  expect_identical(table$verdict, c("neither", NA, NA))
  # A column of the user's own is left alone; a misspelt input's is refused.
  rows$patient <- c("A", "B", "C")
  expect_identical(veskarn_table(rows)$z_x, table$z_x)
  misspelt <- cbind(rows, tset = "udt")
  e <- tryCatch(veskarn_table(misspelt), error = identity)
  expect_s3_class(e, "veskarn_refusal")
  expect_match(conditionMessage(e), "\"tset\" is not an input of dissociation; did you mean \"test\"")
})

test_that("the chart is the core's SVG", {
  x <- veskarn_compute("dissociation", worked_example)
  file <- tempfile(fileext = ".svg")
  on.exit(unlink(file))
  chart(x, file)
  svg <- readChar(file, file.size(file), useBytes = TRUE)
  expect_true(grepl("<svg", svg, fixed = TRUE))
  at_once <- veskarn_compute("dissociation", worked_example, with_chart = TRUE)
  expect_identical(svg, at_once$chart_svg)
})

test_that("the generated function gives the generic call's result", {
  skip_if_not(exists("vk_dissociation"))
  a <- vk_dissociation(case = c(70, 95), controls = c(100, 100), sd = c(15, 15),
                       sample_size = 20, r = 0.6)
  expect_identical(a$cells, veskarn_compute("dissociation", worked_example)$cells)
})

test_that("each warning of the outcome is an R warning of class veskarn_warning", {
  # A cell the equation's form does not use: left out, with the batch
  # command's warning.
  inputs <- list(form = "equation", k = 1L, n = 140L, intercept = 61.4, slopes = -0.29,
                 see = 8.1, x_means = 52.6, x_sds = 17.3, y_mean = 50,
                 case_x = 68, case_y = 30)
  caught <- list()
  x <- withCallingHandlers(veskarn_compute("regression", inputs), warning = function(w) {
    caught[[length(caught) + 1]] <<- w
    invokeRestart("muffleWarning")
  })
  expect_length(caught, 1)
  expect_s3_class(caught[[1]], "veskarn_warning")
  expect_identical(conditionMessage(caught[[1]]),
                   "the equation form does not use y_mean: left out")
  expect_identical(x$warnings, conditionMessage(caught[[1]]))
  # A table collects them by row and signals none.
  expect_no_warning(table <- veskarn_table(as.data.frame(inputs), "regression"))
  expect_identical(table$warnings[[1]], x$warnings)
  without <- inputs[names(inputs) != "y_mean"]
  expect_identical(veskarn_compute("regression", without)$cells, x$cells)
})
