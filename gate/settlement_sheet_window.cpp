/*
 * Builds the trip settlement dialog around one SettlementSheet: a top row for the trip code and
 * the deduction, the printed panel in a grey scroll area beside the list of trips being checked,
 * and a row of action buttons. Keys reach the actions two ways: function keys through
 * keyPressEvent, and Enter, "+" and "-" through the event filter installed on the edits, the list
 * and the buttons. Each action calls the sheet, hands any ServerError to reportServerError, and
 * ends in showSheet, which redraws the panel and enables each button from the sheet's allowed
 * actions. The constructor only builds the widgets. openWindow must run next to load the kept
 * deduction and the trips and to start both timers, and done stops the timers and saves the
 * deduction.
 */
#include "gate/settlement_sheet_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/format_stamp.h"
#include "gate/checking_trip_grid.h"
#include "gate/settlement_sheet_panel.h"
#include "gate/sheet_bus_dialog.h"
#include "gate/sheet_price_dialog.h"
#include "gate/sheet_reopen_chooser.h"
#include "gate/sheet_stop_dialog.h"
#include "printing/form_printer.h"
#include "server_access/server_error.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "shell/system_parameters.h"

namespace {

const QString kCaption = QStringLiteral(
    "车次日结单--注：用三联三等分A4连续纸，针式打印机。如条码没打印出来，请直接按F5再打印一次");
const QString kPerTicket = QStringLiteral("每票扣(元)");
const QString kOfTotal = QStringLiteral("总额扣(％)");
const QString kListHint = QStringLiteral("可双击对应班次，即可调出结算数据！");
constexpr int kRefreshMillis = 5000;
constexpr int kClockMillis = 1000;
// kShortestTrip equals the trip edit's maximum length of four, so loadTrip acts only once a full
// code has been typed.
constexpr int kShortestTrip = 4;
// The sheet's paper: a third of an A4 continuous sheet, in tenths of a millimetre, and where the
// sheet starts on it, in screen pixels.
constexpr int kPaperWidth = 1800;
// 1800 by 1400 tenths of a millimetre is a 180 mm by 140 mm sheet. printSheet passes it to the
// FormPrinter together with kPaperMargins.
constexpr int kPaperHeight = 1400;
const QMargins kPaperMargins(80, 40, 1, 1);

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// server_ is declared before sheet_ in the class, so it is constructed first and can be handed to
// sheet_; swapping the two declarations would give the sheet an unconstructed server.
SettlementSheetWindow::SettlementSheetWindow(DeskContext& desk, const Clock& clock, QWidget* parent)
    : QDialog(parent),
      desk_(desk),
      clock_(clock),
      server_(desk.session()),
      sheet_(server_, clock, desk.prompter(), desk.session(), desk.systemParameters()) {
    setObjectName(QStringLiteral("settlementSheetWindow"));
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    panel = new SettlementSheetPanel(sheet_);
    panel->rowGrid->installEventFilter(this);
    // The lambda checks priceButton, which buildButtons creates later; it only runs on a click
    // after construction, and it follows the same enabled state as F2.
    connect(panel->rowGrid, &QTableView::doubleClicked, this, [this] {
        if (priceButton->isEnabled())
            changePrices();
    });
    auto* paper = new QScrollArea;
    paper->setWidget(panel);
    paper->setAlignment(Qt::AlignCenter);
    paper->setStyleSheet(QStringLiteral("#qt_scrollarea_viewport { background: #a0a0a0; }"));
    // The scroll area is kept 24 pixels larger than the panel in each direction, so the sheet at
    // screen scale fits inside it.
    paper->setMinimumSize(panel->width() + 24, panel->height() + 24);

    auto* middle = new QHBoxLayout;
    middle->addWidget(paper, 3);
    middle->addWidget(buildTripList(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTopRow());
    layout->addLayout(middle, 1);
    layout->addWidget(buildButtons());
    resize(1000, 600);

    refreshTimer.setInterval(kRefreshMillis);
    connect(&refreshTimer, &QTimer::timeout, this, &SettlementSheetWindow::refresh);
    clockTimer.setInterval(kClockMillis);
    connect(&clockTimer, &QTimer::timeout, this, &SettlementSheetWindow::showClock);
    // showSheet enables the buttons, so it can only run here, after buildButtons has created them.
    showSheet();
}

QWidget* SettlementSheetWindow::buildTopRow() {
    tripEdit = new QLineEdit;
    tripEdit->setObjectName(QStringLiteral("tripEdit"));
    tripEdit->setMaxLength(4);
    tripEdit->setFixedWidth(90);
    QFont large = tripEdit->font();
    // The point size is raised by half with integer division, e.g. 9 pt becomes 13 pt. This font
    // is also used by the clock label.
    large.setPointSize(large.pointSize() * 3 / 2);
    tripEdit->setFont(large);
    tripEdit->installEventFilter(this);
    // textEdited fires only on user edits, not on setText, so the setText inside tripEdited does
    // not trigger it again.
    connect(tripEdit, &QLineEdit::textEdited, this, &SettlementSheetWindow::tripEdited);
    auto* tripLabel = new QLabel(QStringLiteral("车次(&C)"));
    tripLabel->setBuddy(tripEdit);

    deductionLabel = new QLabel(kPerTicket);
    deductionEdit = new QLineEdit;
    deductionEdit->setObjectName(QStringLiteral("deductionEdit"));
    deductionEdit->setFixedWidth(80);
    deductionEdit->setAlignment(Qt::AlignRight);
    // Accepts up to three integer digits and up to two decimals, e.g. "120.5", "7." or an empty
    // text, but not "1000" or "1.234".
    deductionEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), deductionEdit));
    deductionEdit->installEventFilter(this);
    connect(deductionEdit, &QLineEdit::textEdited, this, &SettlementSheetWindow::deductionEdited);
    percentBox = new QCheckBox(QStringLiteral("总额扣(F7)"));
    percentBox->setObjectName(QStringLiteral("percentBox"));
    // With no focus, F7 can toggle the box while the caret stays in its edit; toggled reaches
    // percentToggled whether the box was clicked or toggled by key.
    percentBox->setFocusPolicy(Qt::NoFocus);
    connect(percentBox, &QCheckBox::toggled, this, &SettlementSheetWindow::percentToggled);

    clockLabel = new QLabel;
    clockLabel->setObjectName(QStringLiteral("clockLabel"));
    clockLabel->setFrameShape(QFrame::Panel);
    clockLabel->setFrameShadow(QFrame::Sunken);
    clockLabel->setAlignment(Qt::AlignCenter);
    clockLabel->setMinimumWidth(140);
    clockLabel->setFont(large);
    clockLabel->setStyleSheet(QStringLiteral("color: navy"));

    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tripLabel);
    row->addWidget(tripEdit);
    row->addSpacing(24);
    row->addWidget(deductionLabel);
    row->addWidget(deductionEdit);
    row->addWidget(percentBox);
    row->addStretch();
    row->addWidget(clockLabel);
    return top;
}

QWidget* SettlementSheetWindow::buildTripList() {
    // A double-click here and Enter through eventFilter both lead to loadListedTrip.
    tripList = NewCheckingTripGrid(QStringLiteral("tripList"), kListHint);
    tripList->installEventFilter(this);
    connect(tripList, &QTableWidget::cellDoubleClicked, this, &SettlementSheetWindow::loadListedTrip);
    auto* box = new QGroupBox(QStringLiteral("正在检票的班次"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(tripList);
    return box;
}

// No button is pressed by an Enter meant for an edit; a button with the focus takes its own Enter.
QPushButton* SettlementSheetWindow::button(const QString& caption, void (SettlementSheetWindow::*action)()) {
    auto* pushButton = new QPushButton(caption);
    pushButton->setAutoDefault(false);
    // Without autoDefault the dialog would not press this button on Enter, so eventFilter clicks
    // it and consumes the key.
    pushButton->installEventFilter(this);
    connect(pushButton, &QPushButton::clicked, this, action);
    return pushButton;
}

QWidget* SettlementSheetWindow::buildButtons() {
    confirmButton = button(QStringLiteral("确认(F1)"), &SettlementSheetWindow::confirmSheet);
    priceButton = button(QStringLiteral("更改结算价(F2)"), &SettlementSheetWindow::changePrices);
    busButton = button(QStringLiteral("更改车号(F3)"), &SettlementSheetWindow::changeBus);
    stopButton = button(QStringLiteral("新增站点(F4)"), &SettlementSheetWindow::addStop);
    printButton = button(QStringLiteral("打印(F5)"), &SettlementSheetWindow::printSheet);
    // Read only by printSheet, where it chooses a preview over printing.
    previewBox = new QCheckBox(QStringLiteral("预 览"));
    previewBox->setObjectName(QStringLiteral("previewBox"));
    previewBox->setFocusPolicy(Qt::NoFocus);
    deleteButton = button(QStringLiteral("删除站点(F6)"), &SettlementSheetWindow::deleteStop);
    reopenButton = button(QStringLiteral("重打(F8)"), &SettlementSheetWindow::reopenSheet);
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* pushButton : {confirmButton, priceButton, busButton, stopButton, printButton})
        row->addWidget(pushButton);
    row->addWidget(previewBox);
    row->addWidget(deleteButton);
    row->addWidget(reopenButton);
    row->addStretch();
    return buttons;
}

bool SettlementSheetWindow::openWindow() {
    Settings& settings = desk_.settings();
    // "KK" holds "1" for a percentage deduction; any other text means per ticket. "MPKK" text that
    // fails to parse becomes a default Money.
    const bool percent = settings.readSetting(u"KK") == u"1";
    const Money value = Money::parse(settings.readSetting(u"MPKK")).value_or(Money());
    // The box is set before setDeduction, so a change of state first runs percentToggled with the
    // sheet's old amount; setDeduction then applies the kept amount.
    percentBox->setChecked(percent);
    sheet_.setDeduction(value, percent);
    showDeduction();
    // If reading the trips fails, the error is shown and false is returned before either timer
    // starts, so a failed open leaves nothing polling.
    try {
        sheet_.loadCheckingTrips();
    } catch (const ServerError& error) {
        reportServerError(error);
        return false;
    }
    showTrips();
    showSheet();
    showClock();
    tripEdit->setFocus();
    refreshTimer.start();
    clockTimer.start();
    return true;
}

void SettlementSheetWindow::done(int result) {
    // The timers stop first so neither fires during or after closing. The two settings written
    // here are the ones openWindow reads, so the next open starts with this deduction.
    refreshTimer.stop();
    clockTimer.stop();
    desk_.settings().writeSetting(u"MPKK", sheet_.deductionValue().toText());
    desk_.settings().writeSetting(u"KK",
                                  sheet_.percentDeduction() ? QStringLiteral("1") : QStringLiteral("0"));
    QDialog::done(result);
}

void SettlementSheetWindow::keyPressEvent(QKeyEvent* event) {
    // press clicks only enabled buttons, so a function key never runs an action the sheet
    // currently forbids. F7 is not gated and switches the mode at any time.
    const auto press = [](QPushButton* pushButton) {
        if (pushButton->isEnabled())
            pushButton->click();
    };
    switch (event->key()) {
        case Qt::Key_F1:
            press(confirmButton);
            return;
        case Qt::Key_F2:
            press(priceButton);
            return;
        case Qt::Key_F3:
            press(busButton);
            return;
        case Qt::Key_F4:
            press(stopButton);
            return;
        case Qt::Key_F5:
            press(printButton);
            return;
        case Qt::Key_F6:
            press(deleteButton);
            return;
        case Qt::Key_F7:
            percentBox->toggle();
            return;
        case Qt::Key_F8:
            press(reopenButton);
            return;
        case Qt::Key_F11:
            desk_.lockScreen();
            return;
        case Qt::Key_Escape:
            // The first Esc brings the caret back to the trip edit; a second Esc there closes the
            // dialog with reject.
            if (tripEdit->hasFocus())
                reject();
            else
                tripEdit->setFocus();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

// In the trip edit "+" and "-" act as Enter; Enter in the deduction edit goes on to confirming;
// Enter in the list of trips loads the row's trip.
bool SettlementSheetWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are filtered. The checks run in order, buttons first, and each match
    // consumes the key so the watched widget never receives it.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (auto* pushButton = qobject_cast<QPushButton*>(watched); pushButton != nullptr && isEnter(key)) {
        pushButton->click();
        return true;
    }
    // "+" and "-" are consumed here and never enter the trip code. The trimmed text goes to
    // loadTrip, which ignores anything under four characters.
    if (watched == tripEdit && (isEnter(key) || key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        loadTrip(tripEdit->text().trimmed());
        return true;
    }
    if (watched == deductionEdit && isEnter(key)) {
        // Enter is consumed even when confirming is not allowed, and the focus then stays in the
        // deduction edit.
        if (confirmButton->isEnabled())
            confirmButton->setFocus();
        return true;
    }
    if (watched == tripList && isEnter(key)) {
        loadListedTrip();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SettlementSheetWindow::tripEdited(const QString& text) {
    // e.g. typing "k" after "12" gives "12k", which is rewritten as "12K" with the caret kept
    // after the third character.
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    const int cursor = tripEdit->cursorPosition();
    tripEdit->setText(upper);
    tripEdit->setCursorPosition(cursor);
}

void SettlementSheetWindow::loadTrip(const QString& code) {
    // A shorter code is treated as incomplete and makes no server call.
    if (code.size() < kShortestTrip)
        return;
    // The timer is stopped for the load and restarted afterwards, error or not, so the five-second
    // reread cannot interleave with it.
    refreshTimer.stop();
    try {
        const SettlementSheet::Loaded loaded = sheet_.load(code);
        // Loaded::Nothing keeps the typed code so it can be corrected; any other result clears it.
        // Only Loaded::Sheet moves the caret to the deduction edit.
        if (loaded != SettlementSheet::Loaded::Nothing)
            tripEdit->clear();
        showSheet();
        if (loaded == SettlementSheet::Loaded::Sheet)
            deductionEdit->setFocus();
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    refreshTimer.start();
}

void SettlementSheetWindow::loadListedTrip() {
    const int row = tripList->currentRow();
    // currentRow is -1 when nothing is selected. List rows are matched to checkingTrips by index,
    // so a row beyond the stored trips is ignored.
    if (row >= 0 && row < sheet_.checkingTrips().size())
        loadTrip(sheet_.checkingTrips().at(row).code);
}

void SettlementSheetWindow::deductionEdited() {
    Money value = Money::parse(deductionEdit->text()).value_or(Money());
    // Only in percentage mode is the amount capped, at Money::fromYuan of
    // SettlementSheet::kPercentLimit, and the edit rewritten. That setText does not emit
    // textEdited, so this method does not recurse.
    if (percentBox->isChecked() && value > Money::fromYuan(SettlementSheet::kPercentLimit)) {
        value = Money::fromYuan(SettlementSheet::kPercentLimit);
        deductionEdit->setText(value.toText());
    }
    sheet_.setDeduction(value, percentBox->isChecked());
    showSheet();
}

void SettlementSheetWindow::percentToggled(bool percent) {
    deductionLabel->setText(percent ? kOfTotal : kPerTicket);
    // The amount is kept and only its meaning changes, e.g. 5 per ticket becomes 5 percent of the
    // total. showDeduction then writes it back in the sheet's own text form.
    sheet_.setDeduction(sheet_.deductionValue(), percent);
    showDeduction();
    showSheet();
}

void SettlementSheetWindow::showDeduction() {
    deductionLabel->setText(sheet_.percentDeduction() ? kOfTotal : kPerTicket);
    deductionEdit->setText(sheet_.deductionValue().toText());
}

void SettlementSheetWindow::showSheet() {
    panel->showSheet();
    // The single flag actions.change governs the price, bus and add-stop buttons together;
    // confirm, delete and print each have their own flag.
    const SheetActions& actions = sheet_.actions();
    confirmButton->setEnabled(actions.confirm);
    priceButton->setEnabled(actions.change);
    busButton->setEnabled(actions.change);
    stopButton->setEnabled(actions.change);
    deleteButton->setEnabled(actions.deleteStop);
    printButton->setEnabled(actions.print);
}

void SettlementSheetWindow::refresh() {
    showClock();
    try {
        sheet_.loadCheckingTrips();
        showTrips();
    } catch (const ServerError&) {
        // A lost server shows at the next action; the refresh tries again in five seconds.
    }
}

void SettlementSheetWindow::showClock() {
    clockLabel->setText(FormatStamp(stamp::ClockTime, clock_.now()));
}

// A trip whose bus is done (every sold ticket checked, or every seat taken) is drawn in red.
void SettlementSheetWindow::showTrips() {
    ShowCheckingTrips(*tripList, sheet_.checkingTrips(), [](QTableWidgetItem& cell, const GateTrip& trip) {
        // Trips with no sold tickets keep the default colour even when done() holds.
        if (trip.sold > 0 && trip.done())
            cell.setForeground(Qt::red);
    });
}

int SettlementSheetWindow::currentSheetRow() const {
    // With no current cell the grid reports row -1, which is taken as row 0, so F2 and F6 then act
    // on the first row.
    const int row = panel->rowGrid->currentIndex().row();
    return row >= 0 ? row : 0;
}

void SettlementSheetWindow::openPriceDialog(int row) {
    // exec blocks until the dialog closes, and by then the dialog's done has written its row back
    // to the sheet. The grid then selects the row the dialog last showed, which "+" and "-" may
    // have moved.
    SheetPriceDialog dialog(sheet_, row, this);
    dialog.exec();
    showSheet();
    panel->rowGrid->selectRow(dialog.currentRow());
    deductionEdit->setFocus();
}

void SettlementSheetWindow::confirmSheet() {
    refreshTimer.stop();
    try {
        // The trip list is read again only when confirm reports success. After an error the sheet
        // is still redrawn, so the buttons match the state confirm left.
        if (sheet_.confirm()) {
            sheet_.loadCheckingTrips();
            showTrips();
        }
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    showSheet();
    // Focus moves to print only when printing has become allowed, so the next Enter prints.
    if (printButton->isEnabled())
        printButton->setFocus();
    refreshTimer.start();
}

void SettlementSheetWindow::changePrices() {
    // An empty sheet, or one that forbids price changes, does nothing, so a double-click or F2
    // then has no effect.
    if (sheet_.rows().isEmpty() || !sheet_.mayChangePrices())
        return;
    openPriceDialog(currentSheetRow());
}

void SettlementSheetWindow::changeBus() {
    if (!sheet_.mayChange())
        return;
    SheetBusDialog dialog(sheet_.busFields(), this);
    // The result of exec is not checked: Esc and OK both accept, and whatever the edits hold is
    // passed to changeBus.
    dialog.exec();
    try {
        sheet_.changeBus(dialog.bus());
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    showSheet();
}

void SettlementSheetWindow::addStop() {
    if (!sheet_.mayChange())
        return;
    try {
        // The dialog is built inside the try, so a ServerError raised while reading the fare stops
        // is reported the same way as one raised while adding the stop.
        SheetStopDialog dialog(sheet_.fareStops(), this);
        if (dialog.exec() != QDialog::Accepted || dialog.chosenStop().isEmpty())
            return;
        const int row = sheet_.addStop(dialog.chosenStop());
        showSheet();
        // A negative row from addStop means there is no new row to price; otherwise the price
        // dialog opens directly on the new row.
        if (row >= 0)
            openPriceDialog(row);
    } catch (const ServerError& error) {
        reportServerError(error);
    }
}

void SettlementSheetWindow::deleteStop() {
    if (sheet_.deleteStop(currentSheetRow()))
        showSheet();
}

// The sheet prints a fifth larger than the screen shows it, with taller bars, then goes back.
void SettlementSheetWindow::printSheet() {
    if (!sheet_.mayPrint())
        return;
    FormPrinter& printer = desk_.printing().formPrinter();
    // The shared settings are applied first, and this sheet's custom size and margins are set over
    // them.
    printer.useSharedPrinterSettings();
    printer.setPaperSize(PaperSize::Custom);
    printer.setPaperWidth(kPaperWidth);
    printer.setPaperHeight(kPaperHeight);
    printer.setMargins(kPaperMargins);
    panel->setScale(kPrintScale);
    panel->drawBarcode(SettlementSheetPanel::kPrintBarHeight);
    if (previewBox->isChecked())
        desk_.printing().previewForm(panel, desk_.prompter(), this);
    else
        desk_.printing().printForm(panel, desk_.prompter());
    // Scale and bar height are restored after both the preview and the print, so the screen again
    // shows scale 1 with 16-pixel bars.
    panel->setScale(1);
    panel->drawBarcode(SettlementSheetPanel::kScreenBarHeight);
}

void SettlementSheetWindow::reopenSheet() {
    // As in loadTrip, the reread of trips is paused while the chooser and the reopen run.
    refreshTimer.stop();
    try {
        SheetReopenChooser chooser(sheet_.storedSheets(), this);
        if (chooser.exec() == QDialog::Accepted && !chooser.chosenNumber().isEmpty()) {
            sheet_.reopen(chooser.chosenNumber());
            // The blocker keeps percentToggled from running while the box takes the reopened
            // sheet's mode, so the reopened deduction is not passed through setDeduction again.
            // showDeduction then sets the label and the edit from the sheet.
            const QSignalBlocker quiet(percentBox);
            percentBox->setChecked(sheet_.percentDeduction());
            showDeduction();
            showSheet();
        }
    } catch (const ServerError& error) {
        reportServerError(error);
    }
    refreshTimer.start();
}

// A lost server is left for the next one at once: the clerk's next try goes there.
void SettlementSheetWindow::reportServerError(const ServerError& error) {
    desk_.prompter().serverError(error);
    // Only connection failures switch servers; any other error ends once the message is shown.
    if (!error.isConnectionFailure())
        return;
    try {
        desk_.switchServer();
    } catch (const ServerError&) {
        // Nobody answered on the next registration either; the message poll keeps trying.
    }
}
