#include "tools/cardsvc/serial_card_reader.h"

#include <QDebug>
#include <QSocketNotifier>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "tools/cardsvc/card_lines.h"

namespace {

constexpr int kRetryMs = 5000;

speed_t lineSpeed(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B9600;
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

SerialCardReader::SerialCardReader(QString device, int baud, QObject* parent)
    : CardReader(parent), device_(std::move(device)), baud_(baud) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &SerialCardReader::open);
}

SerialCardReader::~SerialCardReader() {
    close();
}

void SerialCardReader::open() {
    fd_ = ::open(device_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        lost(systemError());
        return;
    }
    configureLine();
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SerialCardReader::readAvailable);
    outageLogged_ = false;
    qInfo().noquote() << "card reader" << device_ << "opened at" << baud_ << "baud";
}

void SerialCardReader::configureLine() {
    termios line{};
    if (tcgetattr(fd_, &line) != 0) {
        qInfo().noquote() << "card reader" << device_ << "is not a serial line; read as it is";
        return;
    }
    cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    cfsetispeed(&line, lineSpeed(baud_));
    cfsetospeed(&line, lineSpeed(baud_));
    if (tcsetattr(fd_, TCSANOW, &line) != 0)
        qWarning().noquote() << "card reader" << device_ << "could not be set up:" << systemError();
}

void SerialCardReader::readAvailable() {
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        lost(got == 0 ? QStringLiteral("the line was closed") : systemError());
        return;
    }
    for (const QString& card : TakeCardLines(pending_))
        emit cardRead(card);
}

void SerialCardReader::lost(const QString& why) {
    close();
    if (!outageLogged_)
        qWarning().noquote() << "card reader" << device_
                             << "is not available (" + why + "); no cards are read until it is";
    outageLogged_ = true;
    retry_.start();
}

void SerialCardReader::close() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
}
