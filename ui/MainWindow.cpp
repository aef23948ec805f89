/*
 * Lays out the window's controls in design units and connects them to the handlers that make a
 * table. The constructor builds the menu, the scrolled client area and the groups first, then sets
 * tab order and keyboard rules, which need the finished controls. Check boxes enable the options
 * and fields that depend on them. The make button reads the controls into a request, has it
 * checked, tests memory and the view's limit, and only then makes the table, shows it and delivers
 * it. Failures thrown on that path end in the error box passed in by the caller.
 */
#include "ui/MainWindow.h"

#include "delivery/Delivery.h"
#include "engine/MakeTable.h"
#include "engine/SymbolTable.h"
#include "engine/TableJob.h"
#include "platform/MemoryHeadroom.h"
#include "ui/AboutBox.h"
#include "ui/AppTitle.h"
#include "ui/BusyCursor.h"
#include "ui/CaptionFit.h"
#include "ui/EditEx.h"
#include "ui/Fonts.h"
#include "ui/FormFrame.h"
#include "ui/KeyboardPath.h"
#include "ui/MakeFootprint.h"
#include "ui/ReadMeViewer.h"
#include "ui/TableView.h"
#include "ui/WindowTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <algorithm>
#include <variant>

namespace zelbo {
namespace {

// The outer size in design units, frame included; ClientSizeForOuter derives the client size from
// it.
constexpr int kOuterWidth = 620;
constexpr int kOuterHeight = 420;
// The design's menu bar; the controls get what the frame and it leave.
constexpr int kDesignMenuHeight = 19;
// Taller than the two pixel rows TBevel draws; the rest of the widget stays unpainted.
constexpr int kBevelHeight = 17;

// Takes design units relative to the parent, so controls inside a group count from the group's
// corner. StrN at 8, 16 in a group at 8, 8 stands at 16, 24 of the client area.
void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(DesignToScreen(left), DesignToScreen(top), DesignToScreen(width),
                        DesignToScreen(height));
}

// Puts the parent after the other arguments, as Qt's constructors expect, so a caption comes
// first. The parent owns the widget, and callers must not delete it.
template <class Widget, class... Args>
Widget* Make(QWidget* parent, const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A line along the top edge of the client area, the width of the window.
class TBevel final : public QWidget {
  public:
    explicit TBevel(QWidget* parent = nullptr) : QWidget(parent) {
        // The widget reaches below its two drawn lines, so clicks on the rest must go to what lies
        // underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A dark row directly above a light one makes the line look sunken.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width(), 1);
    }
};

// The scrolled client area; keeps the bevel as wide as itself.
class TClientArea final : public QWidget {
  public:
    explicit TClientArea(QWidget* parent = nullptr) : QWidget(parent) {}
    // Null until the main window assigns it; resizeEvent has to cope with that.
    QWidget* Bevel = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (Bevel) {
            Bevel->setGeometry(0, 0, width(), DesignToScreen(kBevelHeight));
        }
    }
};

std::string ToStd(const QString& text) {
    return text.toStdString();
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Make<QPushButton>(parent, name, caption);
    // No default button, but Enter presses the button that has the focus.
    button->setAutoDefault(true);
    return button;
}

// The last argument is negated on its way in: false switches the input method off. Of the fields
// made here, only EditColTab keeps it on.
TEditEx* MakeNumberField(QWidget* parent, const char* name, const QString& text, bool inputMethod) {
    auto* field = Make<TEditEx>(parent, name);
    field->SetAlignment(TAlignment::taRightJustify);
    field->SetThousands(false);
    field->SetText(text);
    field->SetInputMethodOff(!inputMethod);
    field->Loaded();
    return field;
}

} // namespace

// The random source, the ports and the error box are held by reference, so they must outlive the
// window. busyPorts_ is built from the same ports, for use while a table is being made.
TMainWindow::TMainWindow(IIndexSource& random, TDeliveryPorts& ports, IErrorBox& errorBox, QWidget* parent)
    : QMainWindow(parent), random_(random), ports_(ports), busyPorts_(ports), errorBox_(errorBox) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle());
    setFont(ProportionalFont(12));

    CreateMenu();

    auto* scroller = Make<QScrollArea>(this, "ClientScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    auto* client = new TClientArea;
    client->setObjectName(QStringLiteral("ClientArea"));
    const QSize controlsArea =
        ClientSizeForOuter(kOuterWidth, kOuterHeight) - QSize(0, DesignToScreen(kDesignMenuHeight));
    // The controls have fixed places and no layout. This minimum makes a smaller window scroll
    // instead of cutting them off, while the resizable setting above still lets the area grow with
    // a larger one.
    client->setMinimumSize(controlsArea);
    scroller->setWidget(client);
    setCentralWidget(scroller);

    // Made before the other children, so the groups and labels that overlap it are stacked above
    // it.
    MenuRule = Make<TBevel>(client, "Bevel1");
    client->Bevel = MenuRule;
    CreateClientControls(client);
    FitCaptions(client);
    // From here on the member pointers are dereferenced, so CreateClientControls must have filled
    // them all.
    SetTabOrder();
    KeepSelectedButtonTheTabStop(*OutputItems);
    KeepArrowKeysInRadioGroups(*client);

    // The window's layout gives the menu bar its height for the width, which
    // counts the room a style (Windows') leaves below it and the plain size
    // hint does not; a pixel short and the client area scrolls.
    resize(controlsArea + QSize(0, std::max(menuBar()->sizeHint().height(),
                                            menuBar()->heightForWidth(controlsArea.width()))));
    FitOnScreen(this, kOuterWidth, kOuterHeight);
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    FileMenu = bar->addMenu(QStringLiteral("ファイル(&F)"));
    FileMenu->setObjectName(QStringLiteral("File1"));
    ExitAction = FileMenu->addAction(QStringLiteral("終了(&X)"));
    ExitAction->setObjectName(QStringLiteral("Exit1"));
    HelpMenu = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    HelpMenu->setObjectName(QStringLiteral("Help1"));
    ReadMeAction = HelpMenu->addAction(QStringLiteral("ReadMe.txtの表示(&R)"));
    ReadMeAction->setObjectName(QStringLiteral("ReadMeR1"));
    AboutAction = HelpMenu->addAction(QStringLiteral("バージョン情報(&A)..."));
    AboutAction->setObjectName(QStringLiteral("About1"));

    connect(ExitAction, &QAction::triggered, this, &TMainWindow::Exit1Click);
    connect(ReadMeAction, &QAction::triggered, this, &TMainWindow::ReadMeR1Click);
    connect(AboutAction, &QAction::triggered, this, &TMainWindow::About1Click);
}

// The order of creation matters twice. LayoutGroup must exist before EditCol, which is stacked
// above it as the later sibling, and CreateLayoutGroup makes the ColumnsUnit label that becomes
// EditCol's label below.
void TMainWindow::CreateClientControls(QWidget* client) {
    TableCaption = Make<QLabel>(client, "Label7", QStringLiteral("作成された乱数表"));
    Place(TableCaption, 432, 8, 92, 12);

    CharacterGroup = Make<QGroupBox>(client, "GroupBox1", QStringLiteral("使用文字"));
    Place(CharacterGroup, 8, 8, 225, 361);
    CreateCharacterGroup(CharacterGroup);

    LayoutGroup = Make<QGroupBox>(client, "GroupBox2", QStringLiteral("出力形式"));
    Place(LayoutGroup, 240, 8, 185, 225);
    CreateLayoutGroup(LayoutGroup);

    Output = Make<QGroupBox>(client, "Output", QStringLiteral("出力先"));
    Place(Output, 240, 240, 185, 73);
    OutputItems = new QButtonGroup(Output);
    const char* itemNames[] = {"OutputItem0", "OutputItem1"};
    const QString itemCaptions[] = {QStringLiteral("テキストファイル"),
                                    QStringLiteral("クリップボード")};
    for (int item = 0; item < 2; ++item) {
        auto* radio = Make<QRadioButton>(Output, itemNames[item], itemCaptions[item]);
        Place(radio, 8, 18 + 24 * item, 169, 20);
        // The ids 0 and 1 are what ChosenDestination switches on, so a reordered list would change
        // where tables go.
        OutputItems->addButton(radio, item);
    }
    // A QButtonGroup is exclusive by default, so once one item is checked the user can move the
    // choice but not clear it.
    OutputItems->button(0)->setChecked(true);

    BtnMake = MakeButton(client, "BtnMake", QStringLiteral("作成"));
    Place(BtnMake, 288, 328, 89, 25);
    BtnClose = MakeButton(client, "BtnClose", QStringLiteral("閉じる"));
    Place(BtnClose, 528, 344, 81, 25);

    // EditCol stands over LayoutGroup's first row but belongs to the window.
    EditCol = MakeNumberField(client, "EditCol", QStringLiteral("1"), false);
    EditCol->setFont(ProportionalFont(16));
    // Seen from LayoutGroup at 240, 8 this is 40, 24, which lines the field up with EditRow at
    // left 40 in that group.
    Place(EditCol, 280, 32, 65, 24);
    EditCol->setAccessibleName(QStringLiteral("列"));
    ColumnsUnit->setBuddy(EditCol);

    MemoTable = Make<TTableView>(client, "MemoTable");
    MemoTable->setFont(FixedPitchFont(12));
    Place(MemoTable, 432, 24, 177, 313);
    MemoTable->setAccessibleName(TableCaption->text());
    // The view gets the plain ports; the busy-aware ones serve MakeAndDeliver alone.
    MemoTable->AttachPorts(ports_.Clipboard, errorBox_);
    TableCaption->setBuddy(MemoTable);

    connect(BtnMake, &QPushButton::clicked, this, &TMainWindow::BtnMakeClick);
    connect(BtnClose, &QPushButton::clicked, this, &TMainWindow::BtnCloseClick);
    connect(EditCol, &TEditEx::Enter, this, [this] { SelectAllOnEnter(EditCol); });
}

void TMainWindow::CreateCharacterGroup(QWidget* group) {
    StrN = Make<QCheckBox>(group, "StrN", QStringLiteral("半角数字（0～9）"));
    Place(StrN, 8, 16, 169, 25);
    // Set before the signals are connected, so StrNClick does not run. StrNopt needs no call
    // either, as a new widget starts enabled.
    StrN->setChecked(true);
    StrU = Make<QCheckBox>(group, "StrU", QStringLiteral("半角英大文字（A～Z）"));
    Place(StrU, 8, 56, 169, 25);
    StrL = Make<QCheckBox>(group, "StrL", QStringLiteral("半角英小文字（a～z）"));
    Place(StrL, 8, 96, 169, 25);

    for (const TSymbolEntry& entry : SymbolTable) {
        // Index counts from 1, slots from 0. The boxes fill columns of six from top to bottom:
        // Index 10 is slot 9, so column 1, row 3, at left 8 + 48 = 56 and top 152 + 72 = 224.
        const int slot = entry.Index - 1;
        auto* box = new QCheckBox(
            QString::fromUtf8(entry.Caption.data(), static_cast<qsizetype>(entry.Caption.size())),
            group);
        box->setObjectName(
            QString::fromLatin1(entry.Switch.data(), static_cast<qsizetype>(entry.Switch.size())));
        // An entry that adds two characters gets a wider box for its longer caption.
        const bool pair = entry.Adds.size() == 2;
        Place(box, 8 + 48 * (slot / 6), 152 + 24 * (slot % 6), pair ? 49 : 41, 17);
        // The comma, colon and semicolon are hard to see at 12 pixels.
        if (entry.Index == 10 || entry.Index == 14 || entry.Index == 15) {
            box->setFont(ProportionalFont(16));
        }
        // ReadRequest copies the states by this same slot. Every Index from 1 to kSymbolCount must
        // therefore occur in the table, or a null pointer stays here and is dereferenced later.
        Str[static_cast<std::size_t>(slot)] = box;
    }

    BtnAllSel = MakeButton(group, "BtnAllSel", QStringLiteral("すべての記号を選択"));
    Place(BtnAllSel, 24, 296, 169, 25);
    BtnNoSel = MakeButton(group, "BtnNoSel", QStringLiteral("すべての記号を解除"));
    Place(BtnNoSel, 24, 328, 169, 25);

    StrNopt = Make<QCheckBox>(group, "StrNopt", QStringLiteral("0 と 1 は使用しない"));
    Place(StrNopt, 32, 40, 145, 17);
    StrUopt = Make<QCheckBox>(group, "StrUopt", QStringLiteral("O は使用しない"));
    Place(StrUopt, 32, 80, 145, 17);
    // StrU and StrL start unchecked and send no signal for that, so their options are disabled by
    // hand, here and for StrLopt below.
    StrUopt->setEnabled(false);
    StrLopt = Make<QCheckBox>(group, "StrLopt", QStringLiteral("l は使用しない"));
    Place(StrLopt, 32, 120, 145, 17);
    StrLopt->setEnabled(false);

    connect(StrN, &QCheckBox::toggled, this, &TMainWindow::StrNClick);
    connect(StrU, &QCheckBox::toggled, this, &TMainWindow::StrUClick);
    connect(StrL, &QCheckBox::toggled, this, &TMainWindow::StrLClick);
    connect(BtnAllSel, &QPushButton::clicked, this, &TMainWindow::BtnAllSelClick);
    connect(BtnNoSel, &QPushButton::clicked, this, &TMainWindow::BtnNoSelClick);
}

// The fields partly cover their switches: ColSpChk spans 40 to 97 and EditColSpc 56 to 97 on the
// same row. Each field must be created after its check box to lie on top of it.
void TMainWindow::CreateLayoutGroup(QWidget* group) {
    auto label = [group](const char* name, const QString& text, int left, int top, int width) {
        auto* made = Make<QLabel>(group, name, text);
        Place(made, left, top, width, 12);
        return made;
    };
    ColumnsCaption = label("Label1", QStringLiteral("横"), 16, 24, 12);
    ColumnsUnit = label("Label2", QStringLiteral("列"), 112, 24, 12);
    RowsCaption = label("Label3", QStringLiteral("縦"), 16, 144, 12);
    RowsUnit = label("Label4", QStringLiteral("行"), 112, 144, 12);
    const QString blankText = QStringLiteral("文字ごとに空白を挿入");
    const QString tabText = QStringLiteral("文字ごとにタブを挿入");
    LabelColSpc = label("LabelColSpc", blankText, 48, 80, 113);
    LabelColTab = label("LabelColTab", tabText, 48, 120, 109);
    LabelRowSpc = label("LabelRowSpc", blankText, 48, 200, 113);

    ColSpChk = Make<QCheckBox>(group, "ColSpChk");
    Place(ColSpChk, 40, 56, 57, 17);
    EditRow = MakeNumberField(group, "EditRow", QStringLiteral("1"), false);
    EditRow->setFont(ProportionalFont(16));
    Place(EditRow, 40, 144, 65, 24);
    EditColSpc = MakeNumberField(group, "EditColSpc", QStringLiteral("10"), false);
    Place(EditColSpc, 56, 56, 41, 20);
    RowSpChk = Make<QCheckBox>(group, "RowSpChk");
    Place(RowSpChk, 40, 176, 25, 17);
    EditRowSpc = MakeNumberField(group, "EditRowSpc", QStringLiteral("10"), false);
    Place(EditRowSpc, 56, 176, 41, 20);
    ColTbChk = Make<QCheckBox>(group, "ColTbChk");
    Place(ColTbChk, 40, 96, 57, 17);
    EditColTab = MakeNumberField(group, "EditColTab", QStringLiteral("10"), true);
    Place(EditColTab, 56, 96, 41, 20);

    // The caption-less switches and the fields are named by their labels.
    const std::pair<QWidget*, QLabel*> named[] = {
        {ColSpChk, LabelColSpc},   {EditColSpc, LabelColSpc}, {ColTbChk, LabelColTab},
        {EditColTab, LabelColTab}, {RowSpChk, LabelRowSpc},   {EditRowSpc, LabelRowSpc},
        {EditRow, RowsUnit}};
    for (const auto& [widget, owner] : named) {
        widget->setAccessibleName(owner->text());
    }
    LabelColSpc->setBuddy(EditColSpc);
    LabelColTab->setBuddy(EditColTab);
    LabelRowSpc->setBuddy(EditRowSpc);
    RowsUnit->setBuddy(EditRow);

    for (QWidget* companion : std::initializer_list<QWidget*>{
             EditColSpc, LabelColSpc, EditColTab, LabelColTab, EditRowSpc, LabelRowSpc}) {
        // Matches the three unchecked switches; toggled is not sent for a state a box already
        // starts with.
        companion->setEnabled(false);
    }

    // Lets eventFilter see a mouse press before the box does. RowSpChk needs no filter, since it
    // clears no other box.
    ColSpChk->installEventFilter(this);
    ColTbChk->installEventFilter(this);
    connect(ColSpChk, &QCheckBox::toggled, this, &TMainWindow::ColSpChkClick);
    connect(ColTbChk, &QCheckBox::toggled, this, &TMainWindow::ColTbChkClick);
    connect(RowSpChk, &QCheckBox::toggled, this, &TMainWindow::RowSpChkClick);
    connect(EditColSpc, &TEditEx::Enter, this, [this] { SelectAllOnEnter(EditColSpc); });
    connect(EditRow, &TEditEx::Enter, this, [this] { SelectAllOnEnter(EditRow); });
    connect(EditRowSpc, &TEditEx::Enter, this, [this] { SelectAllOnEnter(EditRowSpc); });
}

// Links the list pair by pair. The calls must run from front to back, because each one places the
// second widget right after the first. The chain differs from the order of creation, so a new
// control needs its own place in this list.
void TMainWindow::SetTabOrder() {
    std::vector<QWidget*> order{StrN, StrU, StrL};
    order.insert(order.end(), Str.begin(), Str.end());
    order.insert(order.end(),
                 {BtnAllSel, BtnNoSel, StrNopt, StrUopt, StrLopt, ColSpChk, EditRow, EditColSpc,
                  RowSpChk, EditRowSpc, ColTbChk, EditColTab, OutputItems->button(0),
                  OutputItems->button(1), BtnMake, BtnClose, EditCol, MemoTable});
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// Keeps plain pointers without taking ownership. Before this call both are null, and the Help
// handlers then do nothing.
void TMainWindow::AttachHelpWindows(TAboutBox* about, TReadMeViewer* readMe) {
    about_ = about;
    readMe_ = readMe;
}

// Reads the controls as they stand and judges nothing: numbers go over as text, and an option such
// as StrNopt is read even while it is disabled. ReadTableJob does the checking.
TTableRequest TMainWindow::ReadRequest() const {
    TTableRequest request;
    request.UseDigits = StrN->isChecked();
    request.NoZeroOne = StrNopt->isChecked();
    request.UseUpper = StrU->isChecked();
    request.NoUpperO = StrUopt->isChecked();
    request.UseLower = StrL->isChecked();
    request.NoLowerL = StrLopt->isChecked();
    for (std::size_t i = 0; i < Str.size(); ++i) {
        request.Symbols[i] = Str[i]->isChecked();
    }
    request.ColsText = ToStd(EditCol->Text());
    request.RowsText = ToStd(EditRow->Text());
    request.ColSpaceOn = ColSpChk->isChecked();
    request.ColSpaceText = ToStd(EditColSpc->Text());
    request.ColTabOn = ColTbChk->isChecked();
    request.ColTabText = ToStd(EditColTab->Text());
    request.RowBlankOn = RowSpChk->isChecked();
    request.RowBlankText = ToStd(EditRowSpc->Text());
    return request;
}

std::optional<TDestination> TMainWindow::ChosenDestination() const {
    // The radio buttons' ids are their places in the design.
    switch (OutputItems->checkedId()) {
    case 0:
        return TDestination::TextFile;
    case 1:
        return TDestination::Clipboard;
    }
    // checkedId() is -1 when no button is checked. MakeAndDeliver then still shows the table but
    // delivers it nowhere.
    return std::nullopt;
}

void TMainWindow::StrNClick() {
    // Only the enabled state changes. The option keeps its check mark while disabled and has it
    // again when the digits come back.
    StrNopt->setEnabled(StrN->isChecked());
}
void TMainWindow::StrUClick() {
    StrUopt->setEnabled(StrU->isChecked());
}
void TMainWindow::StrLClick() {
    StrLopt->setEnabled(StrL->isChecked());
}

void TMainWindow::BtnAllSelClick() {
    for (QCheckBox* box : Str) {
        box->setChecked(true);
    }
}

void TMainWindow::BtnNoSelClick() {
    for (QCheckBox* box : Str) {
        box->setChecked(false);
    }
}

// With the whole text selected, typing replaces the old value. An empty field gets a selection of
// length 0.
void TMainWindow::SelectAllOnEnter(TEditEx* field) {
    field->SetSelStart(0);
    field->SetSelLength(static_cast<int>(field->Text().size()));
}

// Called by eventFilter on a mouse press, before the box itself reacts. With the tab box on, a
// click on the space box first clears the tab box here, and the release then checks the space box.
void TMainWindow::ColSpChkMouseDown() {
    ColTbChk->setChecked(false);
}
void TMainWindow::ColTbChkMouseDown() {
    ColSpChk->setChecked(false);
}
void TMainWindow::ColSpChkClick() {
    UpdateColumnSeparators();
}
void TMainWindow::ColTbChkClick() {
    UpdateColumnSeparators();
}

// Derives both pairs from the current check marks, so it can run from either handler and any
// number of times. One click may run it twice, once for the box cleared on the press and once for
// the box toggled on the release.
void TMainWindow::UpdateColumnSeparators() {
    EditColSpc->setEnabled(ColSpChk->isChecked());
    LabelColSpc->setEnabled(ColSpChk->isChecked());
    EditColTab->setEnabled(ColTbChk->isChecked());
    LabelColTab->setEnabled(ColTbChk->isChecked());
}

void TMainWindow::RowSpChkClick() {
    EditRowSpc->setEnabled(RowSpChk->isChecked());
    LabelRowSpc->setEnabled(RowSpChk->isChecked());
}

void TMainWindow::BtnMakeClick() {
    // Exceptions must not pass through a Qt slot into the event loop, so all work that can throw
    // stays inside the guarded call.
    RunGuarded([this] { MakeAndDeliver(); }, errorBox_);
}

// The view is not touched until every check has passed, so a refused request leaves the previous
// table on display.
void TMainWindow::MakeAndDeliver() {
    // Busy until the handler ends; every box and the save dialog lift it.
    TBusyCursor busy;
    // Messages and delivery must go through these ports rather than ports_, or their boxes would
    // open under the busy cursor.
    TDeliveryPorts& ports = busyPorts_.Ports();
    const auto read = ReadTableJob(ReadRequest());
    // A request that cannot be used is an ordinary result, not an exception: it is reported here
    // and the handler ends.
    if (const auto* problem = std::get_if<TRequestProblem>(&read)) {
        ports.Messages.Show(TMessageKind::Error, RequestProblemText(*problem), TMessageButtons::Ok);
        return;
    }
    // Refers into the variant, so read has to live as long as job is used.
    const TTableJob& job = std::get<TTableJob>(read);
    // Both refusals are known from the length, before anything is made:
    // memory first, then the view's limit.
    RequireMemory(MakeFootprint(job.Layout));
    // A length equal to the limit is still accepted. The exception ends in the error box through
    // BtnMakeClick's guard.
    if (job.Layout.Length() > MemoTable->MaxTextSize()) {
        throw EViewLimitError();
    }
    const TTableText table = MakeTable(job, random_);
    // Shown before delivery, so the new table stays in view even when the delivery fails.
    MemoTable->SetTableText(table);
    if (const auto destination = ChosenDestination()) {
        DeliverTable(*destination, table, ports);
    }
}

void TMainWindow::BtnCloseClick() {
    close();
}
void TMainWindow::Exit1Click() {
    // Goes through close() like the button, so closeEvent runs and Closed is emitted on this way
    // out too.
    close();
}

void TMainWindow::ReadMeR1Click() {
    RunGuarded(
        [this] {
            if (readMe_) {
                readMe_->ShowViewer();
            }
        },
        errorBox_);
}

void TMainWindow::About1Click() {
    RunGuarded(
        [this] {
            if (about_) {
                // exec() returns only when the box is closed, so the guard covers its whole time
                // on screen.
                about_->exec();
            }
        },
        errorBox_);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button, before the press toggles the box itself.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Qt reports the second press of a quick pair as a double click, not as a press; without that
    // case a fast second click would skip the handler.
    if (press && watched == ColSpChk) {
        ColSpChkMouseDown();
    } else if (press && watched == ColTbChk) {
        ColTbChkMouseDown();
    }
    // The event is passed on, not consumed. Returning true for the press would keep the box from
    // toggling.
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    // The base class decides first; Closed must not be emitted for a close that was refused.
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        emit Closed();
    }
}

void TMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show event also comes when a minimized window is restored. The flag keeps the focus where
    // the user left it from the second time on.
    if (!shownOnce_) {
        shownOnce_ = true;
        StrN->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace zelbo
