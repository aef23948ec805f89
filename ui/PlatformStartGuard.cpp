/*
 * Installs a Qt message handler for the guard's lifetime that queues ordinary messages in a shared
 * list and ends the process on a fatal one.
 */
#include "ui/PlatformStartGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zelbo {
namespace {

struct THeldMessage {
    QtMsgType Type;
    QString Category;
    QString Text;
};

// One start at a time: the handler is a plain function.
const TDisplayFacts* startFacts = nullptr;
std::vector<THeldMessage> held;

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QByteArray line = PlatformFailed(*startFacts).toLocal8Bit();
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
        // Inside Qt's constructor, with nothing made yet: leave at once.
        std::_Exit(2);
    }
    // Copies the category, as the context's pointer need not outlive this call.
    held.push_back({type, QString::fromUtf8(context.category), text});
}

} // namespace

TPlatformStartGuard::TPlatformStartGuard(const TDisplayFacts& facts) {
    // Only the address is kept, so the facts must outlive the guard. It is set before the handler
    // that dereferences it goes in.
    startFacts = &facts;
    held.clear();
    previous_ = qInstallMessageHandler(HoldOrFail);
}

TPlatformStartGuard::~TPlatformStartGuard() {
    // The earlier handler must be back before the replay, or the messages would be queued again.
    qInstallMessageHandler(previous_);
    startFacts = nullptr;
    std::vector<THeldMessage> messages;
    messages.swap(held);
    for (const THeldMessage& message : messages) {
        const QByteArray category = message.Category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(message.Type, context, message.Text);
    }
}

} // namespace zelbo
