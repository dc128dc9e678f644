/*
 * Cuts complete lines off a byte buffer at each CR or LF, keeping of each line only the bytes
 * above space other than DEL, read as Latin-1, and dropping lines left empty.
 */
#include "tools/cardsvc/card_lines.h"

#include <QString>

namespace {

qsizetype lineEnd(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return i;
    }
    return -1;
}

bool isShown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7f;
}

}  // namespace

QStringList TakeCardLines(QByteArray& pending) {
    QStringList cards;
    // CR LF ends a line at CR and leaves an empty line at LF, which is dropped, so CR, LF and CR
    // LF each give one card.
    for (qsizetype end = lineEnd(pending); end >= 0; end = lineEnd(pending)) {
        QString card;
        for (char c : pending.left(end)) {
            if (isShown(c))
                card += QChar::fromLatin1(c);
        }
        pending.remove(0, end + 1);
        if (!card.isEmpty())
            cards << card;
    }
    return cards;
}
