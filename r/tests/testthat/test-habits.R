# SPDX-License-Identifier: BSD-3-Clause
# The analyses in the habits of R: the patient's scores as case, the controls
# as their summary or their own scores (na.rm as R takes it), refusals naming
# the argument, the single tests as htest objects, and a table's rows shared
# among threads.

# Controls' scores drawn once, with R's generator, for tests that compare the
# raw scores' results with their summary's.
scores_of <- function(n, k, seed) {
  withr_state <- if (exists(".Random.seed", globalenv())) get(".Random.seed", globalenv())
  on.exit(if (!is.null(withr_state)) assign(".Random.seed", withr_state, globalenv()))
  set.seed(seed)
  common <- stats::rnorm(n)
  sapply(seq_len(k), function(j) 50 + 10 * j + (5 + j) * (0.6 * common + 0.8 * stats::rnorm(n)))
}

test_that("the controls' own scores give the numbers of their summary, bit for bit", {
  two <- scores_of(24, 2, 11)
  summary <- vk_dissociation(case = c(45, 70), controls = apply(two, 2, mean),
                             sd = apply(two, 2, sd), sample_size = nrow(two),
                             r = cor(two)[1, 2])
  for (controls in list(two, as.data.frame(two))) {
    raw <- vk_dissociation(case = c(45, 70), controls = controls)
    expect_identical(raw$cells, summary$cells)
    expect_identical(report(raw), report(summary))
  }
  three <- scores_of(40, 3, 12)
  profile <- function(...) vk_profile(case = c(45, 60, 90), cutoff = 5, ...)
  expect_identical(profile(controls = three)$cells,
                   profile(controls = apply(three, 2, mean), sd = apply(three, 2, sd),
                           sample_size = 40, corr = cor(three))$cells)
  # The tasks, then the covariates, as the controls' columns come.
  covariates <- function(...) vk_covariates(case = c(48, 61), k = 1, m = 1, ...)
  expect_identical(covariates(controls = three[, 1:2])$cells,
                   covariates(controls = apply(three[, 1:2], 2, mean),
                              sd = apply(three[, 1:2], 2, sd), sample_size = 40,
                              corr = cor(three[, 1:2]))$cells)
})

test_that("na.rm leaves out the controls with a missing score, as complete cases", {
  scores <- scores_of(30, 2, 13)
  holed <- scores
  holed[c(3, 17), 1] <- NA
  holed[9, 2] <- NA
  e <- tryCatch(vk_dissociation(case = c(45, 70), controls = holed), error = identity)
  expect_s3_class(e, "veskarn_refusal")
  expect_identical(e$argument, "controls")
  expect_match(conditionMessage(e), "NA.*3 rows.*na.rm = TRUE")
  kept <- vk_dissociation(case = c(45, 70), controls = holed, na.rm = TRUE)
  expect_identical(kept$cells, vk_dissociation(case = c(45, 70),
                                               controls = scores[-c(3, 9, 17), ])$cells)
  expect_identical(kept$cells$df, 26)
})

test_that("a refusal names the argument the user gave", {
  call <- function(...) {
    arguments <- utils::modifyList(list(case = c(70, 95), controls = c(100, 100),
                                        sd = c(15, 15), sample_size = 20, r = 0.6), list(...))
    tryCatch(do.call(vk_dissociation, arguments), error = identity)
  }
  scores <- scores_of(20, 2, 14)
  cases <- list(
    list(e = call(sd = c(15, -1)), argument = "sd", input = "sd_y", words = "^sd \\(sd_y\\): "),
    list(e = call(case = c(70, NA)), argument = "case", input = "case_y",
         words = "^case \\(case_y\\): "),
    list(e = call(sample_size = 2), argument = "sample_size", input = "n",
         words = "^sample_size \\(n\\): "),
    list(e = call(case = c(70, 95, 3)), argument = "case", input = "case_x",
         words = "^case: needs 2 numbers \\(1 for case_x, then 1 for case_y\\), not 3$"),
    list(e = call(controls = scores, sd = NULL, sample_size = NULL, r = 0.5), argument = "r",
         input = "r", words = "^r: the correlations come from the controls' scores"),
    list(e = call(controls = scores, sd = NULL), argument = "sample_size", input = "n",
         words = "^sample_size: "),
    list(e = call(controls = scores[, 1], sd = NULL, sample_size = NULL, r = NULL),
         argument = "controls", input = "mean_x", words = "one column of scores for each"),
    list(e = call(controls = data.frame(a = 1:5, b = letters[1:5]), sd = NULL,
                  sample_size = NULL, r = NULL),
         argument = "controls", input = "controls", words = "column b is not numeric")
  )
  for (case in cases) {
    expect_s3_class(case$e, "veskarn_refusal")
    expect_identical(case$e$argument, case$argument)
    expect_identical(case$e$input, case$input)
    expect_match(conditionMessage(case$e), case$words)
  }
})

test_that("the single tests are htest objects holding the result's own numbers", {
  x <- vk_dissociation(case = c(70, 105), controls = c(100, 100), sd = c(15, 15),
                       sample_size = 20, r = 0.6, test = "udt")
  tests <- htests(x)
  expect_named(tests, c("deficit_x", "deficit_y", "difference"))
  for (test in tests) expect_s3_class(test, "htest")
  d <- tests$deficit_x
  expect_identical(unname(d$statistic), x$cells$deficit_x_t)
  expect_identical(d$parameter, c(df = 19))
  expect_identical(d$p.value, x$cells$deficit_x_p)
  expect_identical(unname(d$estimate), x$cells$deficit_x_percent_below)
  expect_identical(as.vector(d$conf.int), c(x$cells$deficit_x_lower, x$cells$deficit_x_upper))
  expect_identical(attr(d$conf.int, "conf.level"), 0.95)
  # One-tailed in the patient's direction: below the controls, then above.
  expect_identical(d$alternative, "less")
  expect_identical(tests$deficit_y$alternative, "greater")
  expect_identical(tests$difference$alternative, "two.sided")
  expect_identical(tests$difference$method, "Unstandardized difference test")
  expect_identical(as_htest(x, "difference")$p.value, x$cells$difference_p)
  expect_output(print(d), "Deficit test on Test X")
  # A Monte Carlo test has no statistic; power has no single test.
  bayes <- vk_covariates(case = c(74, 10), controls = c(100, 12.8), sd = c(15, 2.9),
                         sample_size = 45, k = 1, m = 1,
                         corr = matrix(c(1, 0.42, 0.42, 1), 2), test = "deficit_bayes",
                         iterations = 20000)
  expect_null(as_htest(bayes)$statistic)
  expect_identical(as_htest(bayes)$p.value, bayes$cells$p_one)
  power <- vk_power(test = "deficit", delta = -2, sample_size = 10, alternative = "less")
  expect_length(htests(power), 0)
  expect_error(as_htest(power), class = "veskarn_error")
})

test_that("a table's rows give the same bits on any number of threads", {
  template <- read_text_csv(file.path(test_path("data"), "dissociation_template.csv"))
  rows <- template[rep(1, 40), ]
  rows$case_x <- seq(40, 79)
  rows$test <- factor(rep(c("rsdt", "udt"), 20))
  one <- veskarn_table(rows, bayes = TRUE, iterations = 5000, seed = 3)
  four <- veskarn_table(rows, bayes = TRUE, iterations = 5000, seed = 3, threads = 4)
  expect_identical(four, one)
  expect_identical(one$test, as.character(rows$test))
  expect_type(one$df, "double")
  single <- vk_dissociation(case = c(41, 95), controls = c(100, 100), sd = c(15, 15),
                            sample_size = 20, r = 0.6, test = "udt", bayes = TRUE,
                            iterations = 5000, seed = 3)
  expect_identical(one$bayes_difference_p[2], single$cells$bayes_difference_p)
})
