/*
 * Collects raw printer bytes and sends them as one job through the output targets when the idle
 * timer fires, when a new page starts on an installed printer, or on destruction.
 */
#include "printing/raw_output.h"

#include "printing/output_targets.h"

RawOutput::RawOutput(const OutputTargets& targets, std::unique_ptr<IdleTimer> timer, PrintErrorSink errors)
    : targets_(targets), timer_(std::move(timer)), errors_(std::move(errors)) {
    timer_->setCallback([this] { flush(); });
}

RawOutput::~RawOutput() {
    // Cleared before the last flush so the timer can no longer call flush on this object once it
    // is gone.
    timer_->setCallback({});
    flush();
}

void RawOutput::write(const QByteArray& bytes) {
    timer_->stop();
    if (pageDone_ && targets_.isInstalledPrinter(target_))
        flush();
    buffer_ += bytes;
    timer_->start();
}

void RawOutput::flush() {
    timer_->stop();
    pageDone_ = false;
    if (buffer_.isEmpty())
        return;
    const QString failure = targets_.send(target_, buffer_, QString::fromLatin1(kRawJobTitle));
    buffer_.clear();
    if (!failure.isEmpty() && errors_)
        errors_(failure);
}
