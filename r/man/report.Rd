% SPDX-License-Identifier: BSD-3-Clause
\name{report}
\alias{report}
\alias{report.veskarn_result}
\title{The report of a result}
\description{
The report's lines, as the desktop program's results window shows them.
}
\usage{
report(x, ...)
\method{report}{veskarn_result}(x, ...)
}
\arguments{
\item{x}{a result of \code{\link{veskarn_compute}}.}
\item{...}{unused.}
}
\value{A character vector, one element per line.}
\examples{
x <- veskarn_compute("dissociation",
  inputs = list(mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
                r = 0.6, n = 20, case_x = 70, case_y = 95))
head(report(x))
}
