#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zelbo::test {

// The places where a program run by this user could keep state from one run
// to the next, and what they hold. Made before QApplication, so that where
// the system lets a test give the user fresh places (a new home folder on
// Linux), Qt finds only those.
class TUserState {
  public:
    TUserState();
    ~TUserState();
    TUserState(const TUserState&) = delete;
    TUserState& operator=(const TUserState&) = delete;

    // False when the places could not be prepared.
    bool IsReady() const;
    // One line per file, folder, registry key and value found now; values
    // are part of their line, so a changed one shows too.
    QStringList Snapshot() const;
    // The snapshot taken when this was made, before Qt started.
    const QStringList& Before() const { return before_; }
    // Why a snapshot of these places would miss what a program leaves
    // there; empty when it would not.
    QString Blindness() const;

  private:
    std::unique_ptr<QTemporaryDir> home_;
    QStringList before_;
};

} // namespace zelbo::test
