// SPDX-License-Identifier: BSD-3-Clause
#include "support_permissions.h"

#include <QFile>
#include <QFileInfo>

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

void SetOverride(bool on) {
#if defined(__linux__)
    if (geteuid() != 0)
        return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    const unsigned bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (on)
        data[0].effective |= bits & data[0].permitted;
    else
        data[0].effective &= ~bits;
    syscall(SYS_capset, &header, data);
#else
    (void)on;
#endif
}

constexpr QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

} // namespace

WriteRightsWithdrawn::WriteRightsWithdrawn(const QStringList& paths) : paths_(paths) {
    for (const QString& path : paths_)
        QFile::setPermissions(path, QFileInfo(path).isDir() ? kReadOnlyFolder : kReadOnlyFile);
    SetOverride(false);
}

WriteRightsWithdrawn::~WriteRightsWithdrawn() {
    SetOverride(true);
    for (const QString& path : paths_) {
        const bool folder = QFileInfo(path).isDir();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                        (folder ? QFile::ExeOwner : QFile::Permissions()));
    }
}

bool WriteRightsWithdrawn::Effective(const QString& folder) {
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.close();
    probe.remove();
    return false;
}
