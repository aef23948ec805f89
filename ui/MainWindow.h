#pragma once

#include "delivery/Delivery.h"
#include "delivery/DeliveryPorts.h"
#include "engine/RandomSource.h"
#include "engine/TableRequest.h"
#include "ui/BusyAwarePorts.h"
#include "ui/ErrorBox.h"

#include <QMainWindow>

#include <array>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace zelbo {

class TEditEx;
class TAboutBox;
class TReadMeViewer;
class TTableView;

// The main window: the character switches, the table's size and layout, the
// destination, the Make button and the table view. It turns the controls
// into a TTableRequest and runs it through the engine, the view and delivery.
class TMainWindow : public QMainWindow {
    Q_OBJECT
  public:
    TMainWindow(IIndexSource& random, TDeliveryPorts& ports, IErrorBox& errorBox,
           QWidget* parent = nullptr);
    ~TMainWindow() override;

    // The Help menu's windows, created after the main window.
    void AttachHelpWindows(TAboutBox* about, TReadMeViewer* readMe);

    // The controls as a request, as Make reads them.
    TTableRequest ReadRequest() const;
    // The output choice; nothing when no radio button is checked.
    std::optional<TDestination> ChosenDestination() const;

    // Handlers, named after the control and the event.
    void StrNClick();
    void StrUClick();
    void StrLClick();
    void BtnAllSelClick();
    void BtnNoSelClick();
    void ColSpChkMouseDown();
    void ColTbChkMouseDown();
    void ColSpChkClick();
    void ColTbChkClick();
    void RowSpChkClick();
    // Failures of the platform (memory, the view's limit, the file, the
    // clipboard) end the request in the error box; the window goes on.
    void BtnMakeClick();
    void BtnCloseClick();
    void Exit1Click();
    void ReadMeR1Click();
    void About1Click();

  signals:
    // The main window has closed; the program ends.
    void Closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CreateMenu();
    void CreateCharacterGroup(QWidget* client);
    void CreateLayoutGroup(QWidget* client);
    void CreateClientControls(QWidget* client);
    void SetTabOrder();
    void UpdateColumnSeparators();
    void MakeAndDeliver();
    static void SelectAllOnEnter(TEditEx* field);

    IIndexSource& random_;
    TDeliveryPorts& ports_;
    TBusyAwarePorts busyPorts_;
    IErrorBox& errorBox_;
    TAboutBox* about_ = nullptr;
    TReadMeViewer* readMe_ = nullptr;
    bool shownOnce_ = false;

    QWidget* MenuRule = nullptr;
    QLabel* TableCaption = nullptr;
    QGroupBox* CharacterGroup = nullptr;
    QCheckBox* StrN = nullptr;
    QCheckBox* StrU = nullptr;
    QCheckBox* StrL = nullptr;
    std::array<QCheckBox*, kSymbolCount> Str{};
    QPushButton* BtnAllSel = nullptr;
    QPushButton* BtnNoSel = nullptr;
    QCheckBox* StrNopt = nullptr;
    QCheckBox* StrUopt = nullptr;
    QCheckBox* StrLopt = nullptr;
    QGroupBox* LayoutGroup = nullptr;
    QLabel* ColumnsCaption = nullptr;
    QLabel* ColumnsUnit = nullptr;
    QLabel* RowsCaption = nullptr;
    QLabel* RowsUnit = nullptr;
    QLabel* LabelColSpc = nullptr;
    QLabel* LabelColTab = nullptr;
    QLabel* LabelRowSpc = nullptr;
    QCheckBox* ColSpChk = nullptr;
    TEditEx* EditRow = nullptr;
    TEditEx* EditColSpc = nullptr;
    QCheckBox* RowSpChk = nullptr;
    TEditEx* EditRowSpc = nullptr;
    QCheckBox* ColTbChk = nullptr;
    TEditEx* EditColTab = nullptr;
    QGroupBox* Output = nullptr;
    QButtonGroup* OutputItems = nullptr;
    QPushButton* BtnMake = nullptr;
    QPushButton* BtnClose = nullptr;
    TEditEx* EditCol = nullptr;
    TTableView* MemoTable = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* ExitAction = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* ReadMeAction = nullptr;
    QAction* AboutAction = nullptr;
};

} // namespace zelbo
