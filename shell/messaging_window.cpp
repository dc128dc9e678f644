/*
 * Builds the messaging window and links its widgets to sending and to the received area. Each line
 * added by appendLine raises textChanged, which restarts a 200 ms single-shot timer; when it
 * fires, linesChanged trims the area, scrolls to the newest line and shows the window if it is
 * hidden. sendMessage builds the outgoing text with OutgoingMessage and hands it to the injected
 * send function. Closing the window, by Escape or otherwise, emits closed.
 */
#include "shell/messaging_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "server_access/server_error.h"
#include "shell/messaging.h"
#include "shell/prompter.h"
#include "shell/session.h"

// Qt::Window makes it a window of its own despite the parent; the hint keeps it above the
// program's other windows.
MessagingWindow::MessagingWindow(Session& session, Prompter& prompter,
                                 std::function<void(const QString&)> send, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      session_(session),
      prompter_(prompter),
      send_(std::move(send)) {
    setWindowTitle(QStringLiteral("在线通信系统"));
    recipientChoice = new QComboBox(this);
    recipientChoice->setObjectName(QStringLiteral("recipientChoice"));
    messageChoice = new QComboBox(this);
    messageChoice->setObjectName(QStringLiteral("messageChoice"));
    messageChoice->setEditable(true);
    // Typed texts are not added to the list of stock lines.
    messageChoice->setInsertPolicy(QComboBox::NoInsert);
    messageChoice->addItems({QStringLiteral("我有事和你商量，请过来我这里一下。"),
                             QStringLiteral("好的，我这就过来。"), QStringLiteral("各位同事，明天谁上早班？"),
                             QStringLiteral("明天我上早班。"), QStringLiteral("你可以暂时退出系统吗？"),
                             QStringLiteral("好的，我现在就退出。"), QStringLiteral("请你退出!"),
                             QStringLiteral("请你关机!")});
    // Index -1 leaves the edit box empty at start.
    messageChoice->setCurrentIndex(-1);
    receivedView = new QPlainTextEdit(this);
    receivedView->setObjectName(QStringLiteral("receivedView"));
    receivedView->setReadOnly(true);
    receivedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sendButton = new QPushButton(QStringLiteral("发 送"), this);
    sendButton->setObjectName(QStringLiteral("sendButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("发送给："), this), 0, 0);
    grid->addWidget(recipientChoice, 0, 1, 1, 2);
    grid->addWidget(receivedView, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("发信息："), this), 2, 0);
    grid->addWidget(messageChoice, 2, 1);
    grid->addWidget(sendButton, 2, 2);
    resize(460, 320);

    connect(sendButton, &QPushButton::clicked, this, &MessagingWindow::sendMessage);
    connect(messageChoice->lineEdit(), &QLineEdit::returnPressed, this, &MessagingWindow::sendMessage);
    scrollTimer_.setSingleShot(true);
    scrollTimer_.setInterval(200);
    connect(&scrollTimer_, &QTimer::timeout, this, &MessagingWindow::linesChanged);
    // A burst of lines arriving within 200 ms restarts the timer each time, so the area is trimmed
    // and scrolled once.
    connect(receivedView, &QPlainTextEdit::textChanged, &scrollTimer_, qOverload<>(&QTimer::start));
}

QStringList MessagingWindow::onlineList() const {
    QStringList entries;
    for (int i = 0; i < recipientChoice->count(); ++i)
        entries << recipientChoice->itemText(i);
    return entries;
}

void MessagingWindow::setOnlineList(const QStringList& entries) {
    recipientChoice->clear();
    recipientChoice->addItems(entries);
    // Entry 0 is chosen, so a message goes to everybody unless the operator picks another entry.
    recipientChoice->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

void MessagingWindow::appendLine(const QString& line) {
    receivedView->appendPlainText(line);
}

QStringList MessagingWindow::receivedLines() const {
    const QString text = receivedView->toPlainText();
    // Splitting an empty text would give one empty line; an empty area gives no lines instead.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void MessagingWindow::linesChanged() {
    const QStringList lines = receivedLines();
    const QStringList kept = TrimReceivedLines(lines);
    // The text is rewritten only when lines were dropped. The blocker keeps setPlainText from
    // raising textChanged, which would restart the timer and run this once more.
    if (kept.size() != lines.size()) {
        const QSignalBlocker quiet(receivedView);
        receivedView->setPlainText(kept.join(u'\n'));
    }
    receivedView->verticalScrollBar()->setValue(receivedView->verticalScrollBar()->maximum());
    // A line that arrives while the window is hidden brings it back.
    if (isHidden())
        show();
}

void MessagingWindow::sendMessage() {
    // With entries listed but none chosen, entry 0 is taken.
    if (recipientChoice->currentIndex() < 0 && recipientChoice->count() > 0)
        recipientChoice->setCurrentIndex(0);
    const QString typed = messageChoice->currentText();
    const auto outgoing =
        OutgoingMessage(session_, typed, recipientChoice->currentIndex(), recipientChoice->count());
    if (!outgoing)
        return;
    try {
        send_(*outgoing);
    } catch (const ServerError& error) {
        // OutgoingMessage may already have registered an echo for an order to everybody; as
        // nothing went out, that echo is dropped. Returning here keeps the typed text in the box.
        session_.relay.forgetEcho();
        prompter_.serverError(error, QStringLiteral("信息未能发出：\n"));
        return;
    }
    // The box is cleared only after the send succeeded.
    messageChoice->setEditText(QString());
    messageChoice->setFocus();
}

void MessagingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MessagingWindow::closeEvent(QCloseEvent* event) {
    // closed is emitted after the base class has handled the event.
    QWidget::closeEvent(event);
    emit closed();
}
