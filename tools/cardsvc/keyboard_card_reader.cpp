#include "tools/cardsvc/keyboard_card_reader.h"

#include <QDebug>
#include <QSocketNotifier>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr int kRetryMs = 5000;

// The digit a key types, on the main block or the keypad; 0 for any other key.
char digitOf(int code) {
    switch (code) {
        case KEY_1:
        case KEY_KP1:
            return '1';
        case KEY_2:
        case KEY_KP2:
            return '2';
        case KEY_3:
        case KEY_KP3:
            return '3';
        case KEY_4:
        case KEY_KP4:
            return '4';
        case KEY_5:
        case KEY_KP5:
            return '5';
        case KEY_6:
        case KEY_KP6:
            return '6';
        case KEY_7:
        case KEY_KP7:
            return '7';
        case KEY_8:
        case KEY_KP8:
            return '8';
        case KEY_9:
        case KEY_KP9:
            return '9';
        case KEY_0:
        case KEY_KP0:
            return '0';
        default:
            return 0;
    }
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

KeyboardCardReader::KeyboardCardReader(QString device, QObject* parent)
    : CardReader(parent), device_(std::move(device)) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &KeyboardCardReader::open);
}

KeyboardCardReader::~KeyboardCardReader() {
    close();
}

void KeyboardCardReader::open() {
    fd_ = ::open(device_.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        lost(systemError());
        return;
    }
    if (ioctl(fd_, EVIOCGRAB, 1) != 0)
        qWarning().noquote() << "card reader" << device_ << "could not be taken alone:" << systemError()
                             << "- its digits also reach the window that has the focus";
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &KeyboardCardReader::readEvents);
    outageLogged_ = false;
    qInfo().noquote() << "card reader" << device_ << "opened as a keyboard";
}

void KeyboardCardReader::readEvents() {
    input_event event{};
    for (;;) {
        const ssize_t got = ::read(fd_, &event, sizeof event);
        if (got == static_cast<ssize_t>(sizeof event)) {
            if (event.type == EV_KEY && event.value == 1)
                keyPressed(event.code);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        lost(got < 0 ? systemError() : QStringLiteral("the device was closed"));
        return;
    }
}

void KeyboardCardReader::keyPressed(int code) {
    if (code == KEY_ENTER || code == KEY_KPENTER) {
        if (!digits_.isEmpty())
            emit cardRead(std::exchange(digits_, QString()));
        return;
    }
    if (const char digit = digitOf(code); digit != 0)
        digits_ += QChar::fromLatin1(digit);
}

void KeyboardCardReader::lost(const QString& why) {
    close();
    if (!outageLogged_)
        qWarning().noquote() << "card reader" << device_
                             << "is not available (" + why + "); no cards are read until it is";
    outageLogged_ = true;
    retry_.start();
}

void KeyboardCardReader::close() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    digits_.clear();
}
