#include "batch/row_analysis.h"

#include "analysis/probability.h"
#include "analysis/report.h"
#include "distrib/errors.h"
#include "input/program_identity.h"

namespace batch {

void ComputeRow(RowWork& row) {
    if (row.Refused) {
        return;
    }
    // The hook is the computing thread's own: warnings stay with their row.
    analysis::ScopedWarningHook warnings(
        [&row](const std::string& text) { row.Warnings.push_back(text); });
    try {
        row.Results = analysis::ComputeResults(row.Inputs);
    } catch (const distrib::ArgumentError& e) {
        row.Error = e.what();
    } catch (const distrib::FloatingPointError& e) {
        row.Error = e.what();
    } catch (...) {
        row.Fault = std::current_exception();
    }
}

analysis::AnalysisRequest RowRequest(const RowWork& row, const std::vector<std::string>& notes,
                                     bool afterAnotherReport) {
    analysis::AnalysisRequest request;
    request.Inputs = row.Inputs;
    request.ProgramTitle = input::kProgramTitle;
    request.NotesLines = notes;
    for (std::size_t k = 0; k < row.Texts.size(); ++k) {
        request.Fields[k] = analysis::InputField{true, input::kFields[k].Caption, row.Texts[k]};
    }
    // A report after another starts with the separator line, as in the
    // results window that already holds text.
    request.WindowHasText = afterAnotherReport;
    return request;
}

std::vector<std::string> RowReport(const RowWork& row, const std::vector<std::string>& notes,
                                   bool afterAnotherReport) {
    return analysis::ComposeReport(RowRequest(row, notes, afterAnotherReport), row.Results);
}

} // namespace batch
