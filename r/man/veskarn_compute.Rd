% SPDX-License-Identifier: BSD-3-Clause
\name{veskarn_compute}
\alias{veskarn_compute}
\alias{veskarn_result}
\alias{print.veskarn_result}
\alias{format.veskarn_result}
\alias{as.data.frame.veskarn_result}
\title{Compute one analysis for one patient}
\description{
Computes one of the analyses the package offers (see
\code{\link{veskarn_analyses}}) from its inputs and options, with the same
compiled statistics, checks and report as the desktop program and the batch
command.
}
\usage{
veskarn_compute(analysis, inputs, options = list(), threads = 1L,
                with_chart = FALSE, arguments = NULL)

\method{print}{veskarn_result}(x, ...)
\method{format}{veskarn_result}(x, ...)
\method{as.data.frame}{veskarn_result}(x, row.names = NULL, optional = FALSE, ...)
}
\arguments{
\item{analysis}{the analysis's name, such as \code{"dissociation"}.}
\item{inputs}{a list named by the analysis's inputs (the batch command's
input columns). A character string is read as the batch command reads a
cell; a number as the shortest text that reads back to the same double; a
vector's elements as a list (joined by \code{";"}); a matrix row by row;
\code{NULL}, \code{NA} or \code{""} leaves the input blank.}
\item{options}{a list named by the analysis's options; \code{TRUE} and
\code{FALSE} stand for \code{"on"} and \code{"off"}.}
\item{threads}{the threads a costly step may use.}
\item{with_chart}{lay out the chart at once (\code{\link{chart}} otherwise
computes it again when asked).}
\item{arguments}{a named character vector giving, for an input, the argument
of the caller's that gave it (\code{c(sd_x = "sd")}): a refusal then names
that argument, as the \code{vk_} functions' refusals do; \code{NULL}, the
inputs' own names.}
\item{x}{a result.}
\item{row.names, optional, ...}{as for \code{\link{as.data.frame}}; unused.}
}
\value{
An object of class \code{c("veskarn_<analysis>", "veskarn_result")}: a list
with \code{report} (the report's lines), \code{cells} (the output columns by
name: a number as a double, a list as a numeric vector, a text as it is),
\code{printed} and \code{full} (each cell's text as the batch command writes
it) and \code{warnings}.

\code{print} writes the report's lines as the results window shows them and
returns \code{x} invisibly; \code{format} gives the lines; \code{as.data.frame}
gives one row of the output columns.
}
\section{Conditions}{
An input the analysis refuses is signalled as an error of class
\code{c("veskarn_refusal", "veskarn_error", "error", "condition")} whose
message gives the checks' words and whose \code{input} names the input. A
failure of the computation is an error of class \code{"veskarn_error"}. Each
warning of the computation is signalled as a warning of class
\code{"veskarn_warning"}. R's random state is never used or changed: the
Monte Carlo steps take their seed from the options.
}
\examples{
x <- veskarn_compute("dissociation",
  inputs = list(mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
                r = 0.6, n = 20, case_x = 70, case_y = 95))
x
x$cells$difference_p
}
