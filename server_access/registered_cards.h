#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "server_access/local_table_file.h"

// The cards that may report trips at this workstation: the file "IDcar.Db" in the program folder,
// a local table with the one column 卡号. The file holds each card in its stored form (keyOf), not
// the number printed on the card.
class RegisteredCards {
  public:
    static inline const QString kFileName = QStringLiteral("IDcar.Db");
    // Cards longer than this have halves that no longer fit a 64-bit number.
    static constexpr int kLongestCard = 36;

    static LocalTableLayout layout();

    // The stored form of a card number: the number is cut into two halves A and B, from them two
    // products are formed, written with leading zeros and joined, and the result is read pair by
    // pair from both ends towards the middle. Nothing for a text that is not 2 to 36 digits.
    static std::optional<QString> keyOf(QStringView card);

    // Writes a file that registers these card numbers (each once). False when a number has no
    // stored form or the file cannot be written; `refused` then lists the numbers refused.
    static bool write(const QString& path, const QStringList& cards, QStringList* refused = nullptr);

    // Reads the file; false, and no card registered, when it is missing or is not a registered-card
    // file.
    bool load(const QString& path);
    void clear() { keys_.clear(); }
    bool isRegistered(QStringView card) const;

  private:
    QSet<QString> keys_;
};
