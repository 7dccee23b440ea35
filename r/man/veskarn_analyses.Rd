% SPDX-License-Identifier: BSD-3-Clause
\name{veskarn_analyses}
\alias{veskarn_analyses}
\title{The analyses the package offers}
\description{
The analyses by name, each with its title and the names of its inputs, its
options and its output columns.
}
\usage{
veskarn_analyses()
}
\value{
A named list with one element per analysis: a list of \code{name},
\code{title}, \code{inputs}, \code{options} and \code{outputs}.
}
\examples{
names(veskarn_analyses())
veskarn_analyses()$dissociation$inputs
}
