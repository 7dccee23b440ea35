// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: the batch command's command line. Either it is refused with a
// one-line message, or it is read: a known analysis, jobs within their
// limits, every option of the analysis that it names read by the analysis's
// declaration, and --help, --list-analyses, --describe and --template give
// their texts. Nothing else is thrown.
//
// Input: the arguments, separated by NULs.

#include <string>
#include <vector>

#include "analyses/registry.h"
#include "analyses/request_reading.h"
#include "batch/analysis_settings.h"
#include "batch/batch_options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (size == 0)
        args.clear();
    batch::BatchOptions options;
    try {
        options = batch::ParseCommandLine(args);
    } catch (const batch::UsageError& error) {
        const std::string message = error.what();
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.find('\n') == std::string::npos);
        return 0;
    }
    const analyses::Analysis* analysis = analyses::FindAnalysis(options.Analysis);
    FUZZ_CHECK(analysis != nullptr);
    FUZZ_CHECK(options.Jobs >= 0 && options.Jobs <= 256);
    FUZZ_CHECK(batch::WorkerCount(options) >= 1);
    for (const std::string& line : options.NotesLines)
        for (const char c : line)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    std::map<std::string, analyses::InputValue> read;
    FUZZ_CHECK(!analyses::ReadOptions(*analysis, options.AnalysisOptions, read));
    if (options.ShowHelp)
        FUZZ_CHECK(!batch::UsageText().empty());
    if (options.ListAnalyses || !options.Describe.empty() || !options.Template.empty())
        FUZZ_CHECK(!batch::AnalysisText(options).empty());
    return 0;
}
