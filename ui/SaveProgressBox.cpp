#include "ui/SaveProgressBox.h"

#include "ui/AppTitle.h"
#include "ui/BusyCursor.h"
#include "ui/Fonts.h"
#include "ui/FormFrame.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <future>
#include <thread>

namespace zelbo {
namespace {

constexpr int kOuterWidth = 320;
constexpr int kOuterHeight = 150;
constexpr std::chrono::milliseconds kPollInterval{50};

const QString kCancelCaption = QStringLiteral("キャンセル");
const QString kSaving = QStringLiteral("乱数表を保存しています。");
const QString kCancelling = QStringLiteral("保存を中止しています。");
const QString kInPlaceUnderWay =
    QStringLiteral("ファイルを直接書き換えているため、中止できません。");

QString Amount(std::uint64_t bytes) {
    return QLocale(QLocale::Japanese)
        .formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

// The bar counts in thousandths, since its range is an int.
int Permille(std::uint64_t written, std::uint64_t total) {
    return total == 0 ? 1000 : static_cast<int>(static_cast<double>(written) / total * 1000);
}

} // namespace

TSaveProgressBox::TSaveProgressBox(TSaveProgress& progress, std::function<bool()> isDone,
                                   QWidget* parent)
    : QDialog(parent), progress_(progress), isDone_(std::move(isDone)) {
    setObjectName(QStringLiteral("SaveProgressBox"));
    setWindowTitle(ApplicationTitle());
    setModal(true);
    setFont(ProportionalFont(12));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("ProgressText"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("ProgressNote"));
    note_->setWordWrap(true);
    cancel_ = new QPushButton(kCancelCaption, this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    // No default button: an Enter meant for the question before must not
    // cancel the save it started. Escape and the close box still do.
    cancel_->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addWidget(note_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    resize(ClientSizeForOuter(kOuterWidth, kOuterHeight));
    CentreOnScreen(this, kOuterWidth, kOuterHeight);

    connect(cancel_, &QPushButton::clicked, this, &TSaveProgressBox::reject);
    poll_ = new QTimer(this);
    poll_->setInterval(kPollInterval);
    connect(poll_, &QTimer::timeout, this, &TSaveProgressBox::Update);
    poll_->start();
    ShowProgress();
}

void TSaveProgressBox::reject() {
    // The box closes only when the save has ended; until then a close asks it to stop.
    if (progress_.MayCancel())
        progress_.CancelRequested = true;
    ShowProgress();
}

// Closes the box only from within its loop: a save that ended before exec()
// is seen at the first tick.
void TSaveProgressBox::Update() {
    ShowProgress();
    if (isDone_())
        accept();
}

void TSaveProgressBox::ShowProgress() {
    const std::uint64_t written = progress_.Written;
    const bool cancelling = progress_.CancelRequested && progress_.MayCancel();
    text_->setText((cancelling ? kCancelling : kSaving) + QLatin1Char('\n') + Amount(written) +
                   QStringLiteral(" / ") + Amount(progress_.Total));
    bar_->setValue(Permille(written, progress_.Total));
    const bool inPlace = progress_.InPlace;
    if (!inPlace)
        note_->clear();
    else
        note_->setText(kInPlaceUnderWay);
    note_->setVisible(inPlace);
    cancel_->setVisible(!inPlace);
    cancel_->setEnabled(progress_.MayCancel() && !progress_.CancelRequested);
}

TQtSaveRunner::TQtSaveRunner(std::chrono::milliseconds showAfter) : showAfter_(showAfter) {}

void TQtSaveRunner::Run(TSaveProgress& progress, const std::function<void()>& work) {
    std::packaged_task<void()> task(work);
    std::future<void> ended = task.get_future();
    std::jthread worker(std::move(task));
    // A short save ends before anything shows; the busy cursor covers it.
    if (ended.wait_for(showAfter_) != std::future_status::ready) {
        TBusyCursorPause pause;
        TSaveProgressBox box(progress, [&ended] {
            return ended.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        box.exec();
    }
    worker.join();
    ended.get();
}

} // namespace zelbo
