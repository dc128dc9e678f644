#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A headless Chromium showing one page, driven over its DevTools pipe (JSON messages ended by a NUL
// byte on file descriptors 3 and 4), so that a test reads what the page shows while it is live.
class HeadlessBrowser {
  public:
    // The browser program; empty when it is not installed.
    static QString program();

    HeadlessBrowser() = default;
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Starts the browser on `url`; false, with failure(), when it does not come up.
    bool open(const QString& url);
    // The value of a JavaScript expression in the page; nothing when it could not be evaluated.
    std::optional<QJsonValue> evaluate(const QString& expression);
    QString failure() const { return failure_; }

  private:
    std::optional<QJsonObject> command(const QString& method, const QJsonObject& parameters,
                                       const QString& session = {});
    std::optional<QJsonObject> readMessage();

    QTemporaryDir profile_;
    QProcess process_;
    QLocalSocket pipe_;
    QByteArray received_;
    QString session_;
    int nextId_ = 1;
    QString failure_;
};
