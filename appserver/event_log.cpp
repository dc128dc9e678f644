/*
 * Writes timestamped lines to stderr, each passed through printable() so that values from desks
 * can neither break a line nor make it long. The mutex keeps lines from different threads whole.
 */
#include "appserver/event_log.h"

#include <QDateTime>

#include <cstdio>

namespace {

bool needsEscape(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Surrogate:  // a lone half of a pair
            return true;
        default:
            return false;
    }
}

QString escaped(char32_t c) {
    switch (c) {
        case U'\n':
            return QStringLiteral("\\n");
        case U'\r':
            return QStringLiteral("\\r");
        case U'\t':
            return QStringLiteral("\\t");
        case U'\\':
            return QStringLiteral("\\\\");
        default:
            break;
    }
    if (needsEscape(c))
        return QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 0, 16);
    return QString::fromUcs4(&c, 1);
}

}  // namespace

QString EventLog::printable(const QString& line) {
    QString shown;
    // The extra character leaves room for the ellipsis.
    shown.reserve(qMin(line.size(), kMaxLineCharacters) + 1);
    qsizetype characters = 0;
    // characters counts code points, so a surrogate pair counts once against the limit. A
    // 401-character line keeps 400 of them and gets "…".
    for (qsizetype i = 0; i < line.size(); ++i, ++characters) {
        if (characters == kMaxLineCharacters) {
            shown += u'…';
            break;
        }
        const QChar unit = line.at(i);
        // A valid pair is joined into one code point; a lone half goes through on its own and is
        // escaped.
        if (unit.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            shown += escaped(QChar::surrogateToUcs4(unit, line.at(i + 1)));
            ++i;
        } else {
            shown += escaped(unit.unicode());
        }
    }
    return shown;
}

void EventLog::write(const QString& line) {
    // When quiet, nothing is formatted.
    if (quiet_)
        return;
    const QByteArray text = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) +
                             printable(line) + u'\n')
                                .toUtf8();
    // The lock covers only the write and flush, so formatting runs in parallel.
    std::lock_guard guard(mutex_);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}
