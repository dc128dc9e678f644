#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "common/money.h"
#include "gate/boarding_check.h"
#include "gate/sheet_row.h"
#include "protocol/dataset.h"

class AppServer;
class Clock;
class Prompter;
struct Session;
struct SystemParameters;

// The trip and bus a sheet is written for, and the number it carries once confirmed.
struct SheetHeader {
    QString number;    // 日结单号: yyyymmdd and a four-digit sequence; empty until confirmed
    QString sequence;  // 序号
    QString trip;
    QString kind;   // 类型
    QString route;  // 行车方向
    QString bus;
    int seats = 0;
    QString organisation;  // 车属单位
    QString plate;
    QString departure;  // hh:nn
    QString issuedAt;   // 出单时间 hh:nn.ss
};

struct SheetTotals {
    int sold = 0;
    Money soldAmount;
    int passengers = 0;
    Money settled;  // after the deduction
    Money deduction;
    int personKilometres = 0;
    int terminalPassengers = 0;  // boarded for the last stop of the route
};

// What the person may do with the sheet now.
struct SheetActions {
    bool confirm = false;
    bool change = false;  // prices, bus, a new stop
    bool deleteStop = false;
    bool print = false;
};

// The bus fields the bus dialog edits.
struct SheetBus {
    QString bus;
    QString kind;
    int seats = 0;
    QString organisation;
    QString departure;
};

// The settlement sheet of a departing trip: per destination the passengers who boarded and what
// the bus side is paid for them, less the station's deduction. Confirming numbers the sheet,
// stores it and closes the trip: a trip sold by seat departs with all its tickets; a trip sold
// without seats departs with the checked ones and is freed for its next bus. A confirmed sheet can
// be reopened, changed and stored again under its number.
class SettlementSheet {
  public:
    static inline const QString kNumberingLock = QStringLiteral("TDDaDan");
    static constexpr int kPercentLimit = 100;
    static constexpr int kDefaultSeats = 13;

    enum class Loaded { NotChecking, Sheet, EmptyBus, Nothing };

    SettlementSheet(AppServer& server, const Clock& clock, Prompter& prompter, const Session& session,
                    const SystemParameters& parameters);

    // The sheet number of the sequence on a day: yyyymmdd followed by four digits.
    static QString SheetNumber(QDate day, int sequence);

    // The trips being checked at every gate of the station.
    void loadCheckingTrips();
    const QList<GateTrip>& checkingTrips() const { return trips_.trips(); }

    // Computes the sheet of a trip being checked: a row per destination, or the single row "空车"
    // when nobody has boarded. Refusals are told to the person.
    Loaded load(const QString& trip);

    // The deduction: yuan per ticket, or with `percent` a percentage of the settled amount (at
    // most kPercentLimit). Prices and totals follow.
    void setDeduction(Money value, bool percent);
    Money deductionValue() const { return deduction_; }
    bool percentDeduction() const { return percent_; }

    const QList<SheetRow>& rows() const { return rows_; }
    const SheetHeader& header() const { return header_; }
    const SheetTotals& totals() const { return totals_; }
    const SheetActions& actions() const { return actions_; }
    bool reopened() const { return resettle_; }

    // The texts of the printed sheet.
    QString title() const;
    QString departureLine() const;
    QString tripLine() const;
    QString statusLine() const;

    // Full and half prices from the prices before deduction, then the totals.
    void recomputePrices();
    // Sorts the rows by distance, recomputes each and sums the totals.
    void recomputeTotals();

    // Each asks for its right and tells the person when it is missing.
    bool mayChangePrices();
    bool mayChange();
    bool mayPrint();

    // The price dialog's row, edited: its counts and prices.
    void updateRow(int index, const SheetRow& edited);
    // The bus dialog's fields, and the bus it gave: the plate is read again and the inspection
    // tested again.
    SheetBus busFields() const;
    void changeBus(const SheetBus& bus);
    // The stops of the fare table (站点编号, 站点名称) for the new-stop lookup.
    wire::DataSet fareStops();
    // A passenger for a stop, by its code, at the trip's fare class; the row of the stop (new or
    // already on the sheet), -1 when the stop has no fares.
    int addStop(const QString& stopCode);
    // Asks, then takes the row off the sheet; true when it did.
    bool deleteStop(int index);

    // Asks, then stores the sheet (a new number, or the reopened sheet's again). True when stored.
    bool confirm();

    // The sheets stored today, for the reopen chooser.
    wire::DataSet storedSheets();
    // Loads a stored sheet so that it can be changed, stored again and printed again.
    void reopen(const QString& number);

  private:
    QString today() const;
    QString now(int layout) const;
    void clear();
    void loadRows(const QString& trip);
    void loadHeader(const QString& trip);
    void readPlate();
    QString terminalStopText(const QString& trip);
    int distanceOf(const QString& stop);
    // Refuses confirming and printing when the station needs an inspection the bus has not passed.
    void testInspection();
    QString confirmQuestion() const;
    bool issue();
    bool rewrite();
    int nextSequence(const QString& day);
    QStringList rowInserts(const QString& number) const;
    QStringList closeTripStatements() const;
    Money perTicketDeduction() const;

    AppServer& server_;
    const Clock& clock_;
    Prompter& prompter_;
    const Session& session_;
    const SystemParameters& parameters_;
    BoardingCheck trips_;
    QList<SheetRow> rows_;
    SheetHeader header_;
    SheetTotals totals_;
    SheetActions actions_;
    Money deduction_;
    bool percent_ = false;
    bool resettle_ = false;
    QString terminalStops_;  // the route's stop list, for the terminal passengers
};
