// SPDX-License-Identifier: BSD-3-Clause
#include "covariates/sample_checks.h"

#include <cmath>
#include <numeric>

#include "distrib/errors.h"
#include "distrib/extended_math.h"
#include "distrib/number_format.h"
#include "distrib/special_functions.h"

namespace covariates {

namespace {

using numerics::SquareMatrix;

struct Named {
    CovariateTest Test;
    const char* Name;
};

constexpr Named kTests[] = {{CovariateTest::Deficit, "deficit"},
                            {CovariateTest::DeficitBayes, "deficit_bayes"},
                            {CovariateTest::DifferenceBayesCalibrated, "difference_bayes_cal"},
                            {CovariateTest::DifferenceBayesStandard, "difference_bayes_std"},
                            {CovariateTest::DifferenceRaw, "difference_raw"}};

[[noreturn]] void Refuse(const std::string& message) {
    throw distrib::ArgumentError(message);
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// True when the variables `indices` of r are (within the tolerance on the
// eigenvalues) linearly dependent.
bool Dependent(const SquareMatrix& r, const std::vector<std::size_t>& indices) {
    return numerics::SymmetricEigenvalues(numerics::SubMatrix(r, indices)).front() <=
           numerics::kEigenvalueTolerance;
}

std::string SingularReason(const ControlSample& sample) {
    const std::size_t k = sample.Tasks;
    const std::size_t m = sample.Covariates;
    std::vector<std::size_t> covariates(m);
    std::iota(covariates.begin(), covariates.end(), k);
    if (m > 1 && Dependent(sample.Correlations, covariates))
        return "the covariates are collinear: one is a linear function of the others";
    for (std::size_t j = 0; j < k; ++j) {
        std::vector<std::size_t> indices{j};
        indices.insert(indices.end(), covariates.begin(), covariates.end());
        if (Dependent(sample.Correlations, indices))
            return "R^2 = 1: the covariates predict " +
                   (k == 1 ? std::string("the task") : "Task " + std::to_string(j + 1)) +
                   " exactly";
    }
    return "the two tasks correlate perfectly given the covariates";
}

std::string Fixed(double value, int decimals, char separator) {
    return distrib::FormatFixed(value, decimals, separator);
}

} // namespace

const std::vector<std::string>& CovariateTestNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Named& named : kTests)
            all.emplace_back(named.Name);
        return all;
    }();
    return names;
}

const char* CovariateTestName(CovariateTest test) {
    for (const Named& named : kTests)
        if (named.Test == test)
            return named.Name;
    return "";
}

bool ParseCovariateTest(const std::string& word, CovariateTest& test) {
    for (const Named& named : kTests)
        if (word == named.Name) {
            test = named.Test;
            return true;
        }
    return false;
}

std::size_t TasksOf(CovariateTest test) {
    return test == CovariateTest::Deficit || test == CovariateTest::DeficitBayes ? 1 : 2;
}

bool IsMonteCarlo(CovariateTest test) {
    return test != CovariateTest::Deficit && test != CovariateTest::DifferenceRaw;
}

int MinimumSampleSize(CovariateTest test, std::size_t covariates) {
    const int m = static_cast<int>(covariates);
    if (test == CovariateTest::DifferenceBayesCalibrated)
        return m + 4;
    return m + 1 + static_cast<int>(TasksOf(test));
}

void CheckSample(const ControlSample& sample, CovariateTest test) {
    const std::size_t k = sample.Tasks;
    const std::size_t m = sample.Covariates;
    const std::size_t size = k + m;
    if (TasksOf(test) != k)
        Refuse(std::string("the test ") + CovariateTestName(test) +
               (TasksOf(test) == 1 ? " is for one task (k = 1)" : " compares two tasks (k = 2)") +
               ", not " + Plural(k, "task", "tasks"));
    if (sample.Means.size() != size || sample.Sds.size() != size ||
        sample.Correlations.Size() != size)
        Refuse("the means, standard deviations and correlations must each cover the " +
               Plural(k, "task", "tasks") + " and " + Plural(m, "covariate", "covariates"));
    for (const double sd : sample.Sds)
        if (!(sd > 0))
            Refuse("a standard deviation must be positive");
    const int least = MinimumSampleSize(test, m);
    if (sample.SampleSize < least)
        Refuse("n = " + std::to_string(sample.SampleSize) + " is too small for " +
               Plural(m, "covariate", "covariates") + ": the " + CovariateTestName(test) +
               " test needs n >= " + std::to_string(least));
    const numerics::MatrixCheck check = numerics::CheckCorrelationMatrix(sample.Correlations);
    const auto at = [&check] {
        return "row " + std::to_string(check.Row + 1) + ", column " +
               std::to_string(check.Column + 1);
    };
    switch (check.Fault) {
    case numerics::MatrixFault::None:
        return;
    case numerics::MatrixFault::OutsideRange:
        Refuse("a correlation lies outside [-1, 1] (" + at() + ")");
    case numerics::MatrixFault::DiagonalNotOne:
        Refuse("the correlation matrix must have 1 on its diagonal (" + at() + ")");
    case numerics::MatrixFault::NotSymmetric:
        Refuse("the correlation matrix is not symmetric (" + at() + ")");
    case numerics::MatrixFault::NotPositiveDefinite:
        Refuse("the correlation matrix is not positive definite: no sample's correlations can "
               "take these values together");
    case numerics::MatrixFault::Singular:
        Refuse(SingularReason(sample));
    }
}

double LeverageLimit(int sampleSize, std::size_t covariates) {
    const distrib::Extended n = sampleSize;
    const distrib::Extended a = static_cast<distrib::Extended>(covariates) / 2;
    const distrib::Extended b = (n - static_cast<distrib::Extended>(covariates) - 1) / 2;
    // Bisection on the incomplete beta ratio, which rises with x.
    distrib::Extended low = 0;
    distrib::Extended high = 1;
    for (int i = 0; i < 200 && high - low > 1e-18_ext; ++i) {
        const distrib::Extended middle = (low + high) / 2;
        if (distrib::IncompleteBetaRatio(middle, a, b) < kLeverageQuantile)
            low = middle;
        else
            high = middle;
    }
    return static_cast<double>(1 / n + (n - 1) / n * ((low + high) / 2));
}

std::vector<std::string> SampleWarnings(const ControlSample& sample, const ConditionalModel& model,
                                        char separator) {
    std::vector<std::string> warnings;
    const double limit = LeverageLimit(sample.SampleSize, sample.Covariates);
    if (model.Leverage > limit)
        warnings.push_back(
            "the patient's covariate values lie far outside the controls': the leverage h = " +
            Fixed(model.Leverage, 4, separator) + " exceeds " + Fixed(limit, 4, separator) +
            ", which only 1% of the controls' own values exceed; the comparison rests on "
            "extending the controls' regression beyond their data");
    for (std::size_t i = 0; i < sample.Covariates; ++i) {
        double largest = 0;
        for (std::size_t j = 0; j < sample.Tasks; ++j)
            largest = xmath::fmax(largest, xmath::fabs(sample.Correlations(j, sample.Tasks + i)));
        if (largest < kWeakCorrelation)
            warnings.push_back(
                "covariate " + std::to_string(i + 1) + " barely correlates with " +
                (sample.Tasks == 1 ? std::string("the task") : std::string("either task")) +
                " (|r| < " + Fixed(kWeakCorrelation, 2, separator) +
                "): it costs a degree of freedom and makes the comparison no more precise");
    }
    return warnings;
}

} // namespace covariates
