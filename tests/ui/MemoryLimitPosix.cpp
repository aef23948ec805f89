/*
 * Puts a process under a memory limit through the cgroup file system, where making a folder makes
 * a group and writing its files controls it. The parent's TMemoryLimitPlace creates the group and
 * hands its path on as the argument; the child joins it first and then sets a limit measured from
 * the group's use.
 */
#include "tests/ui/MemoryLimit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zelbo::test {

namespace {

// The memory cgroup (v1 or v2) this process belongs to, as a folder.
QString OwnMemoryCgroup() {
    std::ifstream file("/proc/self/cgroup");
    for (std::string line; std::getline(file, line);) {
        // Each line reads id:controllers:path. On v1, "5:memory:/a" gives /sys/fs/cgroup/memory/a;
        // the v2 line has id 0 and no controllers, so "0::/a" gives /sys/fs/cgroup/a.
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controllers == "memory" && QFileInfo::exists(QStringLiteral("/sys/fs/cgroup/memory")))
            return QStringLiteral("/sys/fs/cgroup/memory") + QString::fromStdString(path);
        if (line.starts_with("0::") &&
            QFileInfo::exists(QStringLiteral("/sys/fs/cgroup/cgroup.controllers")))
            return QStringLiteral("/sys/fs/cgroup") + QString::fromStdString(path);
    }
    return {};
}

bool WriteFile(const QString& path, const std::string& text) {
    std::ofstream file(QFile::encodeName(path).toStdString());
    file << text;
    // The kernel can refuse a value only when it is written, so the buffer is flushed before the
    // stream's state is read as the result.
    file.flush();
    return static_cast<bool>(file);
}

std::int64_t ReadNumber(const QString& path) {
    std::ifstream file(QFile::encodeName(path).toStdString());
    // Stays -1 when the file cannot be opened, which LimitMemoryAboveUse takes as failure.
    std::int64_t value = -1;
    file >> value;
    return value;
}

bool IsV1(const QString& cgroup) {
    return QFileInfo::exists(cgroup + QStringLiteral("/memory.limit_in_bytes"));
}

} // namespace

// A memory cgroup of its own below the one this process is in.
TMemoryLimitPlace::TMemoryLimitPlace() {
    if (::geteuid() != 0) {
        skipReason_ = QStringLiteral("making a memory cgroup needs root");
        return;
    }
    const QString parent = OwnMemoryCgroup();
    if (parent.isEmpty()) {
        skipReason_ = QStringLiteral("this process is in no memory cgroup that can be found");
        return;
    }
    const QString cgroup = parent + QStringLiteral("/zelbo-make-%1").arg(::getpid());
    if (::mkdir(QFile::encodeName(cgroup).constData(), 0755) != 0) {
        skipReason_ = QStringLiteral("cannot make a memory cgroup here: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set only once the folder exists, so the destructor removes nothing that was not made here.
    argument_ = cgroup;
}

TMemoryLimitPlace::~TMemoryLimitPlace() {
    if (!argument_.isEmpty())
        ::rmdir(QFile::encodeName(argument_).constData());
}

// Moving a process does not move memory already charged to its former group, so what it allocated
// before joining is missing from this group's use.
bool JoinMemoryLimit(const QString& argument) {
    return WriteFile(argument + QStringLiteral("/cgroup.procs"), std::to_string(::getpid()));
}

bool LimitMemoryAboveUse(const QString& argument, std::int64_t extra) {
    const bool v1 = IsV1(argument);
    const std::int64_t usage = ReadNumber(argument + (v1 ? QStringLiteral("/memory.usage_in_bytes")
                                                         : QStringLiteral("/memory.current")));
    // An unreadable use stops here, before any limit is written. With a use of 1000000 and an
    // extra of -4096 the limit becomes 995904.
    return usage >= 0 && WriteFile(argument + (v1 ? QStringLiteral("/memory.limit_in_bytes")
                                                  : QStringLiteral("/memory.max")),
                                   std::to_string(usage + extra));
}

} // namespace zelbo::test
