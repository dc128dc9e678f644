/*
 * Runs the card service as a child process for tests, with a pseudo-terminal standing in for the
 * serial card reader. FakeCardReader opens the terminal pair and writes swiped card numbers into
 * the master end, while the service is given the slave's device path as its tty.
 * CardServiceFixture builds the arguments from its temporary folder and reader, starts the program
 * on a given or probed port and waits until its stderr reports listening. The log gathers stderr
 * across calls, and kill() takes the last output before dropping the process.
 */
#include "tests/support/card_service_fixture.h"

#include <QTcpServer>

#include <pty.h>
#include <unistd.h>

#include "tests/support/wait_until.h"

FakeCardReader::FakeCardReader() {
    char name[256] = {};
    // openpty fills name with the slave's path; when it fails both descriptors stay -1 and device_
    // stays empty, so swipe() and the destructor do nothing.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0)
        device_ = QString::fromLocal8Bit(name);
}

FakeCardReader::~FakeCardReader() {
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void FakeCardReader::swipe(const QString& card) {
    const QByteArray line = card.toLatin1() + '\n';
    // A short write is only reported, never retried.
    if (master_ >= 0 && ::write(master_, line.constData(), static_cast<size_t>(line.size())) != line.size())
        qWarning("the fake card reader could not send the card");
}

namespace {

QString buildProgram(const QString& relativePath) {
    const QString buildDir = qEnvironmentVariable("TICKETS_BUILD_DIR");
    // Without TICKETS_BUILD_DIR the path is relative to the working directory, e.g.
    // ./app/tickets-cardsvc.
    return (buildDir.isEmpty() ? QStringLiteral(".") : buildDir) + u'/' + relativePath;
}

}  // namespace

QString cardServiceProgram() {
    return buildProgram(QStringLiteral("app/tickets-cardsvc"));
}

QString cardFileProgram() {
    return buildProgram(QStringLiteral("tools/cardfile/tickets-cardfile"));
}

quint16 FreeLocalPort() {
    QTcpServer probe;
    // Port 0 lets the system choose; the probe closes when it leaves scope, which frees the port
    // again for the caller.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QStringList CardServiceTestArguments(const QTemporaryDir& folder, const FakeCardReader& reader) {
    return {QStringLiteral("--settings"), folder.filePath(QStringLiteral("CardService.conf")),
            QStringLiteral("--tty"),      reader.device(),
            QStringLiteral("--voice"),    QStringLiteral("none")};
}

CardServiceFixture::CardServiceFixture(const QStringList& extraArguments,
                                       const QProcessEnvironment& environment, quint16 port)
    : port_(port != 0 ? port : FreeLocalPort()) {
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment);
    // --port comes last, after the caller's extra arguments.
    process_->start(cardServiceProgram(), CardServiceTestArguments(folder_, reader_) + extraArguments +
                                              QStringList{QStringLiteral("--port"), QString::number(port_)});
    // The predicate also turns true once the process has exited, so a service that dies early ends
    // the wait; started_ is true only when it is still running after it.
    started_ = process_->waitForStarted() && WaitUntil([this] {
                   return log().contains(QStringLiteral("listening on")) ||
                          process_->state() == QProcess::NotRunning;
               }) &&
               process_->state() == QProcess::Running;
}

CardServiceFixture::~CardServiceFixture() {
    kill();
}

QString CardServiceFixture::log() {
    // Draining stderr into log_ keeps earlier output across calls and after the process is gone.
    if (process_)
        log_ += QString::fromUtf8(process_->readAllStandardError());
    return log_;
}

void CardServiceFixture::kill() {
    if (!process_)
        return;
    process_->kill();
    process_->waitForFinished();
    // Read after the wait, so the last lines the service wrote are kept before reset() discards
    // the process.
    log();
    process_.reset();
}

bool CardServiceForTests::start(quint16 port) {
    // A second start reuses the running fixture and ignores the new port.
    if (!service)
        service = std::make_unique<CardServiceFixture>(QStringList{},
                                                       QProcessEnvironment::systemEnvironment(), port);
    return service->started();
}
