/*
 * Checks the trip settlement sheet reports. It tests the totals line built from a sheet count and
 * eight sums, and the three lists read from the work table 车次月结单 or the history 车次月结单_往日.
 * SettlementSheetListsTest inserts sheets and their per-stop lines with raw SQL and opens each
 * ReportDefinition in a ReportView picked for a year and month. It flattens each row into a
 * "日结单号|售出|上车|人数差|差额" string. The last test gives ReportView a callback that captures the
 * statement and hidden-column count the Edit action produces, then runs that statement itself.
 */
#include <gtest/gtest.h>

#include "common/sql.h"
#include "reports/report_totals.h"
#include "reports/report_view.h"
#include "reports/trip_settlement_reports.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/station_datasets.h"
#include "tests/sale/sale_station.h"

namespace {

Money yuan(const char* text) {
    return Money::parse(QString::fromUtf8(text)).value();
}

// Those who left the bus on the way are the boarded less those to the terminus; a sum of 人公里
// with a fraction is rounded, the counts are cut.
TEST(TripSettlementTotalsLine, WritesTheSheetsSumsWithTheStopsOnTheWay) {
    struct Case {
        QList<Money> sums;  // 售出, 金额, 上车, 终点站, 应结金额, 人公里, 差额, 人数差
        QString line;
    };
    // Case one: 中途 is 47 boarded less 30 to the terminus, giving 17. Case two: 3.9 tickets are cut
    // to 3, 人公里 12.5 is rounded to 13, and the difference -0.005 is shown as -0.01. The sheet
    // count 3 does not appear in either line.
    const Case cases[] = {
        {{Money::fromYuan(45), yuan("1012.5"), Money::fromYuan(47), Money::fromYuan(30), yuan("960.3"),
          Money::fromYuan(5230), yuan("52.2"), Money::fromYuan(-2)},
         QStringLiteral("共售票:45张  总票款:1012.50元   实际上车:47人（中途:17人，终点:30人） "
                        "应结票款:960.30元   人数差:-2人 结算差额:52.20元   人公里:5230")},
        {{yuan("3.9"), Money(), Money(), Money(), Money(), yuan("12.5"), yuan("-0.005"), Money()},
         QStringLiteral("共售票:3张  总票款:0.00元   实际上车:0人（中途:0人，终点:0人） "
                        "应结票款:0.00元   人数差:0人 结算差额:-0.01元   人公里:13")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TripSettlementTotalsLine({3, c.sums}), c.line);
    // RoundedWhole rounds halves away from zero: -12.5 gives -13, while 12.49 gives 12.
    EXPECT_EQ(RoundedWhole(yuan("-12.5")), -13);
    EXPECT_EQ(RoundedWhole(yuan("12.49")), 12);
}

const QString kEmptyTotals = QStringLiteral(
    "共售票:0张  总票款:0.00元   实际上车:0人（中途:0人，终点:0人） 应结票款:0.00元   人数差:0人 "
    "结算差额:0.00元   人公里:0");

class SettlementSheetListsTest : public SaleStation {
  protected:
    // A sheet as the gate writes it and the daily summary moves it: 售出 and 上车 by the stops, the
    // bus owner's amount 应结金额.
    void addSheet(const QString& table, const QString& number, int sold, const char* amount, int boarded,
                  const char* owed, int toTerminus, int passengerKm) {
        // 结算日期 is cut from the number as yyyy-MM-dd, so every number must start with yyyyMMdd. 人公里
        // and 终点站 fill the last two placeholders through the second arg chain.
        run(QStringLiteral("insert into ") + table +
            QStringLiteral(
                " (日结单号,行车方向,发车时间,售出票数,金额,上车人数,应结金额,结算人,结算日期,客车编号,序号,"
                "车属单位,座位数,类型,车次,每票扣,人公里,终点站,出单时间,扣款方式) values(") +
            sqlText(number) +
            QStringLiteral(",'广州','07:30',%1,%2,%3,%4,'2001',")
                .arg(sold)
                .arg(QString::fromUtf8(amount))
                .arg(boarded)
                .arg(QString::fromUtf8(owed)) +
            sqlText(number.left(4) + u'-' + number.mid(4, 2) + u'-' + number.mid(6, 2)) +
            QStringLiteral(",'B01','0001','青禾客运',45,'快','1101',2,%1,%2,'07:31','0')")
                .arg(passengerKm)
                .arg(toTerminus));
    }
    // A line of the sheet by stop.
    void addLine(const QString& table, const QString& number, const QString& stop, int boarded) {
        // 售出票数, 上车人数 and 全票 all take the boarded count, while 金额 and 应结金额 are 0. The full and half
        // fares are fixed at 25 and 12.5.
        run(QStringLiteral("insert into ") + table +
            QStringLiteral(" (日结单号,行车方向,到站,售出票数,金额,上车人数,应结金额,全票,全票价,半票,"
                           "半票价,结算人,客车编号,公里) values(") +
            sqlText(number) + QStringLiteral(",'广州',") + sqlText(stop) +
            QStringLiteral(",%1,0,%1,0,%1,25,0,12.5,'2001','B01',100)").arg(boarded));
    }

    // The report's rows as "日结单号|售出|上车|人数差|差额", and its totals line.
    QStringList read(ReportDefinition definition, const QString& year, const QString& month,
                     QString* totals) {
        // Same dataset sharing as in the ticket lists; today() fills the day, which the month
        // lists do not use.
        ReportView report(std::move(definition), admin->server, rows_, true, clock);
        report.pick({today(), year, month});
        report.open();
        QStringList shown;
        for (int row = 0; row < rows_.recordCount(); ++row) {
            const RecordView cells = rows_.rowAt(row);
            // 人数差 is read as sold less boarded and 差额 as 金额 less 应结金额, as the cases below show (20
            // sold, 22 boarded gives -2).
            shown.append(QStringList{cells.text(QStringLiteral("日结单号")),
                                     QString::number(cells.integer(QStringLiteral("售出"))),
                                     QString::number(cells.integer(QStringLiteral("上车"))),
                                     QString::number(cells.integer(QStringLiteral("人数差"))),
                                     cells.money(QStringLiteral("差额")).toCentText()}
                             .join(u'|'));
        }
        *totals = report.information();
        return shown;
    }

    StationDatasets datasets_;
    ClientDataSet& rows_ = datasets_.query;
};

// Today's sheets are those of the work table, whatever their day; the history's are listed by the
// month in their number, and the overboarded list keeps those with more boarded than sold.
TEST_F(SettlementSheetListsTest, EachListShowsItsSheetsAndTotalsFromThem) {
    const QString work = QStringLiteral("车次月结单");
    const QString history = QStringLiteral("车次月结单_往日");
    // The two work sheets are both from the fifteenth; 0001 lists before 0002 below, so rows are
    // shown ordered by number, not by insertion.
    addSheet(work, QStringLiteral("202611150002"), 40, "1000", 38, "950.5", 30, 4000);
    addSheet(work, QStringLiteral("202611150001"), 20, "500", 22, "470", 12, 2100);
    addSheet(history, QStringLiteral("202611030001"), 10, "250", 12, "240", 8, 1000);
    addSheet(history, QStringLiteral("202611040001"), 30, "750", 27, "700.25", 20, 3000);
    // October 31 and the previous November lie outside 2026-11 by month and by year, so neither
    // month list shows them.
    addSheet(history, QStringLiteral("202610310001"), 5, "125", 9, "120", 9, 500);
    addSheet(history, QStringLiteral("202511030001"), 7, "175", 9, "170", 9, 700);

    struct Case {
        const char* report;
        ReportDefinition definition;
        QString title;
        QStringList rows;
        QString totals;
    };
    // Today: 20+40 sold, 500+1000 amount, 22+38 boarded with 12+30 to the terminus, giving 中途 18.
    // 差额 is 30+49.5 = 79.50. Month: 12+27 = 39 boarded, 中途 39-28 = 11, 人数差 -2+3 = 1. Overboarded
    // keeps only 0030001, with 12 boarded against 10 sold.
    const Case cases[] = {
        {"today",
         TodayTripSheetsReport(),
         QStringLiteral("今日车次结算单"),
         {QStringLiteral("202611150001|20|22|-2|30.00"), QStringLiteral("202611150002|40|38|2|49.50")},
         QStringLiteral("共售票:60张  总票款:1500.00元   实际上车:60人（中途:18人，终点:42人） "
                        "应结票款:1420.50元   人数差:0人 结算差额:79.50元   人公里:6100")},
        {"month",
         PastTripSheetsReport(),
         QStringLiteral("车次日结算单(2026-11)"),
         {QStringLiteral("202611030001|10|12|-2|10.00"), QStringLiteral("202611040001|30|27|3|49.75")},
         QStringLiteral("共售票:40张  总票款:1000.00元   实际上车:39人（中途:11人，终点:28人） "
                        "应结票款:940.25元   人数差:1人 结算差额:59.75元   人公里:4000")},
        {"overboarded",
         OverboardedTripSheetsReport(),
         QStringLiteral("上车数大于售票数的结算单(2026-11)"),
         {QStringLiteral("202611030001|10|12|-2|10.00")},
         QStringLiteral("共售票:10张  总票款:250.00元   实际上车:12人（中途:4人，终点:8人） "
                        "应结票款:240.00元   人数差:-2人 结算差额:10.00元   人公里:1000")},
    };
    for (const Case& c : cases) {
        QString totals;
        EXPECT_EQ(read(c.definition, QStringLiteral("2026"), QStringLiteral("11"), &totals), c.rows)
            << c.report;
        EXPECT_EQ(totals, c.totals) << c.report;
        // The title comes from the definition and the pick alone, without opening the report.
        EXPECT_EQ(c.definition.title({today(), QStringLiteral("2026"), QStringLiteral("11")}), c.title);
    }

    for (ReportDefinition (*define)() : {PastTripSheetsReport, OverboardedTripSheetsReport}) {
        QString totals;
        EXPECT_TRUE(read(define(), QStringLiteral("2026"), QStringLiteral("09"), &totals).isEmpty());
        EXPECT_EQ(totals, kEmptyTotals);
    }
    QString totals;
    // With the work table emptied, today's list is read with an empty year and month and shows
    // nothing.
    run(QStringLiteral("delete from 车次月结单"));
    EXPECT_TRUE(read(TodayTripSheetsReport(), QString(), QString(), &totals).isEmpty());
    EXPECT_EQ(totals, kEmptyTotals);
}

// "详细情况" lists the lines of the current row's sheet, from the work table for today's sheets and
// from the history for the month's; the sheet number and direction are hidden.
TEST_F(SettlementSheetListsTest, TheEditButtonListsTheCurrentSheetsLines) {
    addSheet(QStringLiteral("车次月结单"), QStringLiteral("202611150001"), 3, "75", 3, "70", 2, 300);
    addSheet(QStringLiteral("车次月结单"), QStringLiteral("202611150002"), 2, "50", 2, "48", 2, 200);
    addLine(QStringLiteral("车次日结单"), QStringLiteral("202611150001"), QStringLiteral("广州"), 2);
    addLine(QStringLiteral("车次日结单"), QStringLiteral("202611150001"), QStringLiteral("佛山"), 1);
    addLine(QStringLiteral("车次日结单"), QStringLiteral("202611150002"), QStringLiteral("广州"), 2);
    addSheet(QStringLiteral("车次月结单_往日"), QStringLiteral("202611030001"), 4, "100", 4, "96", 4, 400);
    addLine(QStringLiteral("车次日结单_往日"), QStringLiteral("202611030001"), QStringLiteral("广州"), 4);
    // A work-table line carrying the history sheet's number. The month's detail below lists only
    // 广州|4, so that detail reads the history's lines alone.
    addLine(QStringLiteral("车次日结单"), QStringLiteral("202611030001"), QStringLiteral("深圳"), 9);

    struct Case {
        const char* report;
        ReportDefinition definition;
        int row;
        QStringList lines;
    };
    const Case cases[] = {
        {"today", TodayTripSheetsReport(), 2, {QStringLiteral("202611150002|广州|2")}},
        {"month", PastTripSheetsReport(), 1, {QStringLiteral("202611030001|广州|4")}},
        {"overboarded", OverboardedTripSheetsReport(), 1, {}},
    };
    for (const Case& c : cases) {
        QStringList statements;
        int hidden = -1;
        ReportView report(c.definition, admin->server, rows_, false, clock,
                          [&](const QString& statement, int hiddenColumns) {
                              statements.append(statement);
                              hidden = hiddenColumns;
                          });
        report.pick({today(), QStringLiteral("2026"), QStringLiteral("11")});
        report.open();
        EXPECT_EQ(report.hint(ToolAction::Edit), u"详细情况") << c.report;
        // Run once on the opened report before a row is chosen. With an empty list it still
        // returns true and emits nothing.
        EXPECT_TRUE(report.run(ToolAction::Edit)) << c.report;
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(statements.isEmpty()) << c.report;
            continue;
        }
        ASSERT_TRUE(rows_.setRecNo(c.row)) << c.report;
        // Cleared so only the statement of the chosen row's run is checked.
        statements.clear();
        report.run(ToolAction::Edit);
        ASSERT_EQ(statements.size(), 1) << c.report;
        // Two columns are hidden: the sheet number and the direction. The first field is 日结单号, as
        // the check further down confirms.
        EXPECT_EQ(hidden, 2);
        // The statement runs on a dataset of its own, so rows_ keeps the report's rows.
        ClientDataSet lines(provider::Query0);
        lines.setCommandText(statements.at(0));
        lines.open(admin->server);
        QStringList shown;
        for (int row = 0; row < lines.recordCount(); ++row) {
            const RecordView cells = lines.rowAt(row);
            shown.append(cells.text(QStringLiteral("日结单号")) + u'|' + cells.text(QStringLiteral("到站")) +
                         u'|' + QString::number(cells.integer(QStringLiteral("上车人数"))));
        }
        EXPECT_EQ(shown, c.lines) << c.report;
        EXPECT_EQ(lines.fields().value(0).name, u"日结单号") << c.report;
    }
}

}  // namespace
