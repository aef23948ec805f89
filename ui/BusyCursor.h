#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace zelbo {

// Shows the busy cursor for the lifetime of the guard, restored on every path
// out of the scope, exceptions included. Guards nest.
class TBusyCursor {
  public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Lifts a busy cursor while a box or dialog waits for the user, and puts it
// back afterwards: the work stops while the user answers.
class TBusyCursorPause {
  public:
    TBusyCursorPause() : paused_(IsBusy()) {
        if (paused_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~TBusyCursorPause() {
        if (paused_) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    TBusyCursorPause(const TBusyCursorPause&) = delete;
    TBusyCursorPause& operator=(const TBusyCursorPause&) = delete;

  private:
    static bool IsBusy() {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }

    bool paused_;
};

} // namespace zelbo
