% SPDX-License-Identifier: BSD-3-Clause
\name{htests}
\alias{htests}
\alias{htests.veskarn_result}
\alias{as_htest}
\title{The single tests of a result as htest objects}
\description{
The tests an analysis reports one by one (the deficit tests and the difference
test of two tests, the test allowing for covariates, the discrepancy from a
regression equation, the profile's F or chi-square test) as objects of class
\code{"htest"}, the class of \code{\link[stats]{t.test}}'s result: they print
as R prints a test, and tidying functions take them. The numbers are the
result's own, in full.
}
\usage{
htests(x, ...)
\method{htests}{veskarn_result}(x, ...)
as_htest(x, test = NULL, ...)
}
\arguments{
\item{x}{a result of an analysis, such as \code{\link{vk_dissociation}}'s.}
\item{test}{the name of one of \code{htests(x)}; \code{NULL}, the first.}
\item{...}{unused.}
}
\details{
A one-tailed p in the direction of the patient's deviation has the
alternative \code{"less"} for a patient below the controls and
\code{"greater"} above them. The estimate is the percentage (for a profile, the
proportion) the analysis estimates, and the confidence interval is its 95\%
interval where the analysis gives one. A Monte Carlo test has no statistic.
}
\value{
\code{htests()}: a named list of \code{"htest"} objects (empty for an analysis
with no single test, such as power). \code{as_htest()}: one of them.
}
\examples{
x <- vk_dissociation(case = c(70, 95), controls = c(100, 100), sd = c(15, 15),
                     sample_size = 20, r = 0.6)
names(htests(x))
as_htest(x, "deficit_x")
}
