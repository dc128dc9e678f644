#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

// The card service program of this workstation: it reads the card reader, speaks the desk's texts
// and listens for the desk on a port of 127.0.0.1.
class CardServiceProgram {
  public:
    virtual ~CardServiceProgram() = default;
    virtual bool isInstalled() const = 0;
    // Starts the program listening on `port` (nothing when it runs already); false when it could not
    // be started.
    virtual bool start(quint16 port) = 0;
    // Ends the program when it runs.
    virtual void stop() = 0;
};

// "tickets-cardsvc" as a child process of the desk, its log on the desk's standard error. It is
// looked for beside the client's executable, then on PATH.
class CardServiceProcess final : public CardServiceProgram {
  public:
    static inline const QString kProgramName = QStringLiteral("tickets-cardsvc");

    // The program to run, "" when there is none; `arguments` go before the port.
    explicit CardServiceProcess(QString program = findInstalled(), QStringList arguments = {});
    ~CardServiceProcess() override;

    // The installed program's path, or "".
    static QString findInstalled();

    bool isInstalled() const override;
    bool start(quint16 port) override;
    void stop() override;

  private:
    QString program_;
    QStringList arguments_;
    std::unique_ptr<QProcess> process_;
};
