#pragma once

#include "delivery/SaveProgress.h"

#include <QDialog>

#include <chrono>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zelbo {

// A save that has not ended after this long shows its progress.
inline constexpr std::chrono::milliseconds kShowProgressAfter{1000};

// The modal box of a long save: how much is written and a Cancel button.
// It runs a nested loop, as every message box does, so no other handler runs
// meanwhile; it closes itself once isDone says the save has ended. Cancel,
// Escape and the close box all ask the save to stop, and only while it still
// may; an in-place save shows no Cancel and says it cannot be stopped
// (TSaveProgress::MayCancel). Enter does nothing.
class TSaveProgressBox final : public QDialog {
    Q_OBJECT
  public:
    TSaveProgressBox(TSaveProgress& progress, std::function<bool()> isDone,
                     QWidget* parent = nullptr);

  protected:
    void reject() override;

  private:
    void Update();
    void ShowProgress();

    TSaveProgress& progress_;
    std::function<bool()> isDone_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* poll_ = nullptr;
};

// Runs each save on a thread of its own, so the window can show its progress
// and take a Cancel; the window's thread waits in the box (or, for the first
// showAfter, without one) until the save ends.
class TQtSaveRunner final : public ISaveRunner {
  public:
    explicit TQtSaveRunner(std::chrono::milliseconds showAfter = kShowProgressAfter);
    void Run(TSaveProgress& progress, const std::function<void()>& work) override;

  private:
    std::chrono::milliseconds showAfter_;
};

} // namespace zelbo
