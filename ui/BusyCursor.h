#pragma once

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

} // namespace zelbo
