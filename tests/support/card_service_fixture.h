#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "shell/platform/card_service.h"

// A serial card reader for a test: a pseudo-terminal whose far end the card service opens as its
// tty. swipe() sends a card number as a reader does, a line of text.
class FakeCardReader {
  public:
    FakeCardReader();
    ~FakeCardReader();
    FakeCardReader(const FakeCardReader&) = delete;
    FakeCardReader& operator=(const FakeCardReader&) = delete;

    // The tty device the service reads; "" when no pseudo-terminal could be had.
    QString device() const { return device_; }
    void swipe(const QString& card);

  private:
    int master_ = -1;
    int slave_ = -1;
    QString device_;
};

// The card service of this build.
QString cardServiceProgram();
// The registered-card file tool of this build.
QString cardFileProgram();
// A loopback port nothing listens on just now.
quint16 FreeLocalPort();

// The arguments that run the card service for a test: a settings file of its own (so the user's is
// never read), the fake reader's tty and no voice.
QStringList CardServiceTestArguments(const QTemporaryDir& folder, const FakeCardReader& reader);

// tickets-cardsvc started by the test with a fake reader and no voice, on the port given or a free
// one; its log is kept. Killed when this goes away.
class CardServiceFixture {
  public:
    explicit CardServiceFixture(
        const QStringList& extraArguments = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(), quint16 port = 0);
    ~CardServiceFixture();

    // False when the service did not come up listening.
    bool started() const { return started_; }
    quint16 port() const { return port_; }
    FakeCardReader& reader() { return reader_; }
    // What the service logged so far.
    QString log();
    void kill();

  private:
    QTemporaryDir folder_;
    FakeCardReader reader_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
    QString log_;
    bool started_ = false;
};

// The card service as a desk starts it, run as a CardServiceFixture so that the test can swipe
// cards and read what the service said.
class CardServiceForTests final : public CardServiceProgram {
  public:
    bool isInstalled() const override { return true; }
    bool start(quint16 port) override;
    void stop() override { service.reset(); }

    std::unique_ptr<CardServiceFixture> service;
};
