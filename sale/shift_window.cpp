/*
 * Builds and drives the shift dialog, one form whose labels and enabled fields change between
 * opening a shift and settling it. openWindow must run before the dialog is shown. It loads the
 * seller's shift through ShiftRegistration, fills the finance-clerk list and picks the layout from
 * the registration's mode. Confirm reads the form and hands an opening to ShiftRegistration or a
 * settlement to ShiftSettlement, then closes, refocuses a field or offers to print, depending on
 * the outcome. A roll change is a two-press toggle kept in rollChangeUnderway_, and an event
 * filter on the edits and combo box turns letter keys into the button shortcuts.
 */
#include "sale/shift_window.h"

#include "sale/detail_window.h"
#include "server_access/client_dataset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/format_stamp.h"
#include "common/sql.h"
#include "sale/detail_window.h"
#include "sale/settlement_list.h"
#include "sale/settlement_list_panel.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/record_view.h"
#include "server_access/schema_names.h"
#include "server_access/server_error.h"
#include "shell/desk_context.h"
#include "shell/desk_printing.h"
#include "shell/prompter.h"
#include "shell/session.h"

namespace {

const QString kFirstEndHint =
    QStringLiteral("本叠的最后一张车票编号(且此票不能售出,空白交回财务,但不算作废票)");
const QString kSecondStartHint = QStringLiteral("换票后新开的第一张车票编号");
const QString kFirstStartHint =
    QStringLiteral("开始售票的第一张车票的编号,即印在车票上的发票号或流水号.应填6位以上");

// A digit-only edit that accepts empty text and at most digits characters, so with 9 the largest
// entry is 999999999; signs, spaces and letters are refused as they are typed.
QLineEdit* numberEdit(QWidget* parent, int digits) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Accepts an optional leading minus, up to nine whole digits and up to two decimals, so "-12.5"
// and "3." pass while "1.234" is refused; a lone "-" also passes while the person is typing.
QLineEdit* moneyEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,9}(\\.\\d{0,2})?")), edit));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Text that Money::parse rejects, such as an empty field or a lone minus, counts as a default
// Money instead of stopping the caller.
Money moneyOf(const QLineEdit* edit) {
    return Money::parse(edit->text()).value_or(Money());
}

// Every money field the window fills goes through here: it drops the last two characters of
// Money::toFixedText.
QString moneyText(Money amount) {
    return amount.toFixedText().chopped(2);
}

}  // namespace

// registration_ is built before settlement_ because the header declares it first, and settlement_
// keeps a reference to it; swapping the two declarations would hand ShiftSettlement an unbuilt
// object. The seller is fixed to the session's user for the life of the window.
ShiftWindow::ShiftWindow(DeskContext& desk, const Clock& clock, QWidget* parent)
    : QDialog(parent),
      desk_(desk),
      registration_(desk.server(), desk.prompter(), clock, desk.settings(), desk.session().user.code),
      settlement_(registration_) {
    setWindowTitle(QStringLiteral("售票员开班登记、下班与财务结算"));
    buildLayout();
}

void ShiftWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);

    modeBox = new QGroupBox(QStringLiteral("登记类型"), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    openingItem = new QRadioButton(QStringLiteral("售票登记"), modeBox);
    handoverItem = new QRadioButton(QStringLiteral("交接班"), modeBox);
    settlementItem = new QRadioButton(QStringLiteral("票款结算"), modeBox);
    // The radio buttons stay disabled because they only show the mode, which showOpening or
    // showSettlement sets.
    for (QRadioButton* item : {openingItem, handoverItem, settlementItem}) {
        item->setEnabled(false);
        modeLayout->addWidget(item);
    }
    layout->addWidget(modeBox);

    auto* sellerBox = new QGroupBox(QStringLiteral("当班人"), this);
    auto* sellerGrid = new QGridLayout(sellerBox);
    sellerCodeEdit = new QLineEdit(sellerBox);
    sellerNameEdit = new QLineEdit(sellerBox);
    sellerPasswordEdit = new QLineEdit(sellerBox);
    sellerPasswordEdit->setEchoMode(QLineEdit::Password);
    sellerCodeEdit->setReadOnly(true);
    sellerNameEdit->setReadOnly(true);
    cashLabel = new QLabel(sellerBox);
    cashEdit = moneyEdit(sellerBox);
    handedOverEdit = moneyEdit(sellerBox);
    changeMoneyEdit = moneyEdit(sellerBox);
    soldCountEdit = numberEdit(sellerBox, 9);
    refundCountEdit = numberEdit(sellerBox, 9);
    salesIncomeEdit = moneyEdit(sellerBox);
    refundAmountEdit = moneyEdit(sellerBox);
    insuranceEdit = moneyEdit(sellerBox);
    insuranceEdit->setToolTip(QStringLiteral("注：此处结算不含保险费"));
    // Pairs are laid out two to a row. The empty caption marks the slot taken by cashLabel, whose
    // text changes between opening and settling.
    const QList<std::pair<QString, QWidget*>> sellerFields = {
        {QStringLiteral("代号:"), sellerCodeEdit},      {QStringLiteral("姓名:"), sellerNameEdit},
        {QStringLiteral("密码:"), sellerPasswordEdit},  {QString(), cashEdit},
        {QStringLiteral("实交现金:"), handedOverEdit},  {QStringLiteral("转入现金:"), changeMoneyEdit},
        {QStringLiteral("售票数:"), soldCountEdit},     {QStringLiteral("退票数:"), refundCountEdit},
        {QStringLiteral("售票收入:"), salesIncomeEdit}, {QStringLiteral("共退票款:"), refundAmountEdit},
        {QStringLiteral("保险费收入:"), insuranceEdit},
    };
    for (qsizetype index = 0; index < sellerFields.size(); ++index) {
        // For example, index 5 (转入现金) lands on row 2, with its label in column 2 and its edit in
        // column 3.
        const int row = static_cast<int>(index / 2);
        const int column = static_cast<int>(index % 2) * 2;
        const auto& [caption, field] = sellerFields.at(index);
        sellerGrid->addWidget(caption.isEmpty() ? cashLabel : new QLabel(caption, sellerBox), row, column,
                              Qt::AlignRight);
        sellerGrid->addWidget(field, row, column + 1);
    }
    layout->addWidget(sellerBox);

    auto* financeBox = new QGroupBox(QStringLiteral("财务处:(J)"), this);
    auto* financeGrid = new QGridLayout(financeBox);
    financeChoice = new QComboBox(financeBox);
    financeNameEdit = new QLineEdit(financeBox);
    financeRoleEdit = new QLineEdit(financeBox);
    financeNameEdit->setReadOnly(true);
    financeRoleEdit->setReadOnly(true);
    financePasswordEdit = new QLineEdit(financeBox);
    financePasswordEdit->setEchoMode(QLineEdit::Password);
    receivedLabel = new QLabel(financeBox);
    receivedEdit = moneyEdit(financeBox);
    financeGrid->addWidget(new QLabel(QStringLiteral("代号:"), financeBox), 0, 0, Qt::AlignRight);
    financeGrid->addWidget(financeChoice, 0, 1);
    financeGrid->addWidget(new QLabel(QStringLiteral("姓名:"), financeBox), 0, 2, Qt::AlignRight);
    financeGrid->addWidget(financeNameEdit, 0, 3);
    financeGrid->addWidget(new QLabel(QStringLiteral("职务:"), financeBox), 1, 0, Qt::AlignRight);
    financeGrid->addWidget(financeRoleEdit, 1, 1);
    financeGrid->addWidget(new QLabel(QStringLiteral("密码:"), financeBox), 1, 2, Qt::AlignRight);
    financeGrid->addWidget(financePasswordEdit, 1, 3);
    financeGrid->addWidget(receivedLabel, 2, 0, Qt::AlignRight);
    financeGrid->addWidget(receivedEdit, 2, 1);
    layout->addWidget(financeBox);

    auto* numbersBox = new QGroupBox(QStringLiteral("车票编号"), this);
    auto* numbersGrid = new QGridLayout(numbersBox);
    firstStartEdit = numberEdit(numbersBox, 9);
    firstStartEdit->setToolTip(kFirstStartHint);
    firstEndEdit = numberEdit(numbersBox, 9);
    secondStartEdit = numberEdit(numbersBox, 9);
    secondEndEdit = numberEdit(numbersBox, 9);
    voidsEdit = numberEdit(numbersBox, 4);
    numbersGrid->addWidget(new QLabel(QStringLiteral("起始票号1:"), numbersBox), 0, 0, Qt::AlignRight);
    numbersGrid->addWidget(firstStartEdit, 0, 1);
    numbersGrid->addWidget(new QLabel(QStringLiteral("终止票号1:"), numbersBox), 0, 2, Qt::AlignRight);
    numbersGrid->addWidget(firstEndEdit, 0, 3);
    numbersGrid->addWidget(new QLabel(QStringLiteral("起始票号2:"), numbersBox), 1, 0, Qt::AlignRight);
    numbersGrid->addWidget(secondStartEdit, 1, 1);
    numbersGrid->addWidget(new QLabel(QStringLiteral("终止票号2:"), numbersBox), 1, 2, Qt::AlignRight);
    numbersGrid->addWidget(secondEndEdit, 1, 3);
    numbersGrid->addWidget(new QLabel(QStringLiteral("废票数:"), numbersBox), 2, 0, Qt::AlignRight);
    numbersGrid->addWidget(voidsEdit, 2, 1);
    layout->addWidget(numbersBox);

    auto* buttons = new QHBoxLayout;
    confirmButton = new QPushButton(QStringLiteral("确定(Y)"), this);
    returnButton = new QPushButton(QStringLiteral("返回(N)"), this);
    rollChangeButton = new QPushButton(QStringLiteral("换票(H)"), this);
    reprintsButton = new QPushButton(QStringLiteral("重打记录(0)"), this);
    refundsButton = new QPushButton(QStringLiteral("退票记录"), this);
    for (QPushButton* button :
         {confirmButton, returnButton, rollChangeButton, reprintsButton, refundsButton}) {
        // With autoDefault off, Return does not press a button; keyPressEvent uses that key to
        // move the focus instead.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    statusLine = new QLabel(this);
    statusLine->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(statusLine);

    connect(confirmButton, &QPushButton::clicked, this, &ShiftWindow::confirm);
    connect(returnButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(rollChangeButton, &QPushButton::clicked, this, &ShiftWindow::changeRoll);
    connect(reprintsButton, &QPushButton::clicked, this, &ShiftWindow::showReprints);
    connect(refundsButton, &QPushButton::clicked, this, &ShiftWindow::showRefunds);
    connect(financeChoice, &QComboBox::currentIndexChanged, this, [this] { showFinancePerson(); });
    // Received copies handed-over whenever handed-over or cash changes, so any later edit to
    // either field overwrites what was typed into received.
    const auto receivedFollows = [this] { receivedEdit->setText(handedOverEdit->text()); };
    connect(handedOverEdit, &QLineEdit::textChanged, this, receivedFollows);
    connect(cashEdit, &QLineEdit::textChanged, this, receivedFollows);
    // This runs after every child is built, since only widgets that exist now get the filter. The
    // password edits get it too, but eventFilter passes their keys straight through.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child))
            child->installEventFilter(this);
    }
}

bool ShiftWindow::openWindow() {
    const Operator& seller = desk_.session().user;
    sellerCodeEdit->setText(seller.code);
    sellerNameEdit->setText(seller.name);
    // The operator query runs only after load succeeds. Either server error leaves the combo box
    // empty and returns false before a layout is chosen.
    try {
        registration_.load();
        const wire::DataSet operators = desk_.server().open(
            provider::Query, QStringLiteral("select 操作员代号,操作员姓名,操作员职务 from "
                                            "操作员 order by 操作员代号"));
        // The blank first entry leaves no finance clerk chosen until the person picks one, and its
        // currentText gives settle an empty finance code. Each later entry carries the name and
        // role as a two-item list that showFinancePerson reads.
        financeChoice->addItem(QString());
        for (const QList<QVariant>& cells : operators.rows) {
            const RecordView row(operators.fields, cells);
            financeChoice->addItem(
                row.text(QStringLiteral("操作员代号")),
                QStringList{row.text(QStringLiteral("操作员姓名")), row.text(QStringLiteral("操作员职务"))});
        }
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return false;
    }
    if (registration_.mode() == ShiftRegistration::Mode::Opening)
        showOpening();
    else
        showSettlement();
    return true;
}

void ShiftWindow::showFinancePerson() {
    // value() yields an empty string past the end, so the blank entry, which has no data, clears
    // the name and role.
    const QStringList person = financeChoice->currentData().toStringList();
    financeNameEdit->setText(person.value(0));
    financeRoleEdit->setText(person.value(1));
}

void ShiftWindow::setNumberFieldsEnabled(bool enabled) {
    for (QLineEdit* field : {firstStartEdit, firstEndEdit, secondStartEdit, secondEndEdit, voidsEdit})
        field->setEnabled(enabled);
}

void ShiftWindow::showOpening() {
    modeBox->setTitle(QStringLiteral("开班登记"));
    openingItem->setChecked(true);
    cashLabel->setText(QStringLiteral("初始现金:"));
    receivedLabel->setText(QStringLiteral("支出现金:"));
    cashEdit->setText(moneyText(Money()));
    // Only the initial cash and the first start number can be typed when opening; every settlement
    // field is disabled below.
    cashEdit->setReadOnly(false);
    sellerPasswordEdit->setEnabled(false);
    for (QLineEdit* field :
         {handedOverEdit, changeMoneyEdit, soldCountEdit, refundCountEdit, salesIncomeEdit, refundAmountEdit,
          insuranceEdit, financeNameEdit, financeRoleEdit, financePasswordEdit, receivedEdit})
        field->setEnabled(false);
    financeChoice->setEnabled(false);
    insuranceEdit->setText(moneyText(Money()));
    setNumberFieldsEnabled(false);
    firstStartEdit->setEnabled(true);
    // A proposed number of 0 leaves the field empty for the seller to type, instead of showing
    // "0".
    const qint64 proposed = registration_.proposedFirstNumber();
    firstStartEdit->setText(proposed ? QString::number(proposed) : QString());
    reprintsButton->setEnabled(false);
    refundsButton->setEnabled(false);
    statusLine->setText(kFirstStartHint);
    firstStartEdit->setFocus();
}

void ShiftWindow::showSettlement() {
    const OpenShiftRecord& shift = registration_.shift();
    const ShiftTotals& totals = registration_.totals();
    const TicketNumbers proposed = registration_.proposedNumbers();
    modeBox->setTitle(QStringLiteral("下班结算"));
    settlementItem->setChecked(true);
    cashLabel->setText(QStringLiteral("应交现金:"));
    receivedLabel->setText(QStringLiteral("实收现金:"));
    // Setting cashEdit and then handedOverEdit fires receivedFollows twice, so received starts
    // equal to the cash due.
    cashEdit->setReadOnly(true);
    cashEdit->setText(moneyText(registration_.cashDue()));
    handedOverEdit->setText(moneyText(registration_.cashDue()));
    changeMoneyEdit->setText(moneyText(shift.changeMoney));
    soldCountEdit->setText(QString::number(totals.soldCount));
    refundCountEdit->setText(QString::number(totals.refundCount));
    salesIncomeEdit->setText(moneyText(totals.salesIncome));
    refundAmountEdit->setText(moneyText(totals.refundAmount));
    insuranceEdit->setText(QString::number(totals.insurance()));
    for (QLineEdit* field :
         {changeMoneyEdit, soldCountEdit, refundCountEdit, salesIncomeEdit, refundAmountEdit, insuranceEdit})
        field->setReadOnly(true);
    firstStartEdit->setText(QString::number(proposed.firstStart));
    firstEndEdit->setText(QString::number(proposed.firstEnd));
    secondStartEdit->setText(QString::number(proposed.secondStart));
    secondEndEdit->setText(QString::number(proposed.secondEnd));
    voidsEdit->setText(QString::number(proposed.voids));
    setNumberFieldsEnabled(false);
    voidsEdit->setEnabled(true);
    // Before a roll change only the first roll's end can be corrected; after one, the first end is
    // fixed and only the second roll's end can be corrected. The focus goes to whichever field is
    // open.
    const bool rollChanged = registration_.rollChanged();
    firstEndEdit->setEnabled(!rollChanged);
    secondEndEdit->setEnabled(rollChanged);
    reprintsButton->setText(QStringLiteral("重打记录(%1)").arg(registration_.reprintCount()));
    // The button's label carries the reprint count, and the button stays disabled when that count
    // is 0.
    reprintsButton->setEnabled(registration_.reprintCount() > 0);
    refundsButton->setEnabled(true);
    statusLine->setText(QStringLiteral("结算号:") + shift.number);
    (rollChanged ? secondEndEdit : firstEndEdit)->setFocus();
}

// toLongLong yields 0 for an empty field, so numbers left blank reach the settlement as 0.
TicketNumbers ShiftWindow::typedNumbers() const {
    return TicketNumbers{firstStartEdit->text().toLongLong(), firstEndEdit->text().toLongLong(),
                         secondStartEdit->text().toLongLong(), secondEndEdit->text().toLongLong(),
                         voidsEdit->text().toLongLong()};
}

// The mode is read at each press, so the same button opens a shift or settles it.
void ShiftWindow::confirm() {
    if (registration_.mode() == ShiftRegistration::Mode::Opening)
        openShift();
    else
        settle();
}

void ShiftWindow::openShift() {
    // On success the dialog closes as accepted. Otherwise the focus returns to the first number
    // for correction; this method shows no message itself.
    if (registration_.openShift(moneyOf(cashEdit), firstStartEdit->text().toLongLong())) {
        accept();
        return;
    }
    firstStartEdit->setFocus();
}

void ShiftWindow::settle() {
    // The finance code is the combo's visible text, which is the operator code, or empty while the
    // blank entry is chosen.
    const SettlementEntry entry{typedNumbers(),
                                financeChoice->currentText(),
                                sellerPasswordEdit->text(),
                                financePasswordEdit->text(),
                                moneyOf(handedOverEdit),
                                moneyOf(receivedEdit)};
    switch (settlement_.settle(entry)) {
        case ShiftSettlement::Outcome::Settled:
            // After a settlement, the confirm and roll-change buttons and the finance choice are
            // disabled. The Y, H and J shortcuts check these states, so nothing else can start
            // while the print question is open. The window accepts whether or not the list is
            // printed.
            confirmButton->setEnabled(false);
            rollChangeButton->setEnabled(false);
            financeChoice->setEnabled(false);
            if (desk_.prompter().question(QStringLiteral("您要打印票款结算清单么？")))
                printSettlementList();
            accept();
            return;
        case ShiftSettlement::Outcome::Refused:
            // Once the finance-password tries are used up, the window closes as rejected instead
            // of pointing at a field.
            if (settlement_.financeTriesLeft() == 0) {
                reject();
                return;
            }
            focusRefusedField(settlement_.refusedField());
            return;
        case ShiftSettlement::Outcome::Declined:
        // Declined and Failed leave the form as typed, so pressing confirm again runs every check
        // from the start.
        case ShiftSettlement::Outcome::Failed:
            confirmButton->setFocus();
            return;
    }
}

void ShiftWindow::focusRefusedField(ShiftSettlement::Field field) {
    switch (field) {
        case ShiftSettlement::Field::FirstEnd:
            firstEndEdit->setFocus();
            break;
        case ShiftSettlement::Field::SecondEnd:
            secondEndEdit->setFocus();
            break;
        case ShiftSettlement::Field::Finance:
            financeChoice->setFocus();
            break;
        case ShiftSettlement::Field::SellerPassword:
            // Password fields are cleared so that a retry starts empty rather than adding to the
            // refused text.
            sellerPasswordEdit->clear();
            sellerPasswordEdit->setFocus();
            break;
        case ShiftSettlement::Field::FinancePassword:
            financePasswordEdit->clear();
            financePasswordEdit->setFocus();
            break;
        case ShiftSettlement::Field::Received:
            receivedEdit->setFocus();
            break;
        case ShiftSettlement::Field::None:
            break;
    }
}

void ShiftWindow::printSettlementList() {
    try {
        // The shift number comes from settled(), which holds figures only after a Settled outcome,
        // so this must run after one. A server error here is reported, but the settlement stands
        // and settle still accepts.
        const SettlementList list =
            ReadSettlementList(desk_.server(), settlement_.settled().shiftNumber, desk_.session().user.name,
                               FormatStamp(stamp::DateHourMinute, registration_.clock().now()));
        SettlementListPanel panel(list);
        panel.setWindowTitle(QStringLiteral("票款结算清单 "));
        desk_.printing().previewForm(&panel, desk_.prompter(), this);
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
    }
}

void ShiftWindow::changeRoll() {
    if (registration_.mode() == ShiftRegistration::Mode::Opening) {
        desk_.prompter().error(QStringLiteral("还没有开班登记！"));
        return;
    }
    // The first press enters the roll change: confirm is disabled and only the first end and the
    // second start can be edited. The second press submits those two numbers.
    if (!rollChangeUnderway_) {
        rollChangeUnderway_ = true;
        confirmButton->setEnabled(false);
        rollChangeButton->setText(QStringLiteral("完成(H)"));
        setNumberFieldsEnabled(false);
        firstEndEdit->setEnabled(true);
        secondStartEdit->setEnabled(true);
        firstEndEdit->setToolTip(kFirstEndHint);
        secondStartEdit->setToolTip(kSecondStartHint);
        statusLine->setText(kFirstEndHint);
        firstEndEdit->setFocus();
        return;
    }
    // The mode is left before changeRoll is asked, so a refused change needs another press to
    // start over, and confirm stays disabled.
    rollChangeUnderway_ = false;
    rollChangeButton->setText(QStringLiteral("换票(H)"));
    const bool recorded =
        registration_.changeRoll(firstEndEdit->text().toLongLong(), secondStartEdit->text().toLongLong());
    setNumberFieldsEnabled(false);
    // A recorded roll change closes the window as rejected, not accepted.
    if (recorded) {
        reject();
        return;
    }
    returnButton->setFocus();
}

void ShiftWindow::showReprints() {
    // The shift number goes through toLongLong before sqlInt, so a number that is not all digits
    // becomes 0 in the query.
    showDetails(QStringLiteral("select * from 重打车票 where 结算号=") +
                sqlInt(registration_.shift().number.toLongLong()) + QStringLiteral(" order by 原流水号"));
}

void ShiftWindow::showRefunds() {
    showDetails(QStringLiteral("select * from 已售车票 where 标志='退票' and 结算号=") +
                sqlInt(registration_.shift().number.toLongLong()) + QStringLiteral(" order by 流水号"));
}

void ShiftWindow::showDetails(const QString& query) {
    // On a server error the person is told and no detail window is shown.
    ClientDataSet rows(provider::Query);
    rows.setCommandText(query);
    try {
        rows.open(desk_.server());
    } catch (const ServerError& error) {
        desk_.prompter().serverError(error);
        return;
    }
    DetailWindow(this).showRows(rows);
}

bool ShiftWindow::eventFilter(QObject* watched, QEvent* event) {
    // Password edits and non-key events pass through untouched, so letters such as H, J, N and Y
    // can be typed into a password.
    if (event->type() != QEvent::KeyPress || watched == sellerPasswordEdit || watched == financePasswordEdit)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // + and - step through the finance list, clamped to its ends: at index 0 a minus stays at 0,
    // and at the last entry a plus stays there. Only the combo box is handled this way, so a minus
    // can still be typed into the money fields.
    if (watched == financeChoice && (key->text() == u"+" || key->text() == u"-")) {
        const int step = key->text() == u"+" ? 1 : -1;
        financeChoice->setCurrentIndex(
            qBound(0, financeChoice->currentIndex() + step, financeChoice->count() - 1));
        return true;
    }
    if (watched == financeChoice && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        financePasswordEdit->setFocus();
        return true;
    }
    // In every other watched field these letters are swallowed even when their button is disabled,
    // so they never reach the text. N closes the window at once.
    switch (key->key()) {
        case Qt::Key_H:
            if (rollChangeButton->isEnabled())
                changeRoll();
            return true;
        case Qt::Key_J:
            if (financeChoice->isEnabled())
                financeChoice->setFocus();
            return true;
        case Qt::Key_N:
            reject();
            return true;
        case Qt::Key_Y:
            if (confirmButton->isEnabled())
                confirm();
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void ShiftWindow::keyPressEvent(QKeyEvent* event) {
    // Return and Enter move to the next field, like Tab, instead of being handed to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
