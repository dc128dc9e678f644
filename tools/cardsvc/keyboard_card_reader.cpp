/*
 * Reads a Linux input device as a card reader: it takes the device for this program alone, reads
 * input_event records until none are left, gathers the digits of key presses, and emits cardRead
 * with them on Enter. digitOf maps the main-block and keypad digit keys; any other key is ignored.
 */
#include "tools/cardsvc/keyboard_card_reader.h"

#include <QDebug>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

namespace {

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

}  // namespace

KeyboardCardReader::KeyboardCardReader(QString device, QObject* parent)
    : DeviceCardReader(std::move(device), O_RDONLY, parent) {}

QString KeyboardCardReader::prepare(int fd) {
    // EVIOCGRAB with 1 asks for the device alone; a failure is only warned of, and reading goes
    // on.
    if (ioctl(fd, EVIOCGRAB, 1) != 0)
        qWarning().noquote() << "card reader" << device() << "could not be taken alone:" << systemError()
                             << "- its digits also reach the window that has the focus";
    return QStringLiteral("opened as a keyboard");
}

void KeyboardCardReader::readAvailable(int fd) {
    input_event event{};
    for (;;) {
        const ssize_t got = ::read(fd, &event, sizeof event);
        // Only a full record is handled; the loop reads until the device has no more.
        if (got == static_cast<ssize_t>(sizeof event)) {
            // Value 1 is a key press; releases (0) and autorepeats (2) are ignored, so a held key
            // types its digit once.
            if (event.type == EV_KEY && event.value == 1)
                keyPressed(event.code);
            continue;
        }
        // EAGAIN means everything has been read; the notifier calls again when more arrives.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // End of file, a short record or any other error is taken as the device gone.
        lost(got < 0 ? systemError() : QStringLiteral("the device was closed"));
        return;
    }
}

void KeyboardCardReader::keyPressed(int code) {
    if (code == KEY_ENTER || code == KEY_KPENTER) {
        // Enter with no digits emits nothing; exchange empties digits_ for the next card, so 1, 2,
        // Enter gives "12".
        if (!digits_.isEmpty())
            emit cardRead(std::exchange(digits_, QString()));
        return;
    }
    // Keys that are not digits are dropped without clearing the digits gathered so far.
    if (const char digit = digitOf(code); digit != 0)
        digits_ += QChar::fromLatin1(digit);
}
