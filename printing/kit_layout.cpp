/*
 * Reads and writes the ticket kit's layout file. The file is GBK text: the first line holds the
 * settings, and each further non-blank line holds one item, with fields separated by "|". Every
 * LineReader writes only the first failure into the error string shared by the whole parse, and
 * parsing stops after the first item line that fails. Writing puts "|" after every field, ends
 * each line with CRLF and orders the items with SortKitItems.
 */
#include "printing/kit_layout.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

#include "common/gbk.h"

namespace {

// Indexed by field number; the captions serve only to name the field in an error.
const QString kSettingCaptions[] = {
    QStringLiteral("打印左边界："), QStringLiteral("打印前走纸："), QStringLiteral("打印后走纸："),
    QStringLiteral("单向打印"),     QStringLiteral("打印页面宽："), QStringLiteral("打印区域高："),
    QStringLiteral("打印方式："),   QStringLiteral("打印条码："),   QStringLiteral("打印输出到："),
    QStringLiteral("默认字体："),   QStringLiteral("枞向打印"),
};
const QString kItemCaptions[] = {
    QStringLiteral("序号"), QStringLiteral("位置X"), QStringLiteral("位置Y"),  QStringLiteral("大小"),
    QStringLiteral("字样"), QStringLiteral("命令"),  QStringLiteral("表达式"), QStringLiteral("特殊字体"),
};

// Reads the fields of one line; a field past the end of the line is empty, and a failure names
// the line, the field and the text.
class LineReader {
  public:
    LineReader(const QString& line, int lineNumber, const QString* captions, QString& error)
        : fields_(line.split(u'|')), lineNumber_(lineNumber), captions_(captions), error_(error) {}

    QString text(int field) const { return fields_.value(field).trimmed(); }

    int number(int field) {
        const QString value = text(field);
        // An empty field is 0 without error. A non-integer records an error and reads as 0,
        // because toInt gives 0 on failure.
        if (value.isEmpty())
            return 0;
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok)
            fail(field, value, QStringLiteral("不是整数"));
        return n;
    }

    bool flag(int field) {
        const QString value = text(field);
        // Only "1", "0" or empty pass; anything else fails and reads as false.
        if (value != u"1" && value != u"0" && !value.isEmpty())
            fail(field, value, QStringLiteral("应为1或0"));
        return value == u"1";
    }

    int index(int field, int count) {
        const int n = number(field);
        if (n < 0 || n >= count)
            fail(field, text(field), QStringLiteral("应为0到%1").arg(count - 1));
        return n;
    }

    bool failed() const { return !error_.isEmpty(); }

  private:
    void fail(int field, const QString& value, const QString& why) {
        // Later failures are dropped, so the message names the first bad field.
        if (error_.isEmpty()) {
            error_ = QStringLiteral("打印样式文件第%1行的“%2”%3：“%4”")
                         .arg(lineNumber_)
                         .arg(captions_[field], why, value);
        }
    }

    QStringList fields_;
    int lineNumber_;
    const QString* captions_;
    QString& error_;
};

// Reads all fields even after a failure; the caller checks the error afterwards.
KitSettings readSettings(LineReader& line, int modeCount) {
    KitSettings settings;
    settings.leftMargin = line.number(0);
    settings.feedBefore = line.number(1);
    settings.feedAfter = line.number(2);
    settings.unidirectional = line.flag(3);
    settings.pageWidth = line.number(4);
    settings.pageHeight = line.number(5);
    settings.mode = line.index(6, modeCount);
    settings.symbology = line.index(7, static_cast<int>(kSymbologyNames.size()));
    settings.outputTarget = line.text(8);
    settings.defaultFont = line.text(9);
    settings.turned = line.flag(10);
    return settings;
}

KitItem readItem(LineReader& line) {
    KitItem item;
    item.number = line.text(0);
    item.x = line.number(1);
    item.y = line.number(2);
    item.size = line.number(3);
    item.style = line.number(4);
    item.command = line.text(5);
    item.expression = line.text(6);
    item.font = line.text(7);
    return item;
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString indexText(int index) {
    return index < 0 ? QString() : QString::number(index);
}

QString fieldsLine(const QStringList& fields) {
    QString line;
    for (const QString& field : fields)
        line += field + u'|';
    return line + QStringLiteral("\r\n");
}

}  // namespace

std::optional<KitLayout> ParseKitLayout(const QByteArray& bytes, int modeCount, QString& error) {
    error.clear();
    const QString text = decodeGbk(bytes);
    // Any U+FFFD in the decoded text is taken to mean the bytes are not GBK.
    if (text.contains(QChar::ReplacementCharacter)) {
        error = QStringLiteral("打印样式文件不是GBK编码的文本");
        return std::nullopt;
    }
    // Splitting on LF and chopping a trailing CR accepts both LF and CRLF files.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    KitLayout layout;
    // Error line numbers are 1-based. An empty file gives an empty settings line, whose fields
    // read as 0, false or empty.
    LineReader settingsLine(lines.value(0), 1, kSettingCaptions, error);
    layout.settings = readSettings(settingsLine, modeCount);
    for (int at = 1; at < lines.size() && error.isEmpty(); ++at) {
        // Blank lines are skipped but still counted, so error line numbers match the file.
        if (lines.at(at).trimmed().isEmpty())
            continue;
        LineReader itemLine(lines.at(at), at + 1, kItemCaptions, error);
        layout.items.push_back(readItem(itemLine));
    }
    if (!error.isEmpty())
        return std::nullopt;
    return layout;
}

QByteArray SerializeKitLayout(const KitLayout& layout) {
    const KitSettings& s = layout.settings;
    // A negative mode or symbology is written as an empty field, which reads back as 0.
    QString text = fieldsLine({QString::number(s.leftMargin), QString::number(s.feedBefore),
                               QString::number(s.feedAfter), flagText(s.unidirectional),
                               QString::number(s.pageWidth), QString::number(s.pageHeight), indexText(s.mode),
                               indexText(s.symbology), s.outputTarget, s.defaultFont, flagText(s.turned)});
    // Sorts a copy, so the caller's order is untouched.
    std::vector<KitItem> items = layout.items;
    SortKitItems(items);
    for (const KitItem& item : items) {
        text += fieldsLine({item.number, QString::number(item.x), QString::number(item.y),
                            QString::number(item.size), QString::number(item.style), item.command,
                            item.expression, item.font});
    }
    return encodeGbk(text);
}

void SortKitItems(std::vector<KitItem>& items) {
    // Numeric numbers come first, ascending by value and then by text; the others follow in text
    // order. Example: 10, 02, A, 2 sort to 02, 2, 10, A.
    const auto key = [](const KitItem& item) {
        bool numeric = false;
        const int value = item.number.toInt(&numeric);
        return std::make_tuple(!numeric, numeric ? value : 0, item.number);
    };
    std::stable_sort(items.begin(), items.end(),
                     [&key](const KitItem& a, const KitItem& b) { return key(a) < key(b); });
}
