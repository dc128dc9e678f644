/*
 * Converts ticket numbers to and from their bar-code form. Each of the three two-digit groups
 * becomes one character in the range '@'..'Z' or one of the five high-group characters, and the
 * last six characters are copied unchanged; TicketNoFromBarcode reverses the same mapping. Both
 * return the converted text or the refusal message.
 */
#include "common/ticket_barcode.h"

#include "common/format_stamp.h"

namespace {

// A character's position in this text plus 27 is its group value: '+' is 27, '$' is 31.
const QString kHighGroups = QStringLiteral("+-/%$");  // group values 27 to 31
constexpr int kTicketNoLength = 12;
constexpr int kBarcodeLength = 9;

bool allDigits(QStringView text) {
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The last six characters: digits, or a trip code that begins with capital letters (a trip sold
// without seat numbers) and its running number.
bool digitsOrCapitals(QStringView text) {
    for (QChar c : text) {
        if ((c < u'0' || c > u'9') && (c < u'A' || c > u'Z'))
            return false;
    }
    return true;
}

ConvertedText refused(const QString& why) {
    return {QString(), why};
}

}  // namespace

ConvertedText BarcodeFromTicketNo(const QString& ticketNo) {
    if (ticketNo.size() != kTicketNoLength || !allDigits(QStringView(ticketNo).left(6)) ||
        !digitsOrCapitals(QStringView(ticketNo).mid(6))) {
        return refused(QStringLiteral("票号必须是12位数字或车次字母：%1").arg(ticketNo));
    }
    QString code;
    for (int group = 0; group < 3; ++group) {
        const int value = ticketNo.mid(group * 2, 2).toInt();
        if (value > 31) {
            return refused(QStringLiteral("票号第%1组数值%2超过31，无法编为条码：%3")
                               .arg(group + 1)
                               .arg(value)
                               .arg(ticketNo));
        }
        // 64 plus the value gives '@' for 0, 'A' for 1 and 'Z' for 26: "120910010105" becomes
        // "LIJ010105".
        code += value <= 26 ? QChar(64 + value) : kHighGroups.at(value - 27);
    }
    return {code + ticketNo.mid(6), QString()};
}

ConvertedText TicketNoFromBarcode(const QString& barcode) {
    if (barcode.size() != kBarcodeLength) {
        return refused(QStringLiteral("条码必须是9个字符：%1").arg(barcode));
    }
    // Lower-case tail letters are raised to capitals before the check and in the number returned.
    const QString tail = barcode.mid(3).toUpper();  // a keyboard-wedge scanner may send lower case
    if (!digitsOrCapitals(tail)) {
        return refused(QStringLiteral("条码第4到9位必须是数字或字母：%1").arg(barcode));
    }
    QString number;
    for (int i = 0; i < 3; ++i) {
        const QChar c = barcode.at(i).toUpper();  // a keyboard-wedge scanner may send lower case
        // The high-group characters are tried first, as they lie outside '@'..'Z'; "LIJ010105"
        // decodes to groups 12, 9, 10, so "120910010105".
        const qsizetype high = kHighGroups.indexOf(c);
        int value = -1;
        if (high >= 0) {
            value = 27 + static_cast<int>(high);
        } else if (c >= u'@' && c <= u'Z') {
            value = c.unicode() - 64;
        } else {
            return refused(QStringLiteral("条码第%1位字符无效：%2").arg(i + 1).arg(barcode));
        }
        number += ZeroPad(value, 2);
    }
    return {number + tail, QString()};
}
