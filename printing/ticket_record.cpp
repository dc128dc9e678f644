/*
 * Describes the pipe-separated ticket line of a print job: the labels of its 26 fields, a sample
 * line for the design window, the splitting of a line into fields, and a text that lists each
 * field with its value.
 */
#include "printing/ticket_record.h"

const std::array<QString, kTicketRecordFields> kTicketFieldLabels{
    QStringLiteral("票 号"),      QStringLiteral("到站1"),          QStringLiteral("班次1"),
    QStringLiteral("座号"),       QStringLiteral("票价1"),          QStringLiteral("乘车日期时间"),
    QStringLiteral("车型"),       QStringLiteral("上车点"),         QStringLiteral("条码字串"),
    QStringLiteral("售票员代号"), QStringLiteral("始发站"),         QStringLiteral("到站2"),
    QStringLiteral("全半票"),     QStringLiteral("班次"),           QStringLiteral("班次名"),
    QStringLiteral("票价2"),      QStringLiteral("发票号(流水号)"), QStringLiteral("出票时间"),
    QStringLiteral("乘车日期1"),  QStringLiteral("乘车时间1"),      QStringLiteral("保险费"),
    QStringLiteral("班次性质"),   QStringLiteral("乘车日期2"),      QStringLiteral("乘车时间2"),
    QStringLiteral("客车牌号"),   QStringLiteral("指导价"),
};

QString SampleTicketLine() {
    return QStringLiteral(
        "012021800301|深圳   全票|8003 深圳班|01|75元|2008-01-21 12:30|豪华大巴|2号检票口|ATU800301|0000|"
        "青禾|深圳|全票|8003|深圳班|75.00|NO.46568843|01-20 12:50.23|2008年01月21日|12时30分|0|直达|");
}

QStringList TicketRecordFields(QStringView line) {
    // A line ending in "|" splits into one extra empty field, which is then dropped: "a|b|" and
    // "a|b" both give "a", "b". An empty line gives one empty field, which is kept because the
    // list has only one entry.
    QStringList fields = line.toString().split(u'|');
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

QString TicketFieldListText(const QStringList& fields) {
    QString text = QStringLiteral("各列表示内容:");
    for (int n = 0; n < kTicketRecordFields; ++n) {
        // fields.value(n) is an empty string for any field the line lacks, so a short record such
        // as the 22-field sample still lists all 26 labels.
        text += QStringLiteral("\n%1:F(%2)=%3").arg(kTicketFieldLabels[n]).arg(n).arg(fields.value(n));
    }
    return text;
}
