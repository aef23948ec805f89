#pragma once

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zelbo::test {

// Acts on the next modal widget once it runs its own event loop, the way
// Qt's own dialog tests do. Acting earlier (while the dialog is still being
// shown) would close it before its loop starts, and the loop would never end.
inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    const int outerLoops = QThread::currentThread()->loopLevel();
    QObject::connect(timer, &QTimer::timeout, [timer, outerLoops, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && QThread::currentThread()->loopLevel() > outerLoops) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace zelbo::test
