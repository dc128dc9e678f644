/*
 * Sets up a serial card reader and turns its bytes into card numbers. prepare sets the tty raw at
 * the configured speed and returns a line describing how the device was opened. readAvailable
 * drains the descriptor into pending_, and TakeCardLines then takes each complete card out of it,
 * leaving any partial one for the next read.
 */
#include "tools/cardsvc/serial_card_reader.h"

#include <QDebug>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "tools/cardsvc/card_lines.h"

namespace {

// Maps a baud number to its termios constant. Every rate that is not listed, 9600 among them,
// gives B9600.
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

}  // namespace

SerialCardReader::SerialCardReader(QString device, int baud, QObject* parent)
    : DeviceCardReader(std::move(device), O_RDWR | O_NOCTTY, parent), baud_(baud) {}

// A device that is not a serial line (a pipe, a pseudo-terminal's other end) is read as it is.
QString SerialCardReader::prepare(int fd) {
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return QStringLiteral("is not a serial line; read as it is");
    cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    // With VMIN 1 and VTIME 0, a read returns as soon as one byte is there, with no timer between
    // bytes.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    cfsetispeed(&line, lineSpeed(baud_));
    cfsetospeed(&line, lineSpeed(baud_));
    // A failed setup is only logged, and the device is still read with whatever line settings it
    // has.
    if (tcsetattr(fd, TCSANOW, &line) != 0)
        qWarning().noquote() << "card reader" << device() << "could not be set up:" << systemError();
    return QStringLiteral("opened at %1 baud").arg(baud_);
}

void SerialCardReader::readAvailable(int fd) {
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, got);
            continue;
        }
        // EAGAIN or EINTR ends the draining and keeps every byte read so far.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        // An end of file (a read of zero) or any other error hands the reader to lost(), and the
        // cards still in pending_ are not emitted.
        lost(got == 0 ? QStringLiteral("the line was closed") : systemError());
        return;
    }
    for (const QString& card : TakeCardLines(pending_))
        emit cardRead(card);
}
