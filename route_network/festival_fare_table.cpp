/*
 * Keeps the festival fare table's date list, listed date and copied date in step with the server
 * and a borrowed listing dataset. open reads the distinct dates and every row. Each change then
 * sends its statements and either reloads or patches the listing. The listing is filtered on the
 * client to the listed date rather than queried per date. Adding and pasting both go through
 * makeDate, which inserts one row per stop and appends the date. raise and saveRow update the
 * server first and then write the same fares into the listing, so no reload is needed.
 */
#include "route_network/festival_fare_table.h"

#include <algorithm>
#include <optional>

#include "common/sql.h"
#include "route_network/festival_fare_checks.h"
#include "route_network/festival_fare_rows.h"
#include "server_access/app_server.h"
#include "server_access/client_dataset.h"
#include "server_access/schema_names.h"
#include "shell/prompter.h"

namespace {

const QString kDateField = QStringLiteral("调价日期");

QString listingQuery() {
    // The query reads every date at once; list() narrows it with a filter, so switching dates
    // needs no server call.
    return QStringLiteral(
        "select 调价日期,站点编号,站点名称,六类价,五类价,四类价,三类价,二类价,一类价 from 票价表节日 "
        "order by 站点编号");
}

QString datesQuery() {
    return QStringLiteral("select DISTINCT 调价日期 from 票价表节日 order by 调价日期");
}

// Each stop becomes one insert under the new date, whatever date it came from, with the fares
// given from the sixth class to the first to match the column list.
QStringList dateInserts(const QList<FestivalFareRow>& rows, const QString& date) {
    QStringList statements;
    for (const FestivalFareRow& row : rows) {
        const ClassFares& f = row.fares;
        statements << QStringLiteral(
                          "insert into 票价表节日 (调价日期,站点编号,站点名称,六类价,五类价,四类价,三类价,"
                          "二类价,一类价) values(") +
                          sqlText(date) + u',' + sqlText(row.stopCode) + u',' + sqlText(row.stopName) + u',' +
                          sqlMoney(f[FareClass::Sixth]) + u',' + sqlMoney(f[FareClass::Fifth]) + u',' +
                          sqlMoney(f[FareClass::Fourth]) + u',' + sqlMoney(f[FareClass::Third]) + u',' +
                          sqlMoney(f[FareClass::Second]) + u',' + sqlMoney(f[FareClass::First]) + u')';
    }
    return statements;
}

QString whereDateAndStop(const FestivalFareRow& row) {
    return QStringLiteral(" where 调价日期=") + sqlText(row.date) + QStringLiteral(" and 站点编号=") +
           sqlText(row.stopCode);
}

QString classUpdate(const FestivalFareRow& row, FareClass fareClass) {
    return QStringLiteral("update 票价表节日 set ") + FareClassColumn(fareClass) + u'=' +
           sqlMoney(row.fares[fareClass]) + whereDateAndStop(row);
}

QString allClassesUpdate(const FestivalFareRow& row) {
    QStringList assignments;
    for (FareClass fareClass : kFareClasses)
        assignments << FareClassColumn(fareClass) + u'=' + sqlMoney(row.fares[fareClass]);
    return QStringLiteral("update 票价表节日 set ") + assignments.join(u',') + whereDateAndStop(row);
}

// Raises the rows of one class, or of all six without a class, and gives the updates that store them.
QStringList raiseRows(QList<FestivalFareRow>& rows, std::optional<FareClass> fareClass, int percent) {
    QStringList statements;
    for (FestivalFareRow& row : rows) {
        if (fareClass) {
            row.fares[*fareClass] = RaisedFare(row.fares[*fareClass], percent);
            statements << classUpdate(row, *fareClass);
        } else {
            for (FareClass each : kFareClasses)
                row.fares[each] = RaisedFare(row.fares[each], percent);
            statements << allClassesUpdate(row);
        }
    }
    return statements;
}

}  // namespace

FestivalFareTable::FestivalFareTable(AppServer& server, Prompter& prompter, ClientDataSet& listing,
                                     ClientDataSet& fareTable)
    : server_(server), prompter_(prompter), listing_(listing), fareTable_(fareTable) {}

void FestivalFareTable::open() {
    copiedDate_.clear();
    dates_.clear();
    const wire::DataSet dates = server_.open(provider::Query, datesQuery());
    for (const QList<QVariant>& row : dates.rows)
        dates_ << RecordView(dates.fields, row).text(kDateField);
    listing_.setCommandText(listingQuery());
    // With no dates, value(0) is an empty string and the filter keeps only rows whose date text is
    // empty.
    reload(dates_.value(0));
}

void FestivalFareTable::close() {
    // The filter is dropped before closing, so the borrowed listing is given back unfiltered.
    listing_.clearFilter();
    listing_.close();
    listedDate_.clear();
}

void FestivalFareTable::list(const QString& date) {
    listedDate_ = date;
    listing_.setFilter([date](const RecordView& row) { return row.text(kDateField) == date; });
}

void FestivalFareTable::reload(const QString& date) {
    listing_.open(server_);
    list(date);
}

void FestivalFareTable::makeDate(const QString& date, const QList<FestivalFareRow>& rows) {
    // The inserts go in one group before the date is added to dates_, so a thrown ServerError
    // leaves dates_ unchanged.
    server_.executeGroup(dateInserts(rows, date));
    dates_ << date;
    reload(date);
}

bool FestivalFareTable::addDate(const QString& date) {
    if (const std::optional<QString> refusal = NewFestivalDateRefusal(date, dates_)) {
        prompter_.information(*refusal);
        return false;
    }
    // The ordinary fare table is opened on first use and reused while it stays active.
    if (!fareTable_.isActive())
        fareTable_.open(server_);
    const QList<FestivalFareRow> fares = FestivalFareRowsOf(fareTable_.toDataSet());
    if (fares.isEmpty()) {
        prompter_.information(QStringLiteral("票价表中还没有站点票价，无法新增节日票价!"));
        return false;
    }
    makeDate(date, fares);
    return true;
}

void FestivalFareTable::copyListedDate() {
    if (const std::optional<QString> refusal = CopyFestivalDateRefusal(listing_.recordCount(), listedDate_)) {
        prompter_.information(*refusal);
        return;
    }
    copiedDate_ = listedDate_;
}

bool FestivalFareTable::pasteDate(const QString& date) {
    if (const std::optional<QString> refusal = PasteFestivalDateRefusal(copiedDate_, date, dates_)) {
        prompter_.information(*refusal);
        return false;
    }
    // Rows are picked by the copied date from the listing's dataset and then inserted under the
    // new date.
    makeDate(date, FestivalFareRowsOfDate(listing_.toDataSet(), copiedDate_));
    return true;
}

bool FestivalFareTable::deleteDate(const QString& date) {
    const qsizetype index = dates_.indexOf(date);
    // A date that is not in the list returns before the question, so nothing is asked or sent.
    if (index < 0 || !prompter_.question(DeleteFestivalDateQuestion(date)))
        return false;
    server_.execute(QStringLiteral("delete from 票价表节日 where 调价日期=") + sqlText(date));
    dates_.removeAt(index);
    if (copiedDate_ == date)
        copiedDate_.clear();
    // The next date takes the deleted one's place, and deleting the last date lists the new last.
    // For example, deleting index 2 of three dates lists index min(2, 1) = 1. With no dates left,
    // min gives -1 and value() returns an empty string.
    reload(dates_.value(std::min(index, dates_.size() - 1)));
    return true;
}

bool FestivalFareTable::clear() {
    if (!prompter_.question(ClearFestivalFaresQuestion()))
        return false;
    server_.execute(QStringLiteral("delete from 票价表节日"));
    dates_.clear();
    copiedDate_.clear();
    reload(QString());
    return true;
}

void FestivalFareTable::raise(const QString& choice, int percent) {
    if (choice.isEmpty()) {
        prompter_.information(NoFareClassChosenMessage());
        return;
    }
    // A zero percentage returns silently, without asking the question.
    if (percent == 0 || !prompter_.question(RaiseQuestion(choice, percent)))
        return;
    QList<FestivalFareRow> rows;
    // Rows are read by position so their order matches the recNo positions used below to write
    // them back.
    for (int position = 0; position < listing_.recordCount(); ++position)
        rows << FestivalFareRowOf(listing_.rowAt(position));
    const QStringList updates = raiseRows(rows, RaisedFareClass(choice), percent);
    if (updates.isEmpty())
        return;
    // The group is sent before the listing changes, so a refused raise leaves the listing as it
    // was.
    server_.executeGroup(updates);
    const int current = listing_.recNo();
    for (int position = 0; position < rows.size(); ++position) {
        // recNo counts from 1, hence position + 1; the cursor is put back to where it was
        // afterwards.
        listing_.setRecNo(position + 1);
        StoreClassFares(listing_, rows[position].fares);
    }
    listing_.setRecNo(current);
}

void FestivalFareTable::saveRow(const ClassFares& fares) {
    if (listing_.isEmpty())
        return;
    FestivalFareRow row = FestivalFareRowOf(listing_.current());
    // Equal fares send nothing, so closing the editor without changes costs no server call.
    if (row.fares == fares)
        return;
    row.fares = fares;
    // The update is keyed by the date and stop code read from the current row.
    server_.execute(allClassesUpdate(row));
    StoreClassFares(listing_, fares);
}
