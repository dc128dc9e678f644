/*
 * Drives the login window. The dialog gathers the host, registration, operator code and password,
 * and leaves connecting, operator lists and password checks to LoginLogic. Connecting fills the
 * operator list. In the operator and password boxes, eventFilter makes Enter move on or submit, +
 * and - navigate, and Esc cancel. A timer started on show marks LoginLogic idle, and done stops
 * it. logIn turns each LoginLogic::Outcome into accepting, rejecting or asking again.
 */
#include "shell/login_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/prompter.h"
#include "shell/server_link.h"
#include "shell/session.h"

namespace {

// 29 seconds. The QTimer repeats, so markIdle is called every 29 seconds while the dialog is
// shown.
constexpr int kIdleMillis = 29000;
const QString kNoHostTyped = QStringLiteral("请先输入服务器的地址（主机名或 IP 地址，可带“:端口”）。");

}  // namespace

LoginDialog::LoginDialog(LoginLogic& logic, Prompter& prompter, QWidget* parent)
    : QDialog(parent), logic_(logic), prompter_(prompter) {
    setWindowTitle(QStringLiteral("身份验证   远程售票"));
    setObjectName(QStringLiteral("loginDialog"));

    hostEdit = new QLineEdit(this);
    hostEdit->setObjectName(QStringLiteral("hostEdit"));
    registrationChoice = new QComboBox(this);
    registrationChoice->setObjectName(QStringLiteral("registrationChoice"));
    // Each item's index is the registration number later passed to logic_.connect.
    for (int i = 0; i < ServerLink::kRegistrations; ++i)
        registrationChoice->addItem(ServerConnection::registrationLabel(i));
    connectButton = new QPushButton(QStringLiteral("连接"), this);
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connectButton->setToolTip(QStringLiteral("连接数据库服务器"));
    connectionStatusLabel = new QLabel(this);
    connectionStatusLabel->setObjectName(QStringLiteral("connectionStatusLabel"));
    connectionStatusLabel->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    connectionStatusLabel->setWordWrap(true);
    operatorChoice = new QComboBox(this);
    operatorChoice->setObjectName(QStringLiteral("operatorChoice"));
    operatorChoice->setEditable(true);
    // The typed code is never added as a new item.
    operatorChoice->setInsertPolicy(QComboBox::NoInsert);
    operatorNameEdit = new QLineEdit(this);
    operatorNameEdit->setObjectName(QStringLiteral("operatorNameEdit"));
    operatorNameEdit->setReadOnly(true);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    okButton = new QPushButton(QStringLiteral("确 定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    // With autoDefault off, Enter in a box does not press OK or Cancel; eventFilter handles Enter
    // instead.
    okButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("服务器："), this), 0, 0);
    grid->addWidget(hostEdit, 0, 1);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(registrationChoice);
    serverRow->addWidget(connectButton);
    grid->addLayout(serverRow, 0, 2);
    // Placed on grid row 3, below the password row, and spans all three columns.
    grid->addWidget(connectionStatusLabel, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作员:"), this), 1, 0);
    grid->addWidget(operatorChoice, 1, 1);
    grid->addWidget(operatorNameEdit, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("请输入操作密码:"), this), 2, 0);
    grid->addWidget(passwordEdit, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addLayout(buttons);
    setMinimumWidth(460);

    connect(connectButton, &QPushButton::clicked, this, &LoginDialog::connectToServer);
    connect(hostEdit, &QLineEdit::returnPressed, this, &LoginDialog::connectToServer);
    // activated fires even when the same entry is chosen again, so each pick reconnects.
    connect(registrationChoice, &QComboBox::activated, this, &LoginDialog::connectToServer);
    connect(okButton, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Both the box and its line edit are watched, because an editable combo box's focus and keys
    // go to the line edit.
    operatorChoice->installEventFilter(this);
    operatorChoice->lineEdit()->installEventFilter(this);
    passwordEdit->installEventFilter(this);

    idleTimer_.setInterval(kIdleMillis);
    connect(&idleTimer_, &QTimer::timeout, this, &LoginDialog::idled);
}

void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // LoginLogic is told first, before the stored registration and host are read from it.
    logic_.opened();
    registrationChoice->setCurrentIndex(logic_.storedRegistration());
    hostEdit->setText(logic_.storedHost());
    registrationChoice->setFocus();
    idleTimer_.start();
}

// Covers accept and reject alike, so the idle timer never runs after the dialog ends.
void LoginDialog::done(int result) {
    idleTimer_.stop();
    QDialog::done(result);
}

void LoginDialog::idled() {
    logic_.markIdle();
}

void LoginDialog::connectToServer() {
    if (hostEdit->text().trimmed().isEmpty()) {
        connectionStatusLabel->setText(kNoHostTyped);
        return;
    }
    loadOperators();
}

void LoginDialog::loadOperators() {
    operatorChoice->clear();
    operatorNameEdit->clear();
    const bool connected = logic_.connect(hostEdit->text(), registrationChoice->currentIndex());
    // The status shows the connect failure whatever the result, so an older message is replaced.
    connectionStatusLabel->setText(logic_.connectFailure());
    if (!connected)
        return;
    for (const LoginLogic::Operator& op : logic_.operators()) {
        // Code and name are each padded to 10 characters; the item data holds the bare code. For
        // example, code "07" with name "Li" shows as "07" plus 8 spaces, then "Li" plus 8 spaces.
        operatorChoice->addItem(op.code.leftJustified(10) + op.name.leftJustified(10), op.code);
    }
    const QString proposed = logic_.proposedCode();
    // No item is selected; the proposed code is shown as if typed.
    operatorChoice->setCurrentIndex(-1);
    operatorChoice->setEditText(proposed);
    operatorNameEdit->setText(logic_.nameOf(proposed));
    passwordEdit->clear();
    operatorChoice->setFocus();
}

void LoginDialog::operatorLeft() {
    // left(10) cuts off the name part of a chosen item's text. In the example above, this gives
    // "07".
    const QString typed = operatorChoice->currentText().left(10).trimmed();
    const QString code = logic_.storedCode(typed);
    operatorChoice->setEditText(code);
    operatorNameEdit->setText(logic_.nameOf(code));
}

void LoginDialog::moveInOperatorList(int step) {
    const int count = operatorChoice->count();
    if (count == 0)
        return;
    // The index is clamped into the list. From -1 (none chosen), +1 gives 0 and -1 also gives 0;
    // with 3 items at index 2, +1 stays at 2.
    const int index = std::clamp(operatorChoice->currentIndex() + step, 0, count - 1);
    operatorChoice->setCurrentIndex(index);
    // The edit text becomes the item's bare code from its data, not its padded display text.
    operatorChoice->setEditText(operatorChoice->itemData(index).toString());
    operatorNameEdit->setText(logic_.nameOf(operatorChoice->currentText()));
}

void LoginDialog::logIn() {
    // Turns whatever was typed or chosen into the stored code before it is read.
    operatorLeft();
    const QString code = operatorChoice->currentText().trimmed();
    // An empty code stops here, unless the dialog has gone idle; then submit still runs.
    if (code.isEmpty() && !logic_.idled())
        return;
    switch (logic_.submit(hostEdit->text(), code, passwordEdit->text())) {
        case LoginLogic::Outcome::NothingToDo:
            return;
        case LoginLogic::Outcome::LoggedIn:
            if (const QString warning = logic_.elsewhereWarning(); !warning.isEmpty())
                prompter_.information(warning);
            accept();
            return;
        case LoginLogic::Outcome::WrongPassword:
            prompter_.error(QStringLiteral("密码输入不正确!!!"));
            passwordEdit->setFocus();
            passwordEdit->selectAll();
            return;
        case LoginLogic::Outcome::TooManyFailures:
            prompter_.error(QStringLiteral("密码输入不正确!!!"));
            reject();
            return;
        case LoginLogic::Outcome::IdleReconnectFailed:
            prompter_.error(QStringLiteral("超时没登陆错误!!!"));
            // Records why the dialog was rejected before rejecting it.
            idleReconnectFailed_ = true;
            reject();
            return;
    }
}

bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool inOperator = watched == operatorChoice || watched == operatorChoice->lineEdit();
    // When the operator box gains focus with an empty list, a queued call moves focus to the host
    // box or connects. The call is queued so it runs after the current focus event is done.
    if (inOperator && event->type() == QEvent::FocusIn && operatorChoice->count() == 0) {
        // An empty operator list asks for a connection first.
        if (hostEdit->text().trimmed().isEmpty()) {
            QMetaObject::invokeMethod(hostEdit, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(this, &LoginDialog::connectToServer, Qt::QueuedConnection);
        }
    }
    // Leaving the operator box turns its text into a stored code and shows the name.
    if (inOperator && event->type() == QEvent::FocusOut)
        operatorLeft();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (inOperator) {
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                passwordEdit->setFocus();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Plus:
                moveInOperatorList(1);
                return true;
            case Qt::Key_Minus:
                moveInOperatorList(-1);
                return true;
            default:
                // Other keys pass through, so typing still reaches the box.
                return false;
        }
    }
    if (watched == passwordEdit) {
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                logIn();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Plus:
                // In the password box, + opens the operator list and - moves focus to OK.
                operatorChoice->setFocus();
                operatorChoice->showPopup();
                return true;
            case Qt::Key_Minus:
                okButton->setFocus();
                return true;
            default:
                return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
