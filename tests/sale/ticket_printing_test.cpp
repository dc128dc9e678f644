/*
 * Drives PrintSaleTickets end to end against a fake printer system. The fixture builds one
 * PrintEngine whose flush timer runs on a fake clock, and two PrintKits, one for tickets and one
 * for insurance, which share that engine and a temporary folder. Each test writes a print job file
 * of sample ticket lines and calls PrintSaleTickets. It then advances the clock by the idle flush
 * interval so buffered output reaches the fake printer and can be counted. Engine failures go into
 * a list instead of being shown, and the first test expects that list to stay empty.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "printing/ticket_record.h"
#include "sale/print_job.h"
#include "sale/ticket_printing.h"
#include "tests/printing/fake_print_services.h"

namespace {

// A workstation with one installed ticket printer that keeps its raw jobs, and both kits with the
// layouts the program ships.
class SalePrintingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        printers.installed = {QStringLiteral("售票打印机")};
        PrintEngineServices services;
        services.printers = &printers;
        // The timer is tied to the fake clock, so buffered jobs are counted only after jobsSent
        // advances that clock.
        services.flushTimer = std::make_unique<FakeIdleTimer>(clock, RawOutput::kFlushIdleMillis);
        engine = std::make_unique<PrintEngine>([this](const QString& text) { failures << text; },
                                               std::move(services));
        ticketKit = std::make_unique<PrintKit>(KitKind::Ticket, *engine, folder.path());
        insuranceKit = std::make_unique<PrintKit>(KitKind::Insurance, *engine, folder.path());
    }

    void writeJob(int tickets) {
        // Every ticket is the same sample line split into its fields; a count of zero writes a job
        // with no tickets.
        const QList<QStringList> lines(tickets, TicketRecordFields(SampleTicketLine()));
        ASSERT_TRUE(WritePrintJob(ticketKit->defaultDataPath(), lines));
    }

    // The jobs that reached the printer once the engine's buffer has been sent.
    size_t jobsSent() {
        clock.advance(RawOutput::kFlushIdleMillis);
        return printers.jobs.size();
    }

    QTemporaryDir folder;
    FakeClock clock;
    FakePrinterSystem printers;
    QStringList failures;
    std::unique_ptr<PrintEngine> engine;
    std::unique_ptr<PrintKit> ticketKit;
    std::unique_ptr<PrintKit> insuranceKit;
};

TEST_F(SalePrintingTest, EachTicketAndEachSlipIsOnePageOnThePrinter) {
    struct Case {
        bool insuranceSlips;
        QString line;
        size_t jobs;
    };
    for (const Case& c : {Case{false, QStringLiteral("车票已送打印机：3张"), 3},
                          Case{true, QStringLiteral("车票已送打印机：3张，保险单3张"), 6}}) {
        // The fake printer keeps jobs across the loop, so each case clears them before counting
        // its own.
        printers.jobs.clear();
        writeJob(3);
        EXPECT_EQ(PrintSaleTickets(*ticketKit, *insuranceKit, c.insuranceSlips), c.line);
        // With slips, three tickets give six pages: one per ticket plus one per insurance slip.
        EXPECT_EQ(jobsSent(), c.jobs);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

TEST_F(SalePrintingTest, AHoldPrintsNothingAndABrokenLayoutSaysWhyWithoutStoppingTheSale) {
    writeJob(0);
    EXPECT_EQ(PrintSaleTickets(*ticketKit, *insuranceKit, true), QString());
    EXPECT_EQ(jobsSent(), 0u);

    QFile layout(ticketKit->layoutPath());
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    // Overwrites the ticket layout with a malformed line. forgetLayout drops the kit's loaded
    // copy, so the next print reads this file.
    layout.write("100|100|100|0|1200|300|x|0||宋体|0|\r\n");
    layout.close();
    ticketKit->forgetLayout();
    writeJob(2);
    const QString line = PrintSaleTickets(*ticketKit, *insuranceKit, true);
    // The sale gets back a line starting with the failure notice, not an exception, and nothing
    // reaches the printer.
    EXPECT_TRUE(line.startsWith(u"车票没有打印：")) << line.toStdString();
    EXPECT_EQ(jobsSent(), 0u);
}

}  // namespace
