// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The batch command's -o OUTPUT: the output goes to a new temporary file
// beside OUTPUT through the safe file writer and replaces it only once
// complete. A run stopped by Ctrl+C, kill or a closed terminal removes the
// temporary file on its way out. One OutputFile at a time per program.

#include <sys/stat.h>

#include <exception>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "input/safe_file.h"

namespace batch {

// From now on Ctrl+C, kill and a closed terminal end the run at once, as the
// signal does, with a line on the error stream that says so and what became
// of the output (`outputPath`, empty for standard output): an OutputFile's
// temporary file is removed, so OUTPUT is left as it was. Call it on the
// calling thread before any worker starts.
void StopSignalsEndTheRun(const std::string& outputPath);

// True when `output` names the same regular file as the input (`input`, as
// stat or fstat found it).
bool IsTheInputFile(const std::string& output, bool inputKnown, const struct stat& input);

// An output stream's buffer that hands its bytes to a safe file writer. A
// write failure is kept and thrown again by Finish, after the run.
class WriterBuffer final : public std::streambuf {
  public:
    explicit WriterBuffer(input::SafeFileWriter& writer);

    void Finish();

  protected:
    int overflow(int c) override;
    int sync() override;

  private:
    bool Drain();

    input::SafeFileWriter& writer_;
    char buffer_[1 << 16];
    std::exception_ptr failure_;
};

class OutputFile {
  public:
    // Creates the temporary file with the stop signals held, so that it is
    // never there unseen by the handler. Throws input::IoError.
    explicit OutputFile(const std::string& path);
    // The temporary file, unless committed, is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& Stream() { return stream_; }

    // Writes what is left and renames the temporary file over OUTPUT, with
    // the stop signals held. Call it once no other thread runs. Throws
    // input::IoError, also for a write that failed on the way.
    void Commit();

  private:
    std::unique_ptr<input::SafeFileWriter> writer_;
    WriterBuffer buffer_;
    std::ostream stream_;
};

} // namespace batch
