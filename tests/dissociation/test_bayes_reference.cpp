// SPDX-License-Identifier: BSD-3-Clause
// The Bayesian estimates against an independent implementation's, at
// 1,000,000 iterations with their Monte Carlo standard errors
// (data/bayes_reference.csv: 8 control samples and patients). Each of our
// numbers must lie within 4 combined standard errors of the reference's,
// sqrt(ours² + theirs²) with ours from 20 batch means of our draws, or within
// 1e-6 of it where both are that small; both priors, both forms. The
// difference's percentage and its interval are one-tailed in the direction of
// the patient's discrepancy and its p twice that mean: the mean of the
// per-draw two-tailed p instead misses row B3's by up to 46 combined standard
// errors at 100,000 iterations, 100 at 1,000,000.
//
// Built twice: at BAYES_REFERENCE_ITERATIONS = 1,000,000 (labelled slow) and
// at 100,000, where our standard errors are about three times the
// reference's and the same 4-sigma rule holds with them.

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "montecarlo/bayes_estimates.h"

namespace montecarlo {
using namespace dissociation;
namespace {

using Row = std::map<std::string, std::string>;

std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ',')) {
        if (!field.empty() && field.back() == '\r') {
            field.pop_back();
        }
        fields.push_back(field);
    }
    return fields;
}

std::vector<Row> ReadReference() {
    std::ifstream file(VESKARN_BAYES_REFERENCE);
    std::string line;
    std::getline(file, line);
    const std::vector<std::string> header = SplitCsv(line);
    std::vector<Row> rows;
    while (std::getline(file, line)) {
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string> fields = SplitCsv(line);
        Row row;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
            row[header[i]] = fields[i];
        }
        rows.push_back(row);
    }
    return rows;
}

double Number(const Row& row, const std::string& column) {
    const auto it = row.find(column);
    if (it == row.end()) {
        ADD_FAILURE() << "no column " << column;
        return NAN;
    }
    return std::stod(it->second);
}

struct Comparison {
    int Checked = 0;
    double WorstSigmas = 0; // largest |ours - theirs| / combined standard error
    std::string Worst;
};

// One number against the reference's column `column` (and `column`_se, or
// `se` given).
void Compare(const Row& row, const std::string& column, double ours, double ourSe, double theirSe,
             Comparison& summary) {
    const double theirs = Number(row, column);
    const double combined = std::sqrt(ourSe * ourSe + theirSe * theirSe);
    const double gap = std::fabs(ours - theirs);
    const bool close = gap <= 4 * combined || gap <= 1e-6;
    EXPECT_TRUE(close) << row.at("id") << " " << column << ": ours " << ours << " (se " << ourSe
                       << "), reference " << theirs << " (se " << theirSe << "), " << gap / combined
                       << " standard errors apart";
    ++summary.Checked;
    if (gap > 1e-6 && gap / combined > summary.WorstSigmas) {
        summary.WorstSigmas = gap / combined;
        summary.Worst = row.at("id") + " " + column;
    }
}

// The five numbers every estimate has: pct, lo, hi, zlo, zhi.
void CompareEstimate(const Row& row, const std::string& prefix, const BayesEstimate& e,
                     Comparison& summary) {
    ASSERT_TRUE(e.Available) << row.at("id") << " " << prefix << ": " << e.Reason;
    const auto se = [&](const char* name) { return Number(row, prefix + name + "_se"); };
    Compare(row, prefix + "pct", e.Percent, e.Errors.Percent, se("pct"), summary);
    Compare(row, prefix + "lo", e.PercentLower, e.Errors.PercentLower, se("lo"), summary);
    Compare(row, prefix + "hi", e.PercentUpper, e.Errors.PercentUpper, se("hi"), summary);
    Compare(row, prefix + "zlo", e.ZLower, e.Errors.ZLower, se("zlo"), summary);
    Compare(row, prefix + "zhi", e.ZUpper, e.Errors.ZUpper, se("zhi"), summary);
}

AnalysisInputs InputsOf(const Row& row) {
    AnalysisInputs in;
    in.MeanX = Number(row, "mean_x");
    in.SdX = Number(row, "sd_x");
    in.MeanY = Number(row, "mean_y");
    in.SdY = Number(row, "sd_y");
    in.CorrelationXY = Number(row, "r");
    in.SampleSize = static_cast<std::int32_t>(Number(row, "n"));
    in.CaseX = Number(row, "case_x");
    in.CaseY = Number(row, "case_y");
    return in;
}

TEST(BayesReference, EveryEstimateWithinFourCombinedStandardErrors) {
    const std::vector<Row> rows = ReadReference();
    ASSERT_EQ(rows.size(), 8u) << "reading " << VESKARN_BAYES_REFERENCE;
    BayesOptions options;
    options.Iterations = BAYES_REFERENCE_ITERATIONS;
    options.Seed = 20240611;
    options.Threads = 2;
    options.StandardErrors = true;
    Comparison summary;
    for (const Row& row : rows) {
        const AnalysisInputs in = InputsOf(row);
        CompareEstimate(row, "btd_x_",
                        EstimateBayesDeficit(in.CaseX, in.MeanX, in.SdX, in.SampleSize, 0, options),
                        summary);
        CompareEstimate(row, "btd_y_",
                        EstimateBayesDeficit(in.CaseY, in.MeanY, in.SdY, in.SampleSize, 1, options),
                        summary);
        const struct {
            BayesPrior prior;
            DifferenceTest form;
            const char* prefix;
        } differences[] = {{BayesPrior::Calibrated, DifferenceTest::Rsdt, "bsdt_cal_z_"},
                           {BayesPrior::Calibrated, DifferenceTest::Udt, "bsdt_cal_raw_"},
                           {BayesPrior::Standard, DifferenceTest::Rsdt, "bsdt_std_z_"},
                           {BayesPrior::Standard, DifferenceTest::Udt, "bsdt_std_raw_"}};
        for (const auto& d : differences) {
            options.Prior = d.prior;
            const BayesEstimate e = EstimateBayesDifference(in, d.form, options);
            CompareEstimate(row, d.prefix, e, summary);
            // The two-tailed p: twice the percentage, over 100.
            const double pSe = Number(row, std::string(d.prefix) + "pct_se") / 50;
            Compare(row, std::string(d.prefix) + "p", e.P, e.Errors.P, pSe, summary);
        }
        options.Prior = BayesPrior::Calibrated;
    }
    EXPECT_EQ(summary.Checked, 8 * (2 * 5 + 4 * 6));
    std::cout << summary.Checked << " numbers; the farthest, " << summary.Worst << ", "
              << summary.WorstSigmas << " combined standard errors from the reference\n";
}

} // namespace
} // namespace montecarlo
