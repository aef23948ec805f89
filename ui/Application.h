#pragma once

#include "ui/ErrorBox.h"

#include <QApplication>

namespace zelbo {

// The application object. Handlers guard themselves (RunGuarded); notify is
// the last resort for an exception that leaves an event override, shown in
// the default error box, and the program goes on afterwards.
class TApplication : public QApplication {
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv, IErrorBox& errorBox);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    IErrorBox& errorBox_;
};

} // namespace zelbo
