/*
 * Writes and reads length-prefixed CBOR frames. FrameReader appends incoming bytes to a buffer,
 * and next() takes frames from its front. The body of an oversized frame is dropped partly from
 * the buffer, and the rest through skipping_ as later bytes arrive. This keeps the next length
 * read lined up with the next frame.
 */
#include "protocol/frame.h"

#include <QCborValue>
#include <QtEndian>

namespace wire {

QByteArray encodeFrame(const QCborMap& message) {
    const QByteArray body = QCborValue(message).toCbor();
    QByteArray frame(4, Qt::Uninitialized);
    // The body length fills the four header bytes, big-endian.
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    frame += body;
    return frame;
}

void FrameReader::append(const QByteArray& bytes) {
    // While an oversized body is still being dropped, new bytes go toward the skip first; for
    // example, skipping_ of 10 and 4 new bytes leaves 6 to skip and nothing buffered.
    if (skipping_ > 0) {
        const qsizetype dropped =
            static_cast<qsizetype>(qMin<quint64>(skipping_, static_cast<quint64>(bytes.size())));
        skipping_ -= static_cast<quint64>(dropped);
        buffer_ += bytes.mid(dropped);
        return;
    }
    buffer_ += bytes;
}

std::optional<FrameReader::Frame> FrameReader::next() {
    // No frame can be read until the skip has ended and the four-byte header is complete.
    if (skipping_ > 0 || buffer_.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData());
    if (length > maxFrameBytes_) {
        const quint64 available = static_cast<quint64>(buffer_.size() - 4);
        // For example, a length of 100 with 30 body bytes buffered removes 34 bytes and leaves 70
        // to skip.
        skipping_ = length > available ? length - available : 0;
        buffer_.remove(0, static_cast<qsizetype>(4 + qMin<quint64>(length, available)));
        return Frame{
            std::nullopt,
            QStringLiteral("frame of %1 bytes is larger than %2 bytes").arg(length).arg(maxFrameBytes_),
            true};
    }
    // A frame within the limit waits until its whole body is buffered.
    if (static_cast<quint64>(buffer_.size()) < 4ull + length)
        return std::nullopt;
    QCborParserError parseError;
    const QCborValue value =
        QCborValue::fromCbor(buffer_.constData() + 4, static_cast<qsizetype>(length), &parseError);
    // The frame is removed before its content is checked, so a malformed frame is consumed and the
    // next one can follow.
    buffer_.remove(0, 4 + static_cast<qsizetype>(length));
    if (buffer_.isEmpty())
        buffer_ = QByteArray();  // gives back the room a large frame took
    if (parseError.error != QCborError::NoError) {
        return Frame{std::nullopt, QStringLiteral("malformed CBOR: ") + parseError.errorString(), false};
    }
    if (!value.isMap())
        return Frame{std::nullopt, QStringLiteral("a frame must hold a CBOR map"), false};
    return Frame{value.toMap(), QString(), false};
}

}  // namespace wire
