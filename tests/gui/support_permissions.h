// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Takes the right to write away from folders and files for the length of a
// test. Root ignores permission bits, so a root test process also gives up
// its right to override them (CAP_DAC_OVERRIDE) until the guard ends.

#include <QString>
#include <QStringList>

class WriteRightsWithdrawn {
  public:
    // Each path: a folder keeps reading and entering, a file reading.
    explicit WriteRightsWithdrawn(const QStringList& paths);
    ~WriteRightsWithdrawn();
    WriteRightsWithdrawn(const WriteRightsWithdrawn&) = delete;
    WriteRightsWithdrawn& operator=(const WriteRightsWithdrawn&) = delete;

    // True when writing into `folder` is refused.
    static bool Effective(const QString& folder);

  private:
    QStringList paths_;
};
