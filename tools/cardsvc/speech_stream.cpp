#include "tools/cardsvc/speech_stream.h"

#include <utility>

#include "common/gbk.h"

SpeechStream::SpeechStream(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &SpeechStream::flush);
}

// Bytes before the first marker belong to no text and are dropped.
void SpeechStream::append(const QByteArray& bytes) {
    pending_ += bytes;
    const qsizetype first = pending_.indexOf(kMarker);
    if (first < 0) {
        // Keep what may be the start of a marker cut off by the end of the bytes.
        pending_ = pending_.right(kMarker.size() - 1);
        return;
    }
    pending_.remove(0, first);
    for (qsizetype next = pending_.indexOf(kMarker, kMarker.size()); next > 0;
         next = pending_.indexOf(kMarker, kMarker.size())) {
        emitText(pending_.left(next));
        pending_.remove(0, next);
    }
    quiet_.start();
}

void SpeechStream::flush() {
    quiet_.stop();
    if (pending_.startsWith(kMarker))
        emitText(std::exchange(pending_, QByteArray()));
}

void SpeechStream::emitText(const QByteArray& text) {
    const QString words = decodeGbk(text.mid(kMarker.size())).trimmed();
    if (!words.isEmpty())
        emit textReceived(words);
}
