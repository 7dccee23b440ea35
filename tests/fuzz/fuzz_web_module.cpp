// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: the page's module at its JSON boundary, built natively: any
// text as a Compute's request, as a batch run's options (beside a short
// CSV), as a matrix file, as a worksheet field, and requests of every
// analysis made by its declaration (see declared_inputs.h) with the decimal
// comma or point, values as strings, numbers or flags. Every answer is one
// JSON object with the status each entry point promises; nothing is thrown.
//
// Input: a byte for the entry point, then its text (for the batch run, the
// options, a NUL, the CSV), or for the made requests the bytes of
// fuzz_analysis_compute's input.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "declared_inputs.h"
#include "fuzz_support.h"

extern "C" {
const char* veskarn_describe();
const char* veskarn_run(const char* request);
const char* veskarn_check_field(int index, const char* text, int separator);
const char* veskarn_run_batch(const char* csv, const char* options);
const char* veskarn_read_matrix(const char* text, int size);
}

namespace {

using nlohmann::json;

// Rows of a batch run beyond these are read by other targets: each runs the
// whole computation.
constexpr std::size_t kMaxBatchLines = 4;

json Parsed(const char* answer) {
    FUZZ_CHECK(answer != nullptr);
    const json parsed = json::parse(answer, nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(!parsed.is_discarded());
    return parsed;
}

void CheckRunAnswer(const char* answer) {
    const json parsed = Parsed(answer);
    FUZZ_CHECK(parsed.is_object());
    const std::string status = parsed.value("status", "");
    FUZZ_CHECK(status == "ok" || status == "refused" || status == "error");
    if (status == "ok") {
        FUZZ_CHECK(parsed.at("reportLines").is_array());
        FUZZ_CHECK(parsed.at("cells").is_array());
        FUZZ_CHECK(parsed.at("chartSvg").is_string());
    } else if (status == "refused") {
        FUZZ_CHECK(!parsed.at("refusal").at("message").get<std::string>().empty());
    } else {
        FUZZ_CHECK(!parsed.at("message").get<std::string>().empty());
    }
}

std::string WithComma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

json MadeRequest(fuzz::ByteReader& in) {
    const fuzz::DeclaredTexts texts = fuzz::MakeDeclaredTexts(in);
    const std::uint8_t style = in.Byte();
    json request = {{"analysis", texts.Analysis->Name}};
    if (style & 1)
        request["decimal"] = ",";
    const auto values = [&](const std::map<std::string, std::string>& from) {
        json object = json::object();
        for (const auto& [name, text] : from) {
            const std::uint8_t as = in.Byte() % 8;
            if (as == 0 && text.find_first_not_of("0123456789") == std::string::npos &&
                !text.empty() && text.size() < 18)
                object[name] = std::stoull(text);
            else if (as == 1 && (text == "on" || text == "off"))
                object[name] = text == "on";
            else if (as == 2 && (style & 1))
                object[name] = WithComma(text);
            else
                object[name] = text;
        }
        return object;
    };
    request["inputs"] = values(texts.Inputs);
    request["options"] = values(texts.Options);
    if (style & 2)
        request["notes"] = {"a note", std::string(300, 'W')};
    if (style & 4)
        request["afterReport"] = true;
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        FUZZ_CHECK(Parsed(veskarn_describe()).is_object());
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The page passes C strings: what follows a NUL is not seen.
    const std::string upToNul = text.substr(0, text.find('\0'));
    switch (data[0] % 5) {
    case 0:
        CheckRunAnswer(veskarn_run(upToNul.c_str()));
        break;
    case 1: {
        fuzz::ByteReader in(data + 1, size - 1);
        CheckRunAnswer(veskarn_run(MadeRequest(in).dump().c_str()));
        break;
    }
    case 2: {
        const std::size_t nul = text.find('\0');
        const std::string options = text.substr(0, nul);
        std::string csv = nul == std::string::npos ? "" : text.substr(nul + 1);
        csv = csv.substr(0, csv.find('\0'));
        if (static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) > kMaxBatchLines)
            return 0;
        const json answer = Parsed(veskarn_run_batch(csv.c_str(), options.c_str()));
        FUZZ_CHECK(answer.is_object());
        const int status = answer.at("status").get<int>();
        FUZZ_CHECK(status == 0 || status == 1 || status == 2);
        FUZZ_CHECK(answer.at("output").is_string() && answer.at("errors").is_string());
        break;
    }
    case 3: {
        const json answer =
            Parsed(veskarn_read_matrix(upToNul.substr(upToNul.empty() ? 0 : 1).c_str(),
                                       upToNul.empty() ? 0 : upToNul[0] % 14 - 1));
        const std::string status = answer.at("status").get<std::string>();
        FUZZ_CHECK(status == "ok" || status == "refused");
        break;
    }
    case 4: {
        const int index = upToNul.empty() ? 0 : upToNul[0] % 10 - 1;
        const char* message = veskarn_check_field(index, upToNul.empty() ? "" : upToNul.c_str() + 1,
                                                  (data[0] & 8) ? ',' : '.');
        FUZZ_CHECK(message != nullptr);
        break;
    }
    }
    return 0;
}
