# SPDX-License-Identifier: BSD-3-Clause
# The package's R side: one generic way to compute any analysis the core
# declares (the per-analysis vk_ functions call it), its result's methods, and
# a table of patients computed row by row as the batch command does.


veskarn_refusal <- function(message, input, analysis, argument = input) {
  structure(
    class = c("veskarn_refusal", "veskarn_error", "error", "condition"),
    list(message = message, call = NULL, input = input, argument = argument,
         analysis = analysis)
  )
}

veskarn_failure <- function(message, analysis) {
  structure(
    class = c("veskarn_error", "error", "condition"),
    list(message = message, call = NULL, analysis = analysis)
  )
}

# The argument of a vk_ function's call that gave an input, or NULL (a
# generic call, or an input given by its own name).
argument_of <- function(arguments, input) {
  if (is.null(arguments) || is.na(arguments[input])) NULL else arguments[[input]]
}

# The words a refusal is shown with: the input first, as the argument that
# gave it (a function's call) or as the batch command names its column.
refusal_words <- function(out, arguments = NULL) {
  input <- out$refusal_input
  if (!nzchar(input)) return(out$message)
  argument <- argument_of(arguments, input)
  if (!is.null(argument)) {
    paste0(argument, " (", input, "): ", out$message)
  } else {
    paste0("column ", input, ": ", out$message)
  }
}

check_values <- function(values, what) {
  if (!is.list(values)) {
    stop(what, " must be a list named by the analysis's ", what)
  }
  if (length(values) > 0 && (is.null(names(values)) || any(!nzchar(names(values))))) {
    stop("every element of ", what, " must be named")
  }
  values
}

run_core <- function(analysis, inputs, options, threads, with_chart) {
  .Call(`_veskarn_veskarn_run_`, as.character(analysis)[1],
        check_values(inputs, "inputs"), check_values(options, "options"),
        as.integer(threads)[1], isTRUE(with_chart))
}

veskarn_compute <- function(analysis, inputs, options = list(), threads = 1L,
                            with_chart = FALSE, arguments = NULL) {
  out <- run_core(analysis, inputs, options, threads, with_chart)
  if (out$status == "refused") {
    input <- out$refusal_input
    argument <- argument_of(arguments, input)
    if (is.null(argument)) argument <- input
    stop(veskarn_refusal(refusal_words(out, arguments), input, analysis, argument))
  }
  if (out$status != "ok") {
    stop(veskarn_failure(out$message, analysis))
  }
  for (w in out$warnings) {
    warning(structure(class = c("veskarn_warning", "warning", "condition"),
                      list(message = w, call = NULL)))
  }
  structure(
    list(
      analysis = analysis,
      report = out$report,
      cells = out$cells,
      printed = out$printed,
      full = out$full,
      warnings = out$warnings,
      chart_svg = if (isTRUE(with_chart)) out$chart_svg else NULL,
      call = list(inputs = inputs, options = options, threads = threads)
    ),
    class = c(paste0("veskarn_", analysis), "veskarn_result")
  )
}

# A vector split into the inputs it gathers, by their sizes (NA: the only
# one, which takes it whole).
split_parts <- function(values, sizes, argument, analysis) {
  parts <- names(sizes)
  if (length(sizes) == 1) {
    values <- list(values)
    names(values) <- parts
    return(values)
  }
  if (is.null(values)) {
    values <- vector("list", length(sizes))
    names(values) <- parts
    return(values)
  }
  counts <- unlist(sizes, use.names = FALSE)
  # One number each, the common case, at once.
  if (length(values) == length(counts) && is.numeric(counts) && all(counts == 1)) {
    values <- as.list(values)
    names(values) <- parts
    return(values)
  }
  if (!is.numeric(counts) || length(counts) != length(sizes) || anyNA(counts) ||
      any(counts < 0) || any(counts != round(counts)) || sum(counts) != length(values)) {
    sizes_text <- if (is.numeric(counts) && length(counts) == length(sizes)) {
      paste0(sum(counts), " numbers (",
             paste(counts, "for", names(sizes), collapse = ", then "), ")")
    } else {
      paste("one number for each of", paste(names(sizes), collapse = ", then "))
    }
    stop(veskarn_refusal(paste0(argument, ": needs ", sizes_text, ", not ", length(values)),
                         names(sizes)[1], analysis, argument))
  }
  ends <- cumsum(counts)
  parts <- lapply(seq_along(counts), function(i) {
    if (counts[i] == 0) NULL else values[(ends[i] - counts[i] + 1):ends[i]]
  })
  stats::setNames(parts, names(sizes))
}

# The controls' own scores as a numeric matrix, one column per score.
scores_matrix <- function(controls, analysis) {
  refuse <- function(words) {
    stop(veskarn_refusal(paste0("controls: ", words), "controls", analysis, "controls"))
  }
  if (is.data.frame(controls)) {
    numeric <- vapply(controls, function(column) is.numeric(column) || is.logical(column) &&
                        all(is.na(column)), TRUE)
    if (!all(numeric)) {
      refuse(paste0("the column ", names(controls)[!numeric][1],
                    " is not numeric: the controls' scores must be numbers"))
    }
    controls <- as.matrix(controls)
  }
  if (!is.numeric(controls) && !(is.logical(controls) && all(is.na(controls)))) {
    refuse("give the controls' means (with sd and sample_size) or their scores as numbers")
  }
  if (is.null(dim(controls))) controls <- matrix(controls, ncol = 1)
  storage.mode(controls) <- "double"
  controls
}

# The patient's scores and the controls' summary by the names the analysis
# declares: case split into its inputs; controls the controls' means (with sd
# and sample_size), or, when sd is NULL, the controls' own scores, whose
# means, standard deviations, correlations and number are computed here as R
# computes them (mean, sd, cor, nrow), after leaving out the controls with a
# missing score when na.rm is TRUE.
veskarn_sample <- function(case, controls, sd, sample_size, na.rm, cases, means, sds,
                           correlations, correlation_matrix, count,
                           analysis = "the analysis") {
  values <- split_parts(case, cases, "case", analysis)
  if (!is.null(sd) || is.null(controls)) {
    values <- c(values, split_parts(controls, means, "controls", analysis),
                split_parts(sd, sds, "sd", analysis), correlations)
    if (!is.null(count)) values[[count]] <- sample_size
    return(values)
  }
  x <- scores_matrix(controls, analysis)
  refuse <- function(argument, input, words) {
    stop(veskarn_refusal(paste0(argument, ": ", words), input, analysis, argument))
  }
  if (!is.null(sample_size)) {
    refuse("sample_size", count, paste0("the number of controls is the number of rows of ",
                                         "their scores: leave sample_size out"))
  }
  for (name in names(correlations)) {
    if (!is.null(correlations[[name]])) {
      refuse(name, name, paste0("the correlations come from the controls' scores: leave ",
                                 name, " out"))
    }
  }
  complete <- stats::complete.cases(x)
  if (!all(complete)) {
    if (!isTRUE(na.rm)) {
      refuse("controls", "controls", paste0(
        "the controls' scores hold missing values (NA) in ", sum(!complete),
        if (sum(!complete) == 1) " row" else " rows",
        ": give na.rm = TRUE to leave those controls out"))
    }
    x <- x[complete, , drop = FALSE]
  }
  if (nrow(x) < 2) {
    refuse("controls", "controls", paste0("needs the scores of at least 2 controls, not ",
                                          nrow(x)))
  }
  column_means <- unname(apply(x, 2, mean))
  column_sds <- unname(apply(x, 2, stats::sd))
  if (length(means) > 1 && ncol(x) != length(means)) {
    refuse("controls", names(means)[1], paste0(
      "needs one column of scores for each of ", paste(names(means), collapse = ", then "),
      ", not ", ncol(x)))
  }
  r <- if (ncol(x) > 1) unname(stats::cor(x)) else matrix(1, 1, 1)
  values <- c(values, split_parts(column_means, means, "controls", analysis),
              split_parts(column_sds, sds, "sd", analysis))
  for (name in names(correlations)) {
    values[[name]] <- if (isTRUE(correlation_matrix[[name]])) r else r[1, 2]
  }
  if (!is.null(count)) values[[count]] <- nrow(x)
  values
}

veskarn_analyses <- function() {
  .Call(`_veskarn_veskarn_describe_`)
}

report <- function(x, ...) UseMethod("report")

report.veskarn_result <- function(x, ...) x$report

format.veskarn_result <- function(x, ...) x$report

print.veskarn_result <- function(x, ...) {
  writeLines(x$report)
  invisible(x)
}

as.data.frame.veskarn_result <- function(x, row.names = NULL, optional = FALSE, ...) {
  columns <- lapply(x$cells, function(cell) {
    if (is.character(cell)) cell else if (length(cell) == 1) cell else I(list(cell))
  })
  as.data.frame(columns, row.names = row.names, optional = TRUE,
                stringsAsFactors = FALSE, check.names = FALSE)
}

chart <- function(x, file, ...) UseMethod("chart")

# The chart is laid out only when asked for: the result is computed again with
# the chart, from the same inputs (a seed gives the same numbers again).
chart.veskarn_result <- function(x, file, ...) {
  svg <- x$chart_svg
  if (is.null(svg)) {
    out <- suppressWarnings(run_core(x$analysis, x$call$inputs, x$call$options,
                                     x$call$threads, TRUE))
    svg <- out$chart_svg
  }
  if (!nzchar(svg)) {
    stop(veskarn_failure(paste0("the ", x$analysis, " analysis has no chart"), x$analysis))
  }
  con <- file(file, open = "wb")
  on.exit(close(con))
  writeBin(charToRaw(enc2utf8(svg)), con)
  invisible(file)
}

veskarn_table <- function(data, analysis = "dissociation", ..., threads = 1L) {
  data <- as.data.frame(data, stringsAsFactors = FALSE)
  options <- check_values(list(...), "options")
  described <- veskarn_analyses()[[analysis]]
  if (is.null(described)) {
    stop(veskarn_failure(paste0("no analysis is named \"", analysis, "\""), analysis))
  }
  given <- intersect(names(data), described$inputs)
  # A column one edit from an input's name (two from a long one) is a
  # misspelling, not a column of the user's own: refused, by the batch
  # command's rule, rather than left out in silence.
  others <- setdiff(names(data), c(described$inputs, "id"))
  nearest <- .Call(`_veskarn_veskarn_near_inputs_`, as.character(analysis)[1], others)
  for (i in seq_along(others)) {
    name <- others[i]
    near <- nearest[i]
    if (nzchar(near)) {
      stop(veskarn_refusal(paste0("the column \"", name, "\" is not an input of ", analysis,
                                  "; did you mean \"", near, "\"?"), name, analysis))
    }
  }
  out <- .Call(`_veskarn_veskarn_table_`, as.character(analysis)[1],
               lapply(stats::setNames(given, given), function(name) data[[name]]),
               nrow(data), options, as.integer(threads)[1])
  table <- data.frame(row.names = seq_len(nrow(data)))
  for (name in names(out$cells)) {
    column <- out$cells[[name]]
    table[[name]] <- if (is.list(column)) I(column) else column
  }
  table$message <- out$message
  table$warnings <- I(out$warnings)
  rownames(table) <- NULL
  table
}

# The single tests of a result as the stats package's "htest" objects, so
# that what works with t.test()'s result (printing it, tidying it into a data
# frame) works with these: named by the analysis's declaration, each built
# from the table's cells in full.
htests <- function(x, ...) UseMethod("htests")

htests.veskarn_result <- function(x, ...) {
  declared <- veskarn_analyses()[[x$analysis]]$tests
  cell <- function(column) {
    if (!nzchar(column)) return(NA_real_)
    value <- x$cells[[column]]
    if (is.null(value) || !is.numeric(value) || length(value) != 1) NA_real_ else value
  }
  tests <- list()
  # A test may be declared once for each word of the column it depends on,
  # under one name.
  for (i in seq_along(declared)) {
    name <- names(declared)[i]
    test <- declared[[i]]
    if (nzchar(test$when_column) && !(x$cells[[test$when_column]] %in% test$when_words)) next
    p <- cell(test$p)
    if (is.na(p)) next
    statistic <- cell(test$statistic)
    alternative <- test$tails
    if (alternative == "patient") {
      alternative <- if (!is.na(statistic) && statistic > 0) "greater" else "less"
    }
    result <- list(
      statistic = if (!is.na(statistic)) stats::setNames(statistic, test$statistic_name),
      parameter = if (length(test$parameters) > 0) {
        values <- vapply(test$parameters, cell, 0)
        if (!anyNA(values)) stats::setNames(values, test$parameter_names)
      },
      p.value = p,
      estimate = if (nzchar(test$estimate) && !is.na(cell(test$estimate))) {
        stats::setNames(cell(test$estimate), test$estimate_name)
      },
      null.value = if (test$tails != "greater") {
        c("difference between the patient and the controls" = 0)
      },
      alternative = alternative,
      method = test$method,
      data.name = paste0("the patient and the controls (", x$analysis, ")")
    )
    lower <- cell(test$lower)
    upper <- cell(test$upper)
    if (!is.na(lower) && !is.na(upper)) {
      result$conf.int <- structure(c(lower, upper), conf.level = 0.95)
    }
    tests[[name]] <- structure(Filter(Negate(is.null), result), class = "htest")
  }
  tests
}

# One of them: the one named, or the first the result has.
as_htest <- function(x, test = NULL, ...) {
  all <- htests(x)
  if (length(all) == 0) {
    stop(veskarn_failure(paste0("the ", x$analysis, " result has no single test"), x$analysis))
  }
  if (is.null(test)) return(all[[1]])
  if (!test %in% names(all)) {
    stop(veskarn_failure(paste0("the ", x$analysis, " result has no test \"", test,
                                "\"; it has ", paste(names(all), collapse = ", ")), x$analysis))
  }
  all[[test]]
}
