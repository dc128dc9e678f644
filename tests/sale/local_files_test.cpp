/*
 * Checks two files the seller's desk keeps on disk. PendingTickets stores recent tickets in a
 * versioned local table, with a cap of kMostKept tickets. That table is emptied when it is opened
 * with false, and replaced by an empty one whenever the stored layout differs. The print-job file
 * holds each ticket's print fields in GBK, one bar-separated line per ticket.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/gbk.h"
#include "sale/pending_tickets.h"
#include "sale/print_job.h"
#include "server_access/client_dataset.h"
#include "shell/system_parameters.h"
#include "tests/support/qt_print.h"

namespace {

// The ticket number ends with the serial's last two digits, zero-padded: serial 46568843 gives
// "0507071101" + "43".
PendingTicket ticket(qint64 serial) {
    return {serial,
            QStringLiteral("0507071101%1").arg(serial % 100, 2, 10, QLatin1Char('0')),
            "1101",
            "广州班",
            "豪华空调大巴 直达车",
            "广州",
            "12.5",
            "05",
            "2008-05-07",
            "06:30",
            "01号卡位",
            "半票",
            "EGG110105",
            "1001",
            2,
            "直达",
            "粤R12301",
            "48.00"};
}

class PendingTicketFile : public ::testing::Test {
  protected:
    QString path() const { return folder.filePath(PendingTickets::fileName(QStringLiteral("1001"))); }
    QTemporaryDir folder;
};

TEST_F(PendingTicketFile, KeepsTheLastSixtyTicketsAcrossOpenings) {
    PendingTickets pending(path());
    // Opening with true creates the file when it is missing.
    pending.open(true);
    EXPECT_TRUE(QFile::exists(path()));
    // Sixty-one distinct tickets, then ticket 30 again. The kept list shows that 30 moves to the
    // end instead of being stored twice, and that only the oldest ticket, 1, falls off, so 60
    // remain.
    for (qint64 serial = 1; serial <= 61; ++serial)
        pending.append(ticket(serial));
    pending.append(ticket(30));  // a ticket the server reported again
    // The tickets reach the file only through save; the reopened object reads back what was saved
    // here.
    ASSERT_TRUE(pending.save());

    PendingTickets reopened(path());
    reopened.open(true);
    const QList<PendingTicket> kept = reopened.tickets();
    ASSERT_EQ(kept.size(), PendingTickets::kMostKept);
    EXPECT_EQ(kept.first(), ticket(2));
    EXPECT_EQ(kept.last(), ticket(30));
    EXPECT_EQ(kept.at(kept.size() - 2), ticket(61));

    PendingTickets settled(path());
    // Opening with false empties the file, and the file stays empty when it is next opened with
    // true.
    settled.open(false);
    EXPECT_TRUE(settled.tickets().isEmpty());
    PendingTickets afterSettlement(path());
    afterSettlement.open(true);
    EXPECT_TRUE(afterSettlement.tickets().isEmpty());
}

// A file of another layout is replaced by an empty one of this layout: an older version of the
// table, a table of other fields, a plain dataset file, bytes that are no file of ours.
TEST_F(PendingTicketFile, AFileOfAnotherLayoutIsReplacedByAnEmptyOne) {
    // Two wrong layouts: the current fields under version 0, and the current version with its last
    // field dropped.
    LocalTableLayout older = PendingTickets::layout();
    older.version = 0;
    LocalTableLayout withoutGuidePrice = PendingTickets::layout();
    withoutGuidePrice.fields.removeLast();
    const wire::DataSet oneTicket{PendingTickets::layout().fields, {ticket(1).cells()}};
    for (const LocalTableLayout& layout : {older, withoutGuidePrice}) {
        // An empty table in the wrong layout is saved first; after open, the file loads under the
        // current layout, which shows it was rewritten.
        ASSERT_TRUE(SaveLocalTable(path(), layout, {layout.fields, {}}));
        PendingTickets pending(path());
        pending.open(true);
        EXPECT_TRUE(pending.tickets().isEmpty());
        EXPECT_TRUE(LoadLocalTable(path(), PendingTickets::layout()));
    }
    // A plain ClientDataSet file holding a ticket with the right fields is still not accepted as
    // the pending table, and yields no tickets.
    ClientDataSet plain;
    plain.assign(oneTicket);
    ASSERT_TRUE(plain.saveToFile(path()));
    PendingTickets fromPlain(path());
    fromPlain.open(true);
    EXPECT_TRUE(fromPlain.tickets().isEmpty());

    QFile garbage(path());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a table");
    garbage.close();
    PendingTickets fromGarbage(path());
    fromGarbage.open(true);
    EXPECT_TRUE(fromGarbage.tickets().isEmpty());
    EXPECT_TRUE(LoadLocalTable(path(), PendingTickets::layout()));
}

TEST(PrintJob, TwentySixFieldsOfATicketInGbkEachFollowedByABar) {
    SystemParameters parameters;
    parameters.departureStationName = QStringLiteral("青禾");
    // The prefix stays empty until printDepartureStation is set; after that, the route field reads
    // "青禾－广州".
    EXPECT_EQ(PrintPrefix(parameters), u"");
    parameters.printDepartureStation = true;
    const PrintJobContext context{PrintPrefix(parameters), parameters.departureStationName,
                                  QDateTime(QDate(2008, 5, 7), QTime(6, 5, 9)), true};
    // From ticket 46568843: the serial prints as "NO.46568843", the fare "12.5" appears both as
    // "12.5元" and as "12.50", and the print time 06:05:09 prints as "05-07 06:05.09".
    const QStringList fields = TicketPrintFields(ticket(46568843), context);
    EXPECT_EQ(fields, (QStringList{"050707110143",
                                   "青禾－广州   半票",
                                   "1101 广州班",
                                   "05",
                                   "12.5元",
                                   "2008-05-07 06:30前",
                                   "豪华空调大巴 直达车",
                                   "01号卡位",
                                   "EGG110105",
                                   "1001",
                                   "青禾",
                                   "广州",
                                   "半票",
                                   "1101",
                                   "广州班",
                                   "12.50",
                                   "NO.46568843",
                                   "05-07 06:05.09",
                                   "2008年05月07日",
                                   "06时30分前",
                                   "2",
                                   "直达",
                                   "2008-05-07",
                                   "06:30前",
                                   "粤R12301",
                                   "48.00"}));

    QTemporaryDir folder;
    const QString path = folder.filePath(kPrintJobFileName);
    // Two jobs of the same fields must give two identical lines.
    ASSERT_TRUE(WritePrintJob(path, {fields, fields}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each line is the GBK-encoded fields joined by bars, with one more bar and CR LF at the end.
    const QByteArray line = encodeGbk(fields.join(u'|')) + "|\r\n";
    EXPECT_EQ(bytes, line + line);
    EXPECT_TRUE(bytes.contains("\xb9\xe3\xd6\xdd"));  // 广州 in GBK
}

}  // namespace
