/*
 * Base of readers behind a device file. open() opens it non-blocking, lets the subclass prepare
 * it, and watches it with a socket notifier that calls readAvailable. When the open fails or the
 * subclass reports the device lost, lost() closes it, drops any partial card, logs once per
 * outage, and starts a single-shot five-second timer that calls open() again.
 */
#include "tools/cardsvc/device_card_reader.h"

#include <QDebug>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kRetryMs = 5000;

}  // namespace

DeviceCardReader::DeviceCardReader(QString device, int openFlags, QObject* parent)
    : CardReader(parent), device_(std::move(device)), openFlags_(openFlags) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &DeviceCardReader::open);
}

DeviceCardReader::~DeviceCardReader() {
    close();
}

void DeviceCardReader::open() {
    // Non-blocking, so readAvailable can read until nothing is left without holding up the event
    // loop; close-on-exec keeps the descriptor out of started programs.
    fd_ = ::open(device_.toLocal8Bit().constData(), openFlags_ | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        lost(systemError());
        return;
    }
    const QString opened = prepare(fd_);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readAvailable(fd_); });
    // Reset only after a successful open, so repeated failing retries of one outage log nothing
    // more.
    outageLogged_ = false;
    qInfo().noquote() << "card reader" << device_ << opened;
}

void DeviceCardReader::lost(const QString& why) {
    close();
    forgetPartialCard();
    if (!outageLogged_)
        qWarning().noquote() << "card reader" << device_
                             << "is not available (" + why + "); no cards are read until it is";
    outageLogged_ = true;
    retry_.start();
}

void DeviceCardReader::close() {
    // The notifier goes before the descriptor is closed, so it never watches a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QString DeviceCardReader::systemError() {
    // Reads errno, so it must be called right after the failing call, before anything else can
    // change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}
