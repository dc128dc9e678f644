/*
 * Exercises PrintEngine, which sends raw printer bytes and driver-printed pages to ports, files or
 * installed printers. It also covers OutputTargets' port-to-device mapping and the CUPS printer
 * system's refusal of an unknown printer. Raw output collects in a buffer and is flushed by an
 * idle timer. Here that timer is a FakeIdleTimer on a FakeClock, so tests advance the clock to
 * make output go out. Printers are a FakePrinterSystem that records submitted jobs and can be told
 * to fail, and port LPT2 writes to a file in a temporary folder. Errors the engine reports land in
 * a list, so each test can count them and check their text.
 */
#include "printing/print_engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QTemporaryDir>

#include "printing/cups_printer_system.h"
#include "printing/escp.h"
#include "tests/printing/fake_print_services.h"
#include "tests/support/qt_print.h"

namespace {

// An engine on a fake clock and fake printers, with port LPT2 mapped to a file.
class PrintEngineTest : public testing::Test {
  protected:
    // Two printers are installed and the second is the default, which the engine takes as its
    // first target.
    PrintEngineTest() {
        printers.installed = {QStringLiteral("Counter-24pin"), QStringLiteral("Office-Laser")};
        printers.defaultName = QStringLiteral("Office-Laser");
        portDevices.insert(QStringLiteral("LPT2"), portFile());
    }

    // Each call builds a new engine with its own flush timer on the shared clock; the timer moves
    // into the engine. The printers, port map and error list stay fixture members that a test can
    // change before or after.
    std::unique_ptr<PrintEngine> makeEngine() {
        PrintEngineServices services;
        services.printers = &printers;
        // Ports are looked up at call time, so ports added to the map after the engine is made are
        // still seen; unmapped ports give an empty string.
        services.portDevices = [this](const QString& port) { return portDevices.value(port); };
        services.flushTimer = std::make_unique<FakeIdleTimer>(clock, RawOutput::kFlushIdleMillis);
        return std::make_unique<PrintEngine>([this](const QString& text) { errors << text; },
                                             std::move(services));
    }

    QString portFile() const { return folder.filePath(QStringLiteral("lpt2.out")); }

    // An absent file reads as empty, which tests use to show that nothing has gone out yet.
    QByteArray portBytes() const {
        QFile file(portFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QHash<QString, QString> portDevices;
    FakeClock clock;
    FakePrinterSystem printers;
    QStringList errors;
};

TEST_F(PrintEngineTest, StartsOnTheDefaultPrinterWithItsPrinterList) {
    auto engine = makeEngine();
    // With no target set, the engine uses the printer system's default printer.
    EXPECT_EQ(engine->outputTarget(), u"Office-Laser");
    EXPECT_EQ(engine->installedPrinters(), printers.installed);
    EXPECT_EQ(engine->fontName(), u"宋体");
    EXPECT_EQ(engine->barcodeSymbology(), Symbology::Code39);
    // portNames is static and lists the six ports in this order.
    EXPECT_EQ(PrintEngine::portNames(), (QStringList{"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"}));
}

TEST(OutputTargets, PortsMapToDeviceFilesUnlessTheWorkstationSaysOtherwise) {
    // Port numbers start at one and device numbers at zero; the lower-case com3 shows names match
    // regardless of case.
    const std::pair<const char*, const char*> defaults[] = {
        {"LPT1", "/dev/lp0"}, {"LPT3", "/dev/lp2"}, {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"}};
    FakePrinterSystem printers;
    const OutputTargets unmapped(printers, {});
    for (auto [port, device] : defaults)
        EXPECT_EQ(unmapped.portDevice(QString::fromLatin1(port)), QString::fromLatin1(device));

    // The lookup is asked with the upper-case port name; what it leaves unmapped keeps its default.
    const OutputTargets mapped(printers, [](const QString& port) {
        return port == u"LPT1" ? QStringLiteral("/dev/usb/lp0") : QString();
    });
    EXPECT_EQ(mapped.portDevice(QStringLiteral("lpt1")), u"/dev/usb/lp0");
    EXPECT_EQ(mapped.portDevice(QStringLiteral("LPT2")), u"/dev/lp1");
    // A port name in any case counts as a port and a slash path as a file path, while a plain name
    // that is neither is reported unknown here.
    EXPECT_EQ(mapped.kindOf(QStringLiteral("lpt2")), OutputTargets::Kind::Port);
    EXPECT_EQ(mapped.kindOf(QStringLiteral("/tmp/ticket.prn")), OutputTargets::Kind::Path);
    EXPECT_EQ(mapped.kindOf(QStringLiteral("Somewhere")), OutputTargets::Kind::Unknown);
}

// Runs against the real CUPS printer system, not the fake. The assert checks the premise that the
// name is not installed.
TEST(CupsPrinterSystem, JobForAPrinterThatDoesNotExistIsRefusedWithAReason) {
    CupsPrinterSystem cups;
    const QString missing = QStringLiteral("No-Such-Printer-For-Tickets");
    ASSERT_FALSE(cups.printers().contains(missing));
    // A non-empty return is the reason the job was refused.
    EXPECT_FALSE(cups.submitRawJob(missing, QStringLiteral("PagePrint"), "\r").isEmpty());
}

TEST_F(PrintEngineTest, NoInstalledPrinterIsNotFatalAndPortsStillWork) {
    // The fake system is emptied before the engine is made, since the engine takes its starting
    // target at construction.
    printers.installed.clear();
    printers.defaultName.clear();
    auto engine = makeEngine();
    // With no default printer the engine falls back to the first port.
    EXPECT_EQ(engine->outputTarget(), u"LPT1");
    engine->setOutputTarget(QStringLiteral("LPT2"));
    engine->feedPaper(24);
    // Nothing is written until the idle pause passes on the fake clock.
    clock.advance(RawOutput::kFlushIdleMillis);
    EXPECT_EQ(portBytes(), EscpFeedPaper(24));

    engine->newPage(100, 100);
    // Driver printing needs an installed printer, so it reports exactly one error.
    engine->printPageByDriver();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"没有安装打印机")) << errors[0].toStdString();
}

TEST_F(PrintEngineTest, PortOutputGoesOut300MillisecondsAfterTheLastWrite) {
    auto engine = makeEngine();
    engine->setOutputTarget(QStringLiteral("LPT2"));
    engine->writeRaw("first");
    // One millisecond short of the pause, the file stays empty.
    clock.advance(299);
    EXPECT_EQ(portBytes(), QByteArray());
    // A page done on a port does not split the output: it waits for the pause.
    engine->setPageDone(true);
    // The write restarts the idle timer, so the pause is measured from here: output is due at 299
    // + 300 = 599, not at 300.
    engine->writeRaw("second");
    clock.advance(299);
    EXPECT_EQ(portBytes(), QByteArray());
    clock.advance(1);
    // Both writes go out as one block, and the flush clears both the buffer and the page-done
    // flag.
    EXPECT_EQ(portBytes(), QByteArray("firstsecond"));
    EXPECT_TRUE(engine->rawBuffer().isEmpty());
    EXPECT_FALSE(engine->pageDone());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PrintEngineTest, EachPageOnAPrinterIsItsOwnRawJob) {
    auto engine = makeEngine();
    engine->setOutputTarget(QStringLiteral("Counter-24pin"));
    // On a printer target, a write after a page is marked done first submits the earlier buffer as
    // its own job.
    for (const char* page : {"page one", "page two", "page three"}) {
        engine->writeRaw(page);
        engine->setPageDone(true);
    }
    // The first two went out when the next page started; the last waits for the pause.
    ASSERT_EQ(printers.jobs.size(), 2u);
    // The third page goes out only when the idle timer fires.
    clock.advance(RawOutput::kFlushIdleMillis);
    ASSERT_EQ(printers.jobs.size(), 3u);
    for (const RawJob& job : printers.jobs) {
        EXPECT_EQ(job.printer, u"Counter-24pin");
        EXPECT_EQ(job.title, u"PagePrint");
    }
    // The middle job holds only its own page, so the buffer was emptied after each submission.
    EXPECT_EQ(printers.jobs[1].bytes, QByteArray("page two"));
}

TEST_F(PrintEngineTest, FailuresEmptyTheBufferAndSayWhatFailed) {
    struct Case {
        QString target;
        QString failure;
        QString mentioned;
    };
    // COM3 is mapped into a folder that does not exist, so opening the port fails.
    portDevices.insert(QStringLiteral("COM3"), folder.filePath(QStringLiteral("missing/ttyS2")));
    // Each case gives a target, a failure for the fake printers to report, and text the error must
    // mention: the device path, the printer's own reason, or the unknown target's name.
    const Case cases[] = {
        {QStringLiteral("COM3"), {}, QStringLiteral("missing/ttyS2")},
        {QStringLiteral("Counter-24pin"), QStringLiteral("printer is stopped"),
         QStringLiteral("printer is stopped")},
        {QStringLiteral("NoSuchPrinter"), {}, QStringLiteral("NoSuchPrinter")},
    };
    for (const Case& c : cases) {
        errors.clear();
        printers.failure = c.failure;
        // A fresh engine per case, made after the failure is set, so the error count belongs to
        // this case alone.
        auto engine = makeEngine();
        engine->setOutputTarget(c.target);
        engine->writeRaw("ticket");
        // Flushed directly rather than through the clock; even a failed flush must leave the
        // buffer empty.
        engine->flushRaw();
        EXPECT_TRUE(engine->rawBuffer().isEmpty()) << c.target.toStdString();
        ASSERT_EQ(errors.size(), 1) << c.target.toStdString();
        EXPECT_TRUE(errors[0].contains(c.target)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(c.mentioned)) << errors[0].toStdString();
    }
}

TEST_F(PrintEngineTest, BufferIsFlushedWhenTheEngineIsDestroyed) {
    auto engine = makeEngine();
    engine->setOutputTarget(QStringLiteral("LPT2"));
    engine->writeRaw("last ticket");
    // Destroying the engine flushes what is buffered without the clock advancing.
    engine.reset();
    EXPECT_EQ(portBytes(), QByteArray("last ticket"));
}

TEST_F(PrintEngineTest, SentPageIsTheEncodedImageAndATurnedPageIsTurnedOnce) {
    auto engine = makeEngine();
    engine->setOutputTarget(QStringLiteral("LPT2"));
    engine->newPage(400, 100);
    engine->drawBox(0, 0, 399, 99, kInkColour);
    engine->setUnidirectional(true);
    // The turn applies to one sending only. The 24-pin page goes out turned and the flag is then
    // cleared, so the 9-pin page after it goes unturned.
    engine->setPageTurned(true);
    engine->sendPage24Pin();
    EXPECT_FALSE(engine->pageTurned());
    engine->sendPage9PinFast();
    clock.advance(RawOutput::kFlushIdleMillis);
    const QImage& page = engine->pageImage();
    // Expected stream: the direction command first, then the page turned a quarter clockwise for
    // 24 pins, then the unturned page for 9 pins.
    EXPECT_EQ(portBytes(), EscpUnidirectional(true) +
                               EscpPage24Pin(page.transformed(QTransform().rotate(90)), kInkColour) +
                               EscpPage9PinFast(page, kInkColour));
}

TEST_F(PrintEngineTest, SendingWithoutAPageIsReported) {
    auto engine = makeEngine();
    // No newPage was called, so there is no page to encode: one error is reported and nothing is
    // buffered.
    engine->sendPage24Pin();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(engine->rawBuffer().isEmpty());
}

TEST_F(PrintEngineTest, DriverPrintingToAFileWritesAPdfTitledPzDriverDoc) {
    auto engine = makeEngine();
    const QString pdf = folder.filePath(QStringLiteral("ticket.pdf"));
    // With a file path as target, the driver prints to a PDF file at that path.
    engine->setOutputTarget(pdf);
    engine->selectDriverPrinter();
    EXPECT_EQ(engine->driverTarget(), pdf);
    engine->setPaperSize(PaperSize::Custom);
    // Custom paper of 1200 by 300 tenths; printing a turned page swaps the two sides, as checked
    // below.
    engine->setPaperHeight(300);
    engine->setPaperWidth(1200);
    engine->newPage(1200, 300);
    engine->drawText(100, 50, kBlackColour, QStringLiteral("宋体"), QStringLiteral("深圳 全票"), 0, 12);
    engine->setPageTurned(true);
    engine->printPageByDriver();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(engine->pageTurned());
    // The turned page goes on turned paper.
    EXPECT_EQ(engine->paperWidth(), 300);
    EXPECT_EQ(engine->paperHeight(), 1200);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The document title is written as UTF-16BE text with its byte order mark.
    QByteArray title("\xFE\xFF");
    // Each ASCII byte of the title becomes a zero byte followed by the byte itself. Iterating a
    // QByteArray does not include its terminating zero.
    for (char c : QByteArray("Pz-Driver-Doc"))
        title += QByteArray(1, '\0') + c;
    EXPECT_TRUE(bytes.contains(title));
}

TEST_F(PrintEngineTest, SelectDriverPrinterLeavesPortsAloneAndFallsBackToTheDefault) {
    auto engine = makeEngine();
    engine->setOutputTarget(QStringLiteral("Counter-24pin"));
    engine->selectDriverPrinter();
    EXPECT_EQ(engine->driverTarget(), u"Counter-24pin");
    // A port cannot be a driver printer, so the previous driver target stays.
    engine->setOutputTarget(QStringLiteral("LPT1"));
    engine->selectDriverPrinter();
    EXPECT_EQ(engine->driverTarget(), u"Counter-24pin");
    // A name that is not installed falls back to the default printer.
    engine->setOutputTarget(QStringLiteral("Gone"));
    engine->selectDriverPrinter();
    EXPECT_EQ(engine->driverTarget(), u"Office-Laser");
}

TEST_F(PrintEngineTest, PaperSizeRules) {
    auto engine = makeEngine();
    engine->setPaperSize(PaperSize::A4);
    // A named size fixes both sides, so this width is ignored.
    engine->setPaperWidth(1000);
    EXPECT_EQ(QSize(engine->paperWidth(), engine->paperHeight()), QSize(2100, 2970));
    engine->setPaperSize(PaperSize::K32BigTurned);
    EXPECT_EQ(QSize(engine->paperWidth(), engine->paperHeight()), QSize(2030, 1400));
    // Switching to Custom keeps the last size until width or height is set.
    engine->setPaperSize(PaperSize::Custom);
    EXPECT_EQ(QSize(engine->paperWidth(), engine->paperHeight()), QSize(2030, 1400));
    engine->setPaperWidth(1800);
    engine->setPaperHeight(1400);
    EXPECT_EQ(QSize(engine->paperWidth(), engine->paperHeight()), QSize(1800, 1400));
    // One name per size, in enum order, with Custom last.
    EXPECT_EQ(PaperSizeNames().size(), static_cast<int>(PaperSize::Custom) + 1);
    EXPECT_EQ(PaperSizeNames().indexOf(QStringLiteral("B5T")), static_cast<int>(PaperSize::B5Turned));
    EXPECT_EQ(PaperSizeTenths(PaperSize::B5Turned), QSize(2570, 1820));
}

TEST_F(PrintEngineTest, BarcodePictureIsSizedToTheSymbol) {
    auto engine = makeEngine();
    // Without a label there is nowhere to draw, so nothing is rendered and the width stays 0.
    engine->renderBarcodeImage(QStringLiteral("202612110001"), Symbology::Code128C, 16, 2, kBlackColour);
    EXPECT_EQ(engine->barcodeWidth(), 0) << "nothing happens without a label";
    QLabel picture;
    engine->setBarcodeImageLabel(&picture);
    // Passing null does not clear the label already set.
    engine->setBarcodeImageLabel(nullptr);
    ASSERT_EQ(engine->barcodeImageLabel(), &picture);
    engine->renderBarcodeImage(QStringLiteral("202612110001"), Symbology::Code128C, 16, 2, kBlackColour);
    // Module width 2 doubles every module. The label and its pixmap take the symbol's exact width
    // and the given height.
    const int width = 2 * static_cast<int>(BarcodeModules(Symbology::Code128C, u"202612110001").size());
    EXPECT_EQ(picture.size(), QSize(width, 16));
    EXPECT_EQ(picture.pixmap().size(), QSize(width, 16));
    EXPECT_EQ(engine->barcodeWidth(), width);
    // Without a symbology the engine's own is drawn.
    engine->setBarcodeSymbology(Symbology::Ean8);
    // std::nullopt selects the engine's own symbology, here the one just set.
    engine->renderBarcodeImage(QStringLiteral("1234567"), std::nullopt, 16, 1, kBlackColour);
    EXPECT_EQ(picture.width(), 81);
}

TEST_F(PrintEngineTest, DrawBarcodeUsesTheEngineSymbologyAndReportsItsBox) {
    auto engine = makeEngine();
    engine->newPage(1200, 300);
    engine->setBarcodeSymbology(Symbology::Codabar);
    engine->drawBarcode(0, 0, 30, 1, kInkColour, QStringLiteral("800301"));
    EXPECT_EQ(engine->barcodeWidth(), static_cast<int>(BarcodeModules(Symbology::Codabar, u"800301").size()));
    EXPECT_EQ(engine->lastBox(), QRect(0, 0, engine->barcodeWidth(), 30));
    // At 30 pixels the bars are above the nine-pixel minimum, so the bottom equals the asked
    // height.
    EXPECT_EQ(engine->barcodeBottom(), 30);
}

}  // namespace
