// The ticket kit printing a sale's batch (1, 5 and 60 tickets) on its shipped layout to 24-pin
// ESC/P bytes, against the time the counter printer needs to print that stream at its rated speed.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/printing/thread_cpu_time.h"
#include "common/gbk.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "printing/printer_system.h"
#include "printing/ticket_record.h"

namespace {

// The counter printer's rating, as for the single-ticket benchmark: letter quality 100 characters
// per second at 10 characters per inch, i.e. the head crosses 10 inches of 180-dpi bit image per
// second, and a band's line feed (24/180 inch) takes 50 ms.
constexpr double kHeadInchesPerSecond = 100.0 / 10.0;
constexpr double kFeedSecondsPerDot = 0.05 / 24;
constexpr double kDotsPerInch = 180;

// Seconds the printer spends on the stream: each bit-image band's width at head speed, each feed
// at feed speed.
double printerSeconds(const QByteArray& stream) {
    double seconds = 0;
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(stream.at(i)); };
    for (qsizetype i = 0; i + 2 < stream.size();) {
        if (at(i) != 27) {
            ++i;
        } else if (stream.at(i + 1) == '*') {
            const int columns = at(i + 3) + 256 * at(i + 4);
            seconds += columns / kDotsPerInch / kHeadInchesPerSecond;
            i += 5 + 3 * columns;
        } else if (stream.at(i + 1) == 'J' || stream.at(i + 1) == 'j') {
            seconds += at(i + 2) * kFeedSecondsPerDot;
            i += 3;
        } else {
            i += 3;
        }
    }
    return seconds;
}

class NoPrinters final : public PrinterSystem {
  public:
    QStringList printers() const override { return {}; }
    QString defaultPrinter() const override { return {}; }
    QString submitRawJob(const QString&, const QString&, const QByteArray&) override { return {}; }
};

// The buffer is sent when the benchmark says, never by a clock.
class HeldTimer final : public IdleTimer {
  public:
    void setCallback(std::function<void()>) override {}
    void start() override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

void BM_TicketKitBatch24Pin(benchmark::State& state) {
    const int tickets = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    QFile job(folder.filePath(QStringLiteral("Printer.TXT")));
    if (!job.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the print job file");
        return;
    }
    for (int n = 0; n < tickets; ++n)
        job.write(encodeGbk(SampleTicketLine() + QStringLiteral("\r\n")));
    job.close();

    NoPrinters printers;
    PrintEngineServices services;
    services.printers = &printers;
    const QString port = folder.filePath(QStringLiteral("lpt1.out"));
    services.portDevices = [port](const QString&) { return port; };
    services.flushTimer = std::make_unique<HeldTimer>();
    PrintEngine engine([&state](const QString& text) { state.SkipWithError(text.toStdString().c_str()); },
                       std::move(services));
    PrintKit kit(KitKind::Ticket, engine, folder.path());

    QByteArray stream;
    double kitSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        const PrintRunResult result = kit.printBatch();
        kitSeconds += ThreadCpuSeconds() - start;
        if (result.pagesPrinted != tickets)
            state.SkipWithError(result.problem.toStdString().c_str());
        stream = engine.rawBuffer();
        engine.flushRaw();
        QFile::remove(port);
    }
    const double perBatch = kitSeconds / static_cast<double>(state.iterations());
    const double printer = printerSeconds(stream);
    state.counters["tickets"] = tickets;
    state.counters["stream_bytes"] = static_cast<double>(stream.size());
    state.counters["kit_ms"] = perBatch * 1000;
    state.counters["printer_ms"] = printer * 1000;
    state.counters["printer_over_kit"] = printer / perBatch;
    state.counters["printer_bytes_per_s"] = static_cast<double>(stream.size()) / printer;
}
BENCHMARK(BM_TicketKitBatch24Pin)->Arg(1)->Arg(5)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
