/*
 * Ties together the sale desk's state: the seller's shift, the trip list, the chosen trip with its
 * seat map and fares, and the pending tickets. Selling is handed to transaction_ and refunds to
 * refund_, both given the desk's members at construction. open resets everything for a session. A
 * sale needs listTrips and then setUpTrip, since sellable_ is set only by a successful setUpTrip
 * and cleared by each new listing or trip change.
 */
#include "sale/sale_desk.h"

#include "common/clock.h"
#include "sale/print_job.h"
#include "shell/program_folder.h"
#include "shell/prompter.h"
#include "shell/session.h"
#include "shell/system_parameters.h"

namespace {

const QString kNoShift = QStringLiteral("只有进行了售票登记，才可以售票！");
const QString kTooLittleReceived = QStringLiteral("收到的购票款不能小于“总计票款”！");
const QString kNoSaleRight = QStringLiteral("对不起，你无售票权限，或没有进行售票登记！");

// A result carrying only a message, with nothing written.
SaleResult refused(const QString& message) {
    SaleResult result;
    result.message = message;
    return result;
}

FareRules fareRulesOf(const SystemParameters& parameters) {
    return {parameters.halfFarePercent, parameters.fareDecimals, parameters.fareFloatPercent};
}

}  // namespace

SaleDesk::SaleDesk(AppServer& server, Session& session, const SystemParameters& parameters,
                   const Clock& clock, Prompter& prompter, const QString& programFolder,
                   const QString& shiftNumber)
    : server_(server),
      session_(session),
      parameters_(parameters),
      clock_(clock),
      prompter_(prompter),
      shiftNumber_(shiftNumber),
      printJobPath_(LocalFilePath(programFolder, kPrintJobFileName)),
      tripList_(LocalFilePath(programFolder, kTripListFileName)),
      pending_(LocalFilePath(programFolder, PendingTickets::fileName(session.user.code))),
      transaction_(server, session, parameters, clock, shift_, seatMap_, pending_, printJobPath_),
      refund_(server, session, parameters, clock, prompter, shiftNumber, pending_) {}

DeskOpening SaleDesk::open() {
    // Clearing lockGranted lets setUpTrip run again in a new session.
    session_.relay.lockGranted = false;
    shift_ = ReadSellerShift(server_, session_.user.code, shiftNumber_);
    // Pending tickets are kept only when the shift just read from the server still has unsettled
    // tickets.
    pending_.open(shift_.unsettledTickets > 0);
    tripList_.clear();
    const QDate today = clock_.now().date();
    // Today is passed both as the chosen date and as the current date.
    travelDate_ = ChooseTravelDate(today, today, parameters_.daysAheadOnSale);
    // The seat map holds no seats until a trip is set up.
    seatMap_.reset(0, 1);
    trip_.reset();
    fares_.reset();
    sellable_ = false;
    // Insurance shows when the fee is non-zero; the float percent reads as, for example, "5%".
    return {SaleDeskCaption(shiftNumber_), parameters_.insuranceFee != Money(),
            QString::number(parameters_.fareFloatPercent) + u'%'};
}

void SaleDesk::close() {
    pending_.save();
}

TravelDate SaleDesk::chooseTravelDate(QDate chosen) {
    travelDate_ = ChooseTravelDate(chosen, clock_.now().date(), parameters_.daysAheadOnSale);
    return travelDate_;
}

TripListing SaleDesk::listTrips(const QString& stopCode, const QString& stopName, TripFilter filter) {
    // Re-checks the held travel date against the clock's current date before loading the list.
    chooseTravelDate(travelDate_.date);
    stopCode_ = stopCode;
    stopName_ = stopName;
    trip_.reset();
    fares_.reset();
    sellable_ = false;
    const int count = tripList_.load(
        server_, {travelDate_.date, stopName, filter, clock_.now(), parameters_.saleStopMinutes});
    // The message is filled only when no trip was found.
    return {count, count == 0 ? NoTripsMessage(travelDate_.date, stopName) : QString()};
}

TripSetUp SaleDesk::setUpTrip() {
    TripSetUp setUp;
    // While a relay lock is granted, a sale is still running and the trip cannot be switched.
    if (session_.relay.lockGranted) {
        setUp.message = kSaleStillRunning;
        return setUp;
    }
    if (!tripList_.rows().isActive())
        return setUp;
    const std::optional<TripListEntry> listed = tripList_.current();
    // No current row sends focus back to the date.
    if (!listed) {
        setUp.focus = TripSetUp::Focus::Date;
        return setUp;
    }
    trip_ = SaleTrip::of(*listed, travelDate_.date, stopCode_, stopName_);
    fares_.reset();
    sellable_ = false;
    seatMap_.reset(trip_->seatCount(), trip_->firstSeat());
    try {
        seatMap_.load(server_, trip_->travelDate, trip_->trip());
        // The day state is checked only for today. A non-empty state stops setup before fares
        // load, so the trip stays unsellable.
        if (travelDate_.isToday) {
            const QString dayState = ReadTripDayState(server_, trip_->trip());
            if (!dayState.isEmpty()) {
                setUp.focus = TripSetUp::Focus::Trip;
                setUp.message = QStringLiteral("本车次今日") + dayState;
                return setUp;
            }
        }
        fares_ = LoadTripFares(server_, *trip_, fareRulesOf(parameters_));
    } catch (const ServerError& error) {
        setUp.focus = TripSetUp::Focus::Date;
        setUp.failure = error;
        return setUp;
    }
    // A trip with no seats left is set up for viewing but is not sellable.
    sellable_ = listed->seatsLeft != 0;
    setUp.sellable = sellable_;
    setUp.focus = TripSetUp::Focus::FullCount;
    return setUp;
}

void SaleDesk::reloadSeatMap() {
    if (trip_)
        seatMap_.load(server_, trip_->travelDate, trip_->trip());
}

TicketCounts SaleDesk::limitCounts(TicketCounts counts) const {
    // Without a trip, counts are limited against zero seats.
    return LimitTicketCounts(counts, trip_ ? trip_->seatCount() : 0);
}

Money SaleDesk::subtotal(TicketCounts counts) const {
    // Without fares, the subtotal is a default Money.
    return fares_ ? Subtotal(counts, {fares_->full, fares_->half}) : Money();
}

std::optional<QString> SaleDesk::saleRefusal() const {
    // Checked in order: shift, then the right to add, then a sellable trip.
    if (shiftNumber_.isEmpty())
        return kNoShift;
    if (!session_.module.rights.canAdd)
        return kNoSaleRight;
    if (!sellable_)
        return kChooseTripFirst;
    return std::nullopt;
}

SaleResult SaleDesk::sellByCount(const SaleRequest& request) {
    if (const auto refusal = saleRefusal())
        return refused(*refusal);
    // A default received amount means nothing was entered and skips the check. Otherwise the
    // amount must cover the subtotal.
    if (request.received != Money() && request.received < subtotal(request.counts))
        return refused(kTooLittleReceived);
    SaleRequest byCount = request;
    // Seat 0 sells by count.
    byCount.seat = 0;
    byCount.hold = false;
    return sell(byCount);
}

SaleResult SaleDesk::sellSeat(int seat, const SaleRequest& request) {
    if (const auto refusal = saleRefusal())
        return refused(*refusal);
    const SeatLabel& label = seatMap_.label(seat);
    // trip_ is set whenever sellable_ is true, which saleRefusal has just checked.
    if (seatMap_.state(seat) != SeatState::Free)
        return refused(QStringLiteral("“") + label.caption + QStringLiteral("”票已被售出！"));
    if (seat > trip_->seatCount())
        return refused(QStringLiteral("此车没有'") + label.caption + QStringLiteral("'出售！"));
    if (!prompter_.question(QStringLiteral("你要指定购买“") + label.caption + QStringLiteral("”的票吗?")))
        return SaleResult{};
    SaleRequest chosen = request;
    chosen.seat = seat;
    chosen.hold = false;
    SaleResult result = sell(chosen);
    // When nothing was written and no message came back, the seat is reported as sold.
    if (!result.anyWritten() && result.message.isEmpty())
        result.message = QStringLiteral("本座位票已被售出，请选择其他座位！");
    return result;
}

SaleResult SaleDesk::sell(const SaleRequest& request) {
    // Checked again here because sell is also reached apart from saleRefusal's check.
    if (!trip_ || !fares_)
        return refused(kChooseTripFirst);
    SaleResult result = transaction_.sell(*trip_, *fares_, request);
    // Only results from transaction_ add to the running total; refusals return before this.
    runningTotal_ += result.amount;
    return result;
}
