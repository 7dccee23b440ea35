// SPDX-License-Identifier: BSD-3-Clause
// What the generator's tests share: a scratch folder, files read whole, a
// command's exit status and output, and the parts of the generated files
// the tests compare.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace r_generate_test {

namespace fs = std::filesystem;

// A folder of its own, removed with everything in it at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("veskarn-r-generate-" + std::to_string(::getpid()) + "-" + name)) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Ran {
    int Status = -1;
    std::string Output; // standard output and standard error together
};

// Runs a shell command, its standard error with its standard output.
inline Ran RunShell(const std::string& command) {
    Ran ran;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return ran;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        ran.Output.append(buffer, got);
    const int raw = ::pclose(pipe);
    ran.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return ran;
}

// True when Rscript is on the PATH.
inline bool HaveRscript() {
    return std::system("command -v Rscript > /dev/null 2>&1") == 0;
}

// The text between `open` (its first occurrence at or after `from`) and the
// first `close` after it; empty when either is missing.
inline std::string Between(const std::string& text, const std::string& open,
                           const std::string& close, std::size_t from = 0) {
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos)
        return "";
    const std::size_t end = text.find(close, start + open.size());
    return end == std::string::npos ? ""
                                    : text.substr(start + open.size(), end - start - open.size());
}

// Runs of blanks and line ends made one blank.
inline std::string OneLine(const std::string& text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// R code as an Rd file holds it, read back: \\ and \% are one character.
inline std::string FromRdCode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '%'))
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace r_generate_test
