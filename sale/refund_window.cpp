/*
 * Builds and drives the refund dialog. The ticket number, seat and rate are entered, the fare is
 * looked up, the refund amount is shown, and SaleRefund carries out the refund. Keys are handled
 * in eventFilter on each input, and focus moves from number to seat to rate to the refund button.
 * Entering the rate field fetches the fare from the server. Leaving it clamps the rate and stores
 * it on refund_, then recomputes the amount. fare_ and refund_'s rate together decide what
 * amountEdit shows.
 */
#include "sale/refund_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "sale/sale_refund.h"
#include "sale/ticket_counts.h"
#include "server_access/server_error.h"

namespace {

// Ten characters in the number edit plus two in the seat edit make the twelve-character ticket
// number. A scanned bar code is nine characters.
constexpr int kNumberLength = 10;
constexpr int kSeatLength = 2;
constexpr int kBarcodeLength = 9;

QLineEdit* digitsEdit(int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    // Accepts any run of digits up to maxLength, including the empty text, so the field can be
    // cleared.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    return edit;
}

// A figure the window works out: right-aligned on the window's own grey, not to be typed in.
QLineEdit* readOnlyEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // No focus policy keeps Tab from stopping on a computed field.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(Qt::AlignRight);
    QPalette grey = edit->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    edit->setPalette(grey);
    return edit;
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The first characters of a bar code stand for the date (values 27 … 31 as "+-/%$"), so while they
// are being scanned "+" and "-" are part of it.
bool readingBarcodeStart(const QLineEdit* edit) {
    // Only the text before the cursor counts: it must have fewer than three characters and no
    // digit. With "+-" before the cursor, another "+" is still part of the bar code. After "A1" it
    // is not.
    const QString before = edit->text().left(edit->cursorPosition());
    return before.size() < 3 &&
           std::none_of(before.begin(), before.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

RefundWindow::RefundWindow(SaleRefund& refund, QWidget* parent) : QDialog(parent), refund_(refund) {
    setWindowTitle(QStringLiteral("退票系统"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildLayout();
    // The rate starts from refund_. showFare with a default Money blanks the fare and computes the
    // amount to match.
    rateEdit->setText(QString::number(refund_.rate()));
    showFare(Money());
    numberEdit->setFocus();
}

void RefundWindow::buildLayout() {
    QFont large = font();
    large.setPointSize(large.pointSize() + 3);
    numberEdit = new QLineEdit(this);
    numberEdit->setMaxLength(kNumberLength);
    seatEdit = digitsEdit(kSeatLength, this);
    fareEdit = readOnlyEdit(this);
    rateEdit = digitsEdit(3, this);
    amountEdit = readOnlyEdit(this);
    refundButton = new QPushButton(QStringLiteral("退票"), this);
    backButton = new QPushButton(QStringLiteral("返回"), this);
    statusLine = new QLabel(this);
    statusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusLine->setMinimumHeight(24);
    const std::pair<QWidget*, const char*> names[] = {
        {numberEdit, "numberEdit"}, {seatEdit, "seatEdit"},     {fareEdit, "fareEdit"},
        {rateEdit, "rateEdit"},     {amountEdit, "amountEdit"}, {refundButton, "refundButton"},
        {backButton, "backButton"}, {statusLine, "statusLine"},
    };
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    for (QLineEdit* edit : {numberEdit, seatEdit, fareEdit, rateEdit, amountEdit})
        edit->setFont(large);
    QFont bold = large;
    bold.setBold(true);
    amountEdit->setFont(bold);
    QPalette red = amountEdit->palette();
    red.setColor(QPalette::Text, Qt::red);
    amountEdit->setPalette(red);
    numberEdit->setMinimumWidth(numberEdit->fontMetrics().horizontalAdvance(u'0') * 13);
    seatEdit->setMaximumWidth(seatEdit->fontMetrics().horizontalAdvance(u'0') * 5);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("车票编号(H)"), this), 0, 0);
    fields->addWidget(numberEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("座号"), this), 0, 2);
    fields->addWidget(seatEdit, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("售出票价"), this), 1, 0);
    fields->addWidget(fareEdit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("退款率%"), this), 1, 2);
    fields->addWidget(rateEdit, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("应退金额"), this), 2, 0);
    fields->addWidget(amountEdit, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refundButton);
    buttons->addWidget(backButton);

    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(14, 14, 14, 8);
    page->setSpacing(10);
    page->addLayout(fields);
    page->addLayout(buttons);
    page->addWidget(statusLine);

    for (QWidget* control :
         std::initializer_list<QWidget*>{numberEdit, seatEdit, rateEdit, refundButton, backButton})
        control->installEventFilter(this);
    // textEdited fires only on user edits, so the setText below does not trigger it again. The
    // cursor is restored because setText moves it to the end. Ten characters jump to the seat; a
    // nine-character bar code does not and waits for Enter.
    connect(numberEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = numberEdit->cursorPosition();
        numberEdit->setText(text.toUpper());
        numberEdit->setCursorPosition(cursor);
        if (text.size() == kNumberLength)
            seatEdit->setFocus(Qt::TabFocusReason);
    });
    connect(refundButton, &QPushButton::clicked, this, &RefundWindow::refundTicket);
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
}

void RefundWindow::showTicket(const QString& number, Money fare) {
    // Splits a twelve-character number: the first ten characters go to the number edit, the next
    // two to the seat.
    numberEdit->setText(number.left(kNumberLength));
    seatEdit->setText(number.mid(kNumberLength, kSeatLength));
    showFare(fare);
}

bool RefundWindow::eventFilter(QObject* watched, QEvent* event) {
    // Focus events are acted on but not consumed; they fall through to the key check below and on
    // to QDialog.
    if (event->type() == QEvent::FocusIn && watched == rateEdit)
        enterRate();
    else if (event->type() == QEvent::FocusOut && watched == rateEdit)
        leaveRate();
    else if (event->type() == QEvent::FocusOut && watched == seatEdit)
        showAmount();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Every key on the number edit goes to numberKey, so "+" and H there are not treated as jumps
    // back.
    if (watched == numberEdit)
        return numberKey(key);
    // On any other filtered control, "+" or H in either case returns to the number and the key is
    // swallowed.
    if (key->text() == u"+" || key->text().compare(u"H", Qt::CaseInsensitive) == 0) {
        numberEdit->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Enter on a button is not consumed, so the button keeps its own handling.
    if (!isEnter(key->key()) || (watched != seatEdit && watched != rateEdit))
        return false;
    if (watched == seatEdit)
        rateEdit->setFocus(Qt::TabFocusReason);
    else
        rateEntered();
    return true;
}

// Letters and digits of the number or bar code; "-" rubs out the last character and "+" stays on
// the number, except at the start of a bar code. H is typed there: trip codes and bar codes hold it.
bool RefundWindow::numberKey(QKeyEvent* event) {
    // Returning true swallows the key; ordinary characters return false and are typed. "+" is
    // swallowed except at the start of a bar code, where it is typed.
    if (isEnter(event->key())) {
        numberEntered();
        return true;
    }
    if (event->text() == u"-" && !readingBarcodeStart(numberEdit)) {
        numberEdit->backspace();
        return true;
    }
    return event->text() == u"+" && !readingBarcodeStart(numberEdit);
}

// A scanned bar code fills both parts and goes on to the rate; a typed number goes on to the seat.
void RefundWindow::numberEntered() {
    // Nine characters are tried as a bar code. If TicketNumberFromTyped cannot convert it, the
    // typed text stays and focus goes to the seat, as for a typed number.
    if (numberEdit->text().size() == kBarcodeLength) {
        const std::optional<QString> number = TicketNumberFromTyped(numberEdit->text());
        if (number) {
            numberEdit->setText(number->left(kNumberLength));
            seatEdit->setText(number->mid(kNumberLength));
            rateEdit->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    seatEdit->setFocus(Qt::TabFocusReason);
}

void RefundWindow::enterRate() {
    statusLine->setText(kRefundRateHint);
    // On a ServerError the message replaces the rate hint and the previously shown fare stays.
    try {
        showFare(refund_.fareOf(ticketNumber()));
    } catch (const ServerError& error) {
        statusLine->setText(error.message());
    }
    // Selecting the rate lets the first keystroke replace it.
    rateEdit->selectAll();
}

void RefundWindow::leaveRate() {
    // When LimitRefundRate gives nothing, the current rate is kept. The field is then rewritten
    // from refund_, so it always shows the rate in effect.
    refund_.setRate(LimitRefundRate(rateEdit->text()).value_or(refund_.rate()));
    rateEdit->setText(QString::number(refund_.rate()));
    showAmount();
}

void RefundWindow::rateEntered() {
    leaveRate();
    // Enter in the rate field sends focus to the first incomplete part, or to the refund button
    // when the number and seat are both full length.
    if (numberEdit->text().size() < kNumberLength)
        numberEdit->setFocus(Qt::TabFocusReason);
    else if (seatEdit->text().size() < kSeatLength)
        seatEdit->setFocus(Qt::TabFocusReason);
    else
        refundButton->setFocus(Qt::TabFocusReason);
}

void RefundWindow::showFare(Money fare) {
    fare_ = fare;
    fareEdit->setText(TwoDecimals(fare));
    showAmount();
}

void RefundWindow::showAmount() {
    // The amount comes from refund_ applied to the stored fare_, so it follows both the fare and
    // the rate.
    amountEdit->setText(TwoDecimals(refund_.amountFor(fare_)));
}

QString RefundWindow::ticketNumber() const {
    return numberEdit->text() + seatEdit->text();
}

void RefundWindow::refundTicket() {
    // Stores the rate first, so a rate typed but not yet left still applies to this refund.
    leaveRate();
    refundButton->setEnabled(false);
    const RefundResult result = refund_.refund(ticketNumber());
    refundButton->setEnabled(true);
    // When the refund is not done, the status line is left as is and focus returns to the number.
    if (!result.done()) {
        numberEdit->setFocus(Qt::TabFocusReason);
        return;
    }
    statusLine->setText(result.statusLine);
    // After a refund the seat is cleared and the fare reset, but the number prefix stays for the
    // next ticket.
    seatEdit->clear();
    showFare(Money());
    // When refund_ reports the shift is no longer open, the dialog closes with accept.
    if (!refund_.shiftOpen()) {
        accept();
        return;
    }
    numberEdit->setFocus(Qt::TabFocusReason);
}
