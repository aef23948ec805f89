/*
 * Sends events to an object that throws from its handler and checks that TApplication turns each
 * exception into one message for the error box while the program keeps running. The error box is
 * global because main() hands it to the application and the tests read its messages; it also
 * outlives both. Each test starts with an empty message list through init().
 */
#include "tests/ui/UiFakes.h"

#include "ui/Application.h"
#include "version/Version.h"

#include <QTest>

#include <new>
#include <stdexcept>

using namespace zelbo;
using namespace zelbo::test;

namespace {

TRecordingErrorBox errorBox;

// Throws from its event handler what the test asks for.
class TFailingObject final : public QObject {
  public:
    enum class TFailure { None, Runtime, Memory, NoStandardType };
    TFailure Next = TFailure::None;
    int Handled = 0;

    // Acts on QEvent::User alone, so other events Qt delivers are neither counted nor made to
    // throw. Handled goes up before the throw and therefore counts failed deliveries too.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        ++Handled;
        switch (Next) {
        case TFailure::Runtime:
            throw std::runtime_error("I/O ｴﾗｰ (5)");
        case TFailure::Memory:
            throw std::bad_alloc();
        case TFailure::NoStandardType:
            throw 42;
        case TFailure::None:
            break;
        }
        return true;
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT

  private slots:
    void init() { errorBox.Messages.clear(); }

    void failuresLeavingAHandlerReachTheErrorBoxAndTheProgramGoesOn() {
        TFailingObject target;
        QEvent event(QEvent::User);
        target.Next = TFailingObject::TFailure::Runtime;
        // An exception must come back to the sender as an unhandled event, that is, as false.
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        target.Next = TFailingObject::TFailure::Memory;
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        target.Next = TFailingObject::TFailure::NoStandardType;
        QVERIFY(!QCoreApplication::sendEvent(&target, &event));
        target.Next = TFailingObject::TFailure::None;
        QVERIFY(QCoreApplication::sendEvent(&target, &event));
        QCOMPARE(target.Handled, 4);
        QCOMPARE(errorBox.Messages, (std::vector<std::string>{"I/O ｴﾗｰ (5)", "ﾒﾓﾘが足りません",
                                                              "不明なｴﾗｰが発生しました"}));
    }

    void postedEventsAreGuardedToo() {
        TFailingObject target;
        target.Next = TFailingObject::TFailure::Runtime;
        // The queue takes ownership of a posted event, hence new. It is delivered while
        // QTRY_COMPARE runs the event loop.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QTRY_COMPARE(errorBox.Messages.size(), std::size_t{1});
    }

    void identity() {
        QCOMPARE(QCoreApplication::applicationVersion(), QLatin1String(version::kFileVersion));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.zelbo.Zelbo"));
    }
};

// QTEST_MAIN would create a plain QApplication, so main() is written out to run the tests under
// TApplication.
int main(int argc, char** argv) {
    TApplication application(argc, argv, errorBox);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
