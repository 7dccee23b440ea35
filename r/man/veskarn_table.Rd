% SPDX-License-Identifier: BSD-3-Clause
\name{veskarn_table}
\alias{veskarn_table}
\title{Compute one analysis for every row of a data frame}
\description{
Computes an analysis for each row of a data frame, one patient a row, as the
batch command computes the rows of a CSV file.
}
\usage{
veskarn_table(data, analysis = "dissociation", ..., threads = 1L)
}
\arguments{
\item{data}{a data frame whose columns are named as the batch command's input
columns; numeric, character or factor; a list as a list column of numeric
vectors or as a text with \code{";"} between the numbers, a correlation matrix
as a list column of matrices or as its numbers row by row; \code{NA} or
\code{""} blank. Other columns are left alone.}
\item{analysis}{the analysis's name.}
\item{...}{the analysis's options by name, the same for every row.}
\item{threads}{the threads the rows are shared among, each row computed on
one of them: the numbers are the same bits on any number of threads.}
}
\value{
A data frame with one row per row of \code{data}: the output columns
(numbers as doubles in full, texts as character, lists as a list column),
\code{message} (\code{""} for a computed row, the refusal's words otherwise;
a refused row's cells are \code{NA}) and \code{warnings} (a list column of
each row's warnings). A refused row never stops the others.
}
\examples{
patients <- data.frame(mean_x = 100, sd_x = 15, mean_y = 100, sd_y = 15,
                       r = 0.6, n = 20, case_x = c(70, 60), case_y = c(95, 98))
veskarn_table(patients)[, c("deficit_x_p", "difference_p", "verdict")]
}
