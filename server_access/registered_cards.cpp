#include "server_access/registered_cards.h"

#include <QVariant>

#include <algorithm>

namespace {

const QString kKeyField = QStringLiteral("卡号");

bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The last `width` digits of the number, with leading zeros where it has fewer.
QString lastDigits(quint64 number, qsizetype width) {
    return QString::number(number).rightJustified(width, u'0').right(width);
}

}  // namespace

LocalTableLayout RegisteredCards::layout() {
    return {QStringLiteral("tickets.registered-cards"), 1, {{kKeyField, wire::FieldType::Text}}};
}

// The key was first defined on texts that were always digits; a card reader that sends anything
// else (or a single digit) produced no key at all, so such a text is simply not registered. Products
// are unsigned 64-bit: each half has at most 18 digits and a factor of at most 9.
std::optional<QString> RegisteredCards::keyOf(QStringView card) {
    const qsizetype length = card.size();
    if (length < 2 || length > kLongestCard || !allDigits(card))
        return std::nullopt;
    const qsizetype half = length / 2;
    const quint64 a = card.left(half).toULongLong();
    const quint64 b = card.mid(half).toULongLong();
    const quint64 k = a % 6 + 4;
    const quint64 t1 = (b % 8 + 2) * a;
    const quint64 t2 = b * k;
    const QString joined = lastDigits(t2, length - half + 1) + lastDigits(t1, half + 1);
    const qsizetype size = joined.size();
    QString key;
    key.reserve(size);
    for (qsizetype i = 0; i < size / 2; ++i) {
        key += joined[size - 1 - i];
        key += joined[i];
    }
    return key;
}

bool RegisteredCards::write(const QString& path, const QStringList& cards, QStringList* refused) {
    wire::DataSet table{layout().fields, {}};
    QSet<QString> written;
    QStringList rejected;
    for (const QString& card : cards) {
        const std::optional<QString> key = keyOf(card);
        if (!key) {
            rejected << card;
        } else if (!written.contains(*key)) {
            written.insert(*key);
            table.rows.append({*key});
        }
    }
    if (refused != nullptr)
        *refused = rejected;
    return rejected.isEmpty() && SaveLocalTable(path, layout(), table);
}

bool RegisteredCards::load(const QString& path) {
    keys_.clear();
    const std::optional<wire::DataSet> table = LoadLocalTable(path, layout());
    if (!table)
        return false;
    for (const QList<QVariant>& row : table->rows)
        keys_.insert(row.value(0).toString());
    return true;
}

bool RegisteredCards::isRegistered(QStringView card) const {
    const std::optional<QString> key = keyOf(card);
    return key && keys_.contains(*key);
}
