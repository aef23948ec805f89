#pragma once

#include "ui/ErrorBox.h"

#include <QApplication>
#include <QString>

namespace zelbo {

// The application object: its title, and the default error box for every
// exception that leaves an event handler; the program goes on afterwards.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv, IErrorBox& errorBox);

    static QString Title();

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    IErrorBox& errorBox_;
};

} // namespace zelbo
