# SPDX-License-Identifier: BSD-3-Clause
# The package's R side: one generic way to compute any analysis the core
# declares (the per-analysis vk_ functions call it), its result's methods, and
# a table of patients computed row by row as the batch command does.


veskarn_refusal <- function(message, input, analysis) {
  structure(
    class = c("veskarn_refusal", "veskarn_error", "error", "condition"),
    list(message = message, call = NULL, input = input, analysis = analysis)
  )
}

veskarn_failure <- function(message, analysis) {
  structure(
    class = c("veskarn_error", "error", "condition"),
    list(message = message, call = NULL, analysis = analysis)
  )
}

# The words a refusal is shown with: the input's name first unless the core's
# message already starts with it, as the batch command writes it after its
# line number.
refusal_words <- function(out) {
  if (nzchar(out$refusal_input)) {
    paste0("column ", out$refusal_input, ": ", out$message)
  } else {
    out$message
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

# The cells by column: a number as a double, a list as a numeric vector, a
# text as it is.
cells_of <- function(out) {
  cells <- lapply(seq_along(out$columns), function(i) {
    if (is.null(out$values[[i]])) out$full[[i]] else out$values[[i]]
  })
  names(cells) <- out$columns
  cells
}

veskarn_compute <- function(analysis, inputs, options = list(), threads = 1L,
                            with_chart = FALSE) {
  out <- run_core(analysis, inputs, options, threads, with_chart)
  if (out$status == "refused") {
    stop(veskarn_refusal(refusal_words(out), out$refusal_input, analysis))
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
      cells = cells_of(out),
      printed = stats::setNames(out$printed, out$columns),
      full = stats::setNames(out$full, out$columns),
      warnings = out$warnings,
      chart_svg = if (isTRUE(with_chart)) out$chart_svg else NULL,
      call = list(inputs = inputs, options = options, threads = threads)
    ),
    class = c(paste0("veskarn_", analysis), "veskarn_result")
  )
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

# One row's value of a column: a list column's element, NA or "" as blank.
row_value <- function(column, i) {
  value <- if (is.list(column)) column[[i]] else column[i]
  if (is.factor(value)) value <- as.character(value)
  if (length(value) == 1 && (is.na(value) || identical(value, ""))) NULL else value
}

# Columns of one kind each: doubles, texts, or a list where a column holds
# lists; a refused row's cells are NA.
simplify_column <- function(cells) {
  kinds <- vapply(cells, function(v) {
    if (is.null(v)) "none" else if (is.character(v)) "text"
    else if (length(v) == 1) "number" else "list"
  }, "")
  if (all(kinds %in% c("none", "number"))) {
    return(vapply(cells, function(v) if (is.null(v)) NA_real_ else v, 0))
  }
  if (all(kinds %in% c("none", "text"))) {
    return(vapply(cells, function(v) if (is.null(v)) NA_character_ else v, ""))
  }
  I(lapply(cells, function(v) if (is.null(v)) NA_real_ else v))
}

veskarn_table <- function(data, analysis = "dissociation", ..., threads = 1L) {
  data <- as.data.frame(data, stringsAsFactors = FALSE)
  options <- list(...)
  described <- veskarn_analyses()[[analysis]]
  if (is.null(described)) {
    stop(veskarn_failure(paste0("no analysis is named \"", analysis, "\""), analysis))
  }
  given <- intersect(names(data), described$inputs)
  rows <- lapply(seq_len(nrow(data)), function(i) {
    inputs <- lapply(given, function(name) row_value(data[[name]], i))
    names(inputs) <- given
    run_core(analysis, inputs, options, threads, FALSE)
  })
  columns <- character(0)
  for (out in rows) {
    if (length(out$columns) > 0) {
      columns <- out$columns
      break
    }
  }
  table <- data.frame(row.names = seq_len(nrow(data)))
  for (j in seq_along(columns)) {
    cells <- lapply(rows, function(out) {
      if (out$status != "ok") return(NULL)
      v <- if (is.null(out$values[[j]])) out$full[[j]] else out$values[[j]]
      if (identical(v, "")) NULL else v
    })
    table[[columns[j]]] <- simplify_column(cells)
  }
  table$message <- vapply(rows, function(out) {
    if (out$status == "ok") "" else if (out$status == "refused") refusal_words(out) else out$message
  }, "")
  table$warnings <- I(lapply(rows, function(out) out$warnings))
  rownames(table) <- NULL
  table
}
