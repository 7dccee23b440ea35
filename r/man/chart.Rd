% SPDX-License-Identifier: BSD-3-Clause
\name{chart}
\alias{chart}
\alias{chart.veskarn_result}
\title{The chart of a result as an SVG file}
\description{
Writes the analysis's chart, the same SVG document the desktop program and
the batch command save. A result computed without its chart is computed again
with it, from the same inputs and options.
}
\usage{
chart(x, file, ...)
\method{chart}{veskarn_result}(x, file, ...)
}
\arguments{
\item{x}{a result of \code{\link{veskarn_compute}}.}
\item{file}{the SVG file to write.}
\item{...}{unused.}
}
\value{\code{file}, invisibly.}
\examples{
x <- veskarn_compute("dissociation",
  inputs = list(mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
                r = 0.6, n = 20, case_x = 70, case_y = 95))
file <- tempfile(fileext = ".svg")
chart(x, file)
unlink(file)
}
