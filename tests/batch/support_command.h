// SPDX-License-Identifier: BSD-3-Clause
// What the tests of the real veskarn-batch executable share: the fixture that
// runs it in a folder of its own, and the worked examples as CSV rows.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dissociation/analysis_run.h"
#include "support_files.h"

namespace batch_test::command {

namespace fs = std::filesystem;

struct RunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

class BatchCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("veskarn-batch-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }

    // Runs the command with `input` on standard input; `limits` (such as
    // "ulimit -v 100000"), when given, runs first in the same shell.
    RunResult Run(const std::string& args, const std::string& input = "",
                  const std::string& limits = "") {
        const fs::path in = dir_ / "stdin.csv";
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        WriteFile(in, input);
        const std::string command = (limits.empty() ? "" : limits + " && ") + "'" +
                                    VESKARN_BATCH_EXE + "' " + args + " < '" + in.string() +
                                    "' > '" + out.string() + "' 2> '" + err.string() + "'";
        const int raw = std::system(command.c_str());
        RunResult result;
        result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.Out = ReadFile(out);
        result.Err = ReadFile(err);
        return result;
    }

    fs::path dir_;
};

// The eight field texts of a row and the test, as the worksheet would hold them.
struct Patient {
    std::vector<std::string> Texts;
    dissociation::DifferenceTest Test;
};

inline const Patient kFirstExample{{"100", "15", "100", "15", ".6", "20", "70", "95"},
                                   dissociation::DifferenceTest::Rsdt};
inline const Patient kFirstExampleUdt{{"100", "15", "100", "15", ".6", "20", "70", "95"},
                                      dissociation::DifferenceTest::Udt};
inline const Patient kThirdExample{{"50", "10", "20", "5", "0.5", "30", "25", "19"},
                                   dissociation::DifferenceTest::Udt};

inline std::string Row(const Patient& p, const std::string& prefix = "") {
    std::string row = prefix;
    for (std::size_t i = 0; i < p.Texts.size(); ++i) {
        row += (i ? "," : "") + p.Texts[i];
    }
    return row + "\n";
}

} // namespace batch_test::command
