#pragma once

#include <QString>

#include <cstdint>

namespace zelbo::test {

// A memory limit a child process puts itself under, as the system offers
// one: a memory cgroup the parent makes on Linux (root only), a job object
// of the child's own on Windows.
class TMemoryLimitPlace {
  public:
    // Makes the place, or says why it cannot in SkipReason.
    TMemoryLimitPlace();
    // Removes it; the child has ended by then.
    ~TMemoryLimitPlace();
    TMemoryLimitPlace(const TMemoryLimitPlace&) = delete;
    TMemoryLimitPlace& operator=(const TMemoryLimitPlace&) = delete;

    QString SkipReason() const { return skipReason_; }
    // What the child is handed to find the place.
    QString Argument() const { return argument_; }

  private:
    QString skipReason_;
    QString argument_;
};

// In the child, before it allocates much: puts this process in the place.
bool JoinMemoryLimit(const QString& argument);

// Limits the place to what it uses now plus extra bytes (which may be
// negative); false when the system takes no such limit or does not report it.
bool LimitMemoryAboveUse(const QString& argument, std::int64_t extra);

} // namespace zelbo::test
