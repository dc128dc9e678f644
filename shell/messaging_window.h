#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class Prompter;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
struct Session;

// The operator messaging window "在线通信系统": who is on line, the lines received, the line to
// send. It stays on top of the program's other windows and lives as long as the program.
class MessagingWindow : public QWidget {
    Q_OBJECT
  public:
    // `send` hands a text to the server and routes its reply; it throws ServerError when the
    // server cannot be reached, which the window shows through `prompter`.
    MessagingWindow(Session& session, Prompter& prompter, std::function<void(const QString&)> send,
                    QWidget* parent = nullptr);

    QStringList onlineList() const;
    void setOnlineList(const QStringList& entries);
    void appendLine(const QString& line);
    QStringList receivedLines() const;

    QComboBox* recipientChoice;
    QComboBox* messageChoice;
    QPlainTextEdit* receivedView;
    QPushButton* sendButton;

    // "发 送" and Enter: the typed text goes out and the box is cleared; when the server cannot
    // be reached the person is told and the text stays for another try.
    void sendMessage();

  signals:
    void closed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void linesChanged();

    Session& session_;
    Prompter& prompter_;
    std::function<void(const QString&)> send_;
    QTimer scrollTimer_;
};
