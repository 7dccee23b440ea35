// SPDX-License-Identifier: BSD-3-Clause
// The power analysis's Run: the plan read from the request, the power,
// sample size or detectable effect, the report, the table's cells and the
// power curve.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/columns.h"
#include "analyses/power_plan.h"
#include "chart/power_chart.h"

namespace analyses {
namespace power_internal {

namespace {

constexpr int kMaxExactCurvePoints = 500;
constexpr int kMaxSimulatedCurvePoints = 8;

Cell NumberIf(bool has, double value, int decimals) {
    return has ? Cell::Number(value, decimals) : Cell::Of("");
}

// The proportion of the simulated studies that `count` of them make.
double Share(std::int64_t count, const Result& r) {
    return static_cast<double>(count) / static_cast<double>(r.Simulated.Studies);
}

std::vector<std::int64_t> SimulatedCurveNs(std::int64_t from, std::int64_t to, std::int64_t given) {
    std::vector<std::int64_t> ns;
    const std::int64_t count = std::min<std::int64_t>(kMaxSimulatedCurvePoints, to - from + 1);
    for (std::int64_t i = 0; i < count; ++i)
        ns.push_back(from + (count > 1 ? i * (to - from) / (count - 1) : 0));
    if (given >= from && given <= to)
        ns.push_back(given);
    std::sort(ns.begin(), ns.end());
    ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
    return ns;
}

// The power, sample size or detectable effect the plan asks for.
Result Compute(const Plan& plan) {
    const TestName t = plan.Test->Name;
    Result r;
    r.Effect = plan.Exact.Effect;
    if (!plan.Simulated) {
        r.HasLimit = true;
        r.Limit = ::power::PowerLimit(plan.Exact);
        if (plan.FindEffect) {
            r.HasLimit = false;
            r.HasDetectable = true;
            r.Detectable = ::power::DetectableEffect(plan.Exact, plan.N, plan.Target);
        } else if (plan.HasN) {
            r.HasPower = true;
            r.Power = ::power::PowerAt(plan.Exact, plan.N);
        } else {
            r.Size = ::power::FindSampleSize(plan.Exact, plan.Target);
            switch (r.Size.Status) {
            case ::power::SampleSizeStatus::Found:
                r.HasSize = true;
                break;
            case ::power::SampleSizeStatus::Unachievable:
                r.Status = "unachievable";
                break;
            case ::power::SampleSizeStatus::Beyond:
                r.Status = "unreached";
                break;
            }
        }
    } else {
        r.Simulated = ::power::SimulatePower(plan.Simulation, plan.N, plan.Studies);
        r.HasPower = true;
        r.Power = r.Simulated.Power;
        if (t == TestName::Deficit || t == TestName::Difference) {
            r.HasExactBeside = true;
            r.ExactBeside = ::power::PowerAt(plan.Exact, plan.N);
            r.HasLimit = true;
            r.Limit = ::power::PowerLimit(plan.Exact);
        }
        if (OnTwoTasks(t) && t != TestName::Difference && t != TestName::BayesUdt &&
            t != TestName::DissociationUdt) {
            // The population's standardized discrepancy.
            const auto& s = plan.Simulation;
            r.Effect = ((s.CaseX - s.MeanX) / s.SdX - (s.CaseY - s.MeanY) / s.SdY) /
                       std::sqrt(2 - 2 * s.R);
        }
    }
    return r;
}

// The power curve around the n given or found.
chart::ChartLayout PowerChart(const Plan& plan, const Result& r, const Request& request) {
    const bool found = r.HasSize;
    chart::PowerCurveInput curve;
    curve.Title = "Power of " + std::string(plan.Test->Words) + SideWords(plan);
    curve.Limit = r.Limit;
    curve.HasLimit = r.HasLimit && !plan.FindEffect;
    curve.HasTarget = plan.HasTarget;
    curve.Target = plan.Target;
    const std::int64_t anchor = found ? r.Size.N : plan.N;
    const bool hasAnchor = found || plan.HasN;
    const std::int64_t top = CurveTop(plan, hasAnchor, anchor);
    ::power::ExactDesign design = plan.Exact;
    if (plan.FindEffect)
        design.Effect = r.Detectable;
    if (!plan.Simulated) {
        std::vector<std::int64_t> include;
        if (hasAnchor)
            include.push_back(anchor);
        if (found && r.Size.HasBelow)
            include.push_back(anchor - 1);
        for (const auto& p :
             ::power::PowerCurve(design, plan.MinN, top, kMaxExactCurvePoints, include))
            curve.Points.push_back({static_cast<double>(p.N), p.Power, 0});
    } else {
        for (const std::int64_t n : SimulatedCurveNs(plan.MinN, top, plan.N)) {
            const auto s = n == plan.N ? r.Simulated
                                       : ::power::SimulatePower(plan.Simulation, n, plan.Studies);
            curve.Points.push_back({static_cast<double>(n), s.Power, s.StandardError});
        }
        curve.Simulated = true;
    }
    if (hasAnchor) {
        curve.HasMark = true;
        curve.MarkN = static_cast<double>(anchor);
        curve.MarkPower = found ? r.Size.PowerAtN : r.Power;
        curve.MarkLabel = (found ? "n needed = " : "n = ") + Whole(anchor);
    }
    curve.NotesLines = request.Report.NotesLines;
    return chart::LayOutPowerChart(curve, request.Report.DecimalSeparator);
}

} // namespace

const ColumnList<PowerComputed>& PowerColumns() {
    static const ColumnList<PowerComputed> columns = {
        {{"status", "ok, unachievable (no number of controls reaches the target) or unreached", ""},
         [](const PowerComputed& x) { return Cell::Of(x.Found.Status); }},
        {{"effect",
          "the effect: delta (deficit, covariates), delta_D (difference) or delta2 (profile); "
          "the standardized discrepancy for rsdt, bayes-sdt and dissociation",
          ""},
         [](const PowerComputed& x) {
             return NumberIf(!x.Planned.FindEffect, x.Found.Effect, kEffectDecimals);
         }},
        {{"power", "the power at n (simulated: the proportion of studies that reject)", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Found.HasPower, x.Found.Power, kPowerDecimals);
         }},
        {{"power_limit", "the power as the number of controls grows without limit", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Found.HasLimit, x.Found.Limit, kPowerDecimals);
         }},
        {{"n_needed", "the smallest number of controls that reaches the target", ""},
         [](const PowerComputed& x) {
             return Cell::Of(x.Found.HasSize ? Whole(x.Found.Size.N) : "");
         }},
        {{"power_at_n_needed", "the power with n_needed controls", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Found.HasSize, x.Found.Size.PowerAtN, kPowerDecimals);
         }},
        {{"power_below", "the power with n_needed - 1 controls", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Found.HasSize && x.Found.Size.HasBelow, x.Found.Size.PowerBelow,
                             kPowerDecimals);
         }},
        {{"power_se", "the simulated power's standard error", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Planned.Simulated, x.Found.Simulated.StandardError, kPowerDecimals);
         }},
        {{"detectable_effect", "the smallest effect detected with the target power at n", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Found.HasDetectable, x.Found.Detectable, kEffectDecimals);
         }},
        {{"power_strong", "dissociation: the probability of a strong dissociation", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Planned.Simulated && IsVerdict(x.Planned.Test->Name),
                             Share(x.Found.Simulated.Strong, x.Found), kPowerDecimals);
         }},
        {{"power_classical", "dissociation: the probability of a classical dissociation", ""},
         [](const PowerComputed& x) {
             return NumberIf(x.Planned.Simulated && IsVerdict(x.Planned.Test->Name),
                             Share(x.Found.Simulated.Classical, x.Found), kPowerDecimals);
         }},
    };
    return columns;
}

Outcome RunPower(const Request& request) {
    const Plan plan = ReadPlan(request);
    const Result r = Compute(plan);
    Outcome outcome;
    outcome.ReportLines = ReportLines(plan, r, request);
    if (const std::string contradiction = SignContradiction(plan, r); !contradiction.empty())
        outcome.Warnings.push_back(contradiction);
    outcome.Cells = CellsOf(PowerColumns(), PowerComputed{plan, r}, request.Options);
    if (request.WithChart)
        outcome.Chart = PowerChart(plan, r, request);
    return outcome;
}

} // namespace power_internal
} // namespace analyses
