/*
 * Tests PrintKit, which reads a workstation's layout file and ticket data file and prints each
 * ticket as a page through a shared PrintEngine. A layout file holds a settings line followed by
 * one line per item, with fields split by '|'. A ticket file holds one GBK-encoded record per
 * CRLF-ended line. The fixture makes the engine and each kind of kit on first use, so a test can
 * write files or change the fake printers before anything reads them. A kit keeps the layout it
 * read until forgetLayout. Output goes to a port file or to fake printer jobs. Tests compare it
 * with ESC/P encodings of the composed page, replay it through a simulated dot-matrix printer and
 * read its bar code back.
 */
#include "printing/print_kit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/gbk.h"
#include "printing/barcode_symbology.h"
#include "printing/escp.h"
#include "printing/kit_page.h"
#include "printing/print_engine.h"
#include "printing/ticket_record.h"
#include "tests/printing/escp_printer_simulation.h"
#include "tests/printing/fake_print_services.h"
#include "tests/printing/zbar_reader.h"
#include "tests/support/qt_print.h"

namespace {

// A settings line with no printer named; tests append item lines to it to make a whole layout
// file.
const QString kSettings = QStringLiteral("100|100|100|0|1200|300|0|0|||0|\r\n");
// Feed of 100 tenths of a millimetre in 1/180 inch: 100 × 0.722892 + 0.5, truncated.
constexpr int kFeed100 = 72;

// Each int is cut to one byte, so escape codes and counts can be written as numbers.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// A workstation folder with both kits on one engine, on fake printers and a fake clock; port LPT1
// writes to a file.
class PrintKitTest : public testing::Test {
  protected:
    PrintKitTest() { ports.insert(QStringLiteral("LPT1"), folder.filePath(QStringLiteral("lpt1.out"))); }

    // Made on the first call; later calls return the same engine, so both kits print through it.
    PrintEngine& engine() {
        if (!engine_) {
            PrintEngineServices services;
            services.printers = &printers;
            services.portDevices = [this](const QString& port) { return ports.value(port); };
            services.flushTimer = std::make_unique<FakeIdleTimer>(clock, RawOutput::kFlushIdleMillis);
            engine_ = std::make_unique<PrintEngine>([this](const QString& text) { errors << text; },
                                                    std::move(services));
        }
        return *engine_;
    }

    PrintKit& kit(KitKind kind = KitKind::Ticket) {
        // One kit per kind, kept for the whole test; its cached layout survives file rewrites
        // until forgetLayout.
        auto& held = kind == KitKind::Ticket ? ticketKit_ : insuranceKit_;
        if (!held)
            held = std::make_unique<PrintKit>(kind, engine(), folder.path());
        return *held;
    }

    void writeFile(const QString& name, const QString& text) {
        QFile file(folder.filePath(name));
        // A failed ASSERT returns from this helper only, not from the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encodeGbk(text));
    }

    // Writes count copies of the sample record, each ended by CRLF, as the ticket data file.
    void writeTickets(int count) {
        QString text;
        for (int n = 0; n < count; ++n)
            text += SampleTicketLine() + QStringLiteral("\r\n");
        writeFile(QStringLiteral("Printer.TXT"), text);
    }

    QByteArray portBytes(const QString& port = QStringLiteral("LPT1")) {
        // Flushes first, so buffered raw output reaches the file without advancing the clock.
        engine().flushRaw();
        QFile file(ports.value(port));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The page the kit composes for the sample ticket, and its items' boxes.
    std::pair<QImage, std::vector<QRect>> samplePage(KitKind kind, int scale, QRgb colour) {
        const std::vector<QRect> boxes =
            kit(kind).composePage(TicketRecordFields(SampleTicketLine()), scale, colour);
        return {engine().pageImage(), boxes};
    }

    QTemporaryDir folder;
    QHash<QString, QString> ports;
    FakeClock clock;
    FakePrinterSystem printers;
    QStringList errors;

  private:
    std::unique_ptr<PrintEngine> engine_;
    std::unique_ptr<PrintKit> ticketKit_;
    std::unique_ptr<PrintKit> insuranceKit_;
};

// One placement check: an item line, a scale in percent, and the expected pixel box.
struct PlacementCase {
    const char* item;
    int scale;
    QRect box;  // in page pixels
};

TEST_F(PrintKitTest, ItemsLandWhereTheLayoutPutsThem) {
    const auto px = [](int tenths) { return PageImage::pixelsFromTenths(tenths); };
    // Converts each corner separately, so the size is the difference of the rounded corners, as
    // lastBox sizes are.
    const auto between = [&px](int x1, int y1, int x2, int y2) {
        return QRect(px(x1), px(y1), px(x2) - px(x1), px(y2) - px(y1));
    };
    const int modules = static_cast<int>(BarcodeModules(Symbology::Code39, u"123").size());
    const PlacementCase cases[] = {
        // The margin (100) is added to both x of a box; its corners are put in order; at half
        // scale every position is halved.
        {"01|300|50|100|20|BOX|||", 100, between(200, 20, 400, 50)},
        {"01|300|50|100|20|ELL|||", 50, between(100, 10, 200, 25)},
        {"01|20|40|18|0|STR|S(1)||", 50, QRect(px(60), px(20), 0, 0)},
        // A bar code of module 0 has modules of 1 pixel; its box has the bar height as written.
        {"01|20|40|0|5|BAR|S(123)||", 100, QRect(px(120), px(40), modules, 5)},
        {"01|20|40|4|60|BAR|S(123)||", 50, QRect(px(60), px(20), 2 * modules, 30)},
    };
    // Each case rewrites the layout and has the kit drop its cached copy, so the new item is read.
    for (const PlacementCase& c : cases) {
        writeFile(QStringLiteral("SysDb.TXT"), kSettings + QString::fromUtf8(c.item));
        kit().forgetLayout();
        const auto [page, boxes] = samplePage(KitKind::Ticket, c.scale, kBlackColour);
        ASSERT_EQ(boxes.size(), 1u);
        // An empty expected box means only the top left is checked, and the size is taken from
        // what was drawn, since text width depends on the font.
        const QRect expected = c.box.isEmpty() ? QRect(c.box.topLeft(), boxes[0].size()) : c.box;
        EXPECT_EQ(boxes[0], expected) << c.item << " at " << c.scale;
    }
}

TEST_F(PrintKitTest, ShortBarsAreRaisedToNinePixels) {
    writeFile(QStringLiteral("SysDb.TXT"), kSettings + QStringLiteral("01|20|40|0|5|BAR|S(123)||"));
    const auto [page, boxes] = samplePage(KitKind::Ticket, 100, kInkColour);
    int barRows = 0;
    // Counts inked rows in the bar's first column: the box says 5, but nine rows are inked.
    for (int y = 0; y < page.height(); ++y)
        barRows += page.pixel(boxes[0].left(), y) == kInkColour ? 1 : 0;
    EXPECT_EQ(barRows, 9);
    EXPECT_EQ(page.pixel(boxes[0].left() + 1, boxes[0].top()), kPaperColour);  // a one-pixel module
}

TEST_F(PrintKitTest, UnknownCommandsDrawNothing) {
    writeFile(QStringLiteral("SysDb.TXT"), kSettings + QStringLiteral("01|20|40|18|0|TXT|S(HELLO)||\r\n"
                                                                      "02|20|40|18|0|str|S(A)||"));
    const auto [page, boxes] = samplePage(KitKind::Ticket, 100, kInkColour);
    // Every item gets a box, even one that draws nothing.
    ASSERT_EQ(boxes.size(), 2u);
    // TXT is not a command, so its box stays null, while the lower-case str still draws.
    EXPECT_TRUE(boxes[0].isNull());
    EXPECT_FALSE(boxes[1].isEmpty());
}

// The shipped layouts must print a whole ticket on a new workstation: every item on the page,
// above the rows a 24-pin head leaves out, and none over another.
TEST_F(PrintKitTest, ShippedLayoutsFitTheTicketWithoutOverlaps) {
    for (KitKind kind : {KitKind::Ticket, KitKind::Insurance}) {
        const auto [page, boxes] = samplePage(kind, 100, kInkColour);
        ASSERT_GE(boxes.size(), 8u);
        // Printable rows run from 1 down to the last whole 24-row band; for example, a 213-pixel
        // page keeps 213 / 24 * 24 = 192 rows.
        const QRect printed(1, 1, page.width() - 1, page.height() / 24 * 24);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(printed.contains(boxes[i]))
                << kit(kind).layoutFileName().toStdString() << " item " << i;
            // Each item is checked only against later ones, so every pair is tested once.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << "items " << i << " and " << j;
        }
    }
}

TEST_F(PrintKitTest, TicketPrintsThroughTheMappedPortAndReadsBack) {
    writeTickets(1);
    // No layout file is written, so the shipped layout is used. With the fake printers left as
    // constructed, the engine targets LPT1.
    const PrintRunResult result = kit().printBatch();
    ASSERT_TRUE(result.printed()) << result.problem.toStdString();
    EXPECT_EQ(result.pagesPrinted, 1);
    EXPECT_EQ(engine().outputTarget(), u"LPT1");
    const QByteArray stream = portBytes();
    // The page opens with ESC J 72, the 100-tenth feed, and a carriage return, and closes with the
    // same feed.
    ASSERT_TRUE(stream.startsWith(bytes({27, 'J', kFeed100, 13})));
    ASSERT_TRUE(stream.endsWith(bytes({27, 'J', kFeed100})));

    EscpPrinterSimulation printer;
    // The simulator returns an empty string when it understood the whole stream.
    ASSERT_EQ(printer.print(stream), QString());
    const auto [page, boxes] = samplePage(KitKind::Ticket, 100, kInkColour);
    // Every dot is ink of the page and lies in an item's box; every item printed something.
    QImage printout(page.size(), QImage::Format_RGB32);
    printout.fill(kPaperColour);
    std::vector<int> dotsInBox(boxes.size(), 0);
    for (const QPoint& dot : printer.dots()) {
        // Simulated dot rows count from the start of the stream, so the leading 72-row feed is
        // taken off; one is added on each axis to reach page pixel coordinates.
        const QPoint pixel(dot.x() + 1, dot.y() + 1 - kFeed100);
        ASSERT_TRUE(page.rect().contains(pixel));
        EXPECT_EQ(page.pixel(pixel), kInkColour);
        printout.setPixel(pixel, kBlackColour);
        bool inside = false;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Widened by one because a box's width and height stop one short of its far edge.
            if (boxes[i].adjusted(0, 0, 1, 1).contains(pixel)) {
                ++dotsInBox[i];
                inside = true;
            }
        }
        EXPECT_TRUE(inside) << pixel.x() << "," << pixel.y();
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_GT(dotsInBox[i], 0) << "item " << i;
    // Only the printed dots are drawn, in black on a blank image, so reading the bar code shows
    // the stream carries a readable symbol.
    EXPECT_EQ(ReadBarcodeWithZbar(printout), u"ATU800301");
}

TEST_F(PrintKitTest, EachTicketIsAPageBetweenItsFeeds) {
    // This layout makes the run use Code 128 C, as checked after printing; the kit reads it
    // because nothing is cached yet.
    writeFile(QStringLiteral("SysDb.TXT"), QStringLiteral("0|100|300|1|1200|300|0|2|||0|\r\n"
                                                          "01|0|20|18|0|STR|F(3)||\r\n"
                                                          "02|0|100|2|40|BAR|F(0)||\r\n"));
    writeTickets(3);
    const PrintRunResult result = kit().printBatch();
    EXPECT_EQ(result.pagesPrinted, 3);
    EXPECT_EQ(engine().barcodeSymbology(), Symbology::Code128C);
    const auto [page, boxes] = samplePage(KitKind::Ticket, 100, kInkColour);
    // 300 × 0.722892 + 0.5 = 217.4: ESC J 217.
    const QByteArray onePage =
        bytes({27, 'J', kFeed100}) + EscpPage24Pin(page, kInkColour) + bytes({27, 'J', 217});
    // The direction command goes out once for the run; each of the three tickets is then its own
    // feed, page and feed.
    EXPECT_EQ(portBytes(), bytes({27, 'U', 1}) + onePage + onePage + onePage);
}

TEST_F(PrintKitTest, InsuranceModesSendForTheirHeads) {
    // Mode values paired with the encoder each should produce.
    const std::pair<int, QByteArray (*)(const QImage&, QRgb)> modes[] = {
        {0, EscpPage24Pin}, {1, EscpPage9PinFine}, {2, EscpPage9PinFast}};
    for (const auto& [mode, encode] : modes) {
        writeFile(QStringLiteral("SysDb2.TXT"),
                  QStringLiteral("100|0|0|0|600|100|%1|0|||0|\r\n01|0|20|18|0|STR|F(20)||\r\n").arg(mode));
        writeTickets(1);
        // Removing the port file makes the next read show this mode's output alone.
        QFile::remove(ports.value(QStringLiteral("LPT1")));
        kit(KitKind::Insurance).forgetLayout();
        ASSERT_TRUE(kit(KitKind::Insurance).printBatch().printed());
        const QByteArray sent = portBytes();
        // With this settings line no feed or direction bytes are sent, so the stream is exactly
        // the encoded page.
        EXPECT_EQ(sent, encode(samplePage(KitKind::Insurance, 100, kInkColour).first, kInkColour)) << mode;
    }
}

TEST_F(PrintKitTest, OutputGoesToTheNamedPrinterElseTheFirstOne) {
    printers.installed = {QStringLiteral("Counter-24pin"), QStringLiteral("Office")};
    writeTickets(1);
    writeFile(QStringLiteral("SysDb.TXT"), QStringLiteral("100|100|100|0|1200|300|0|0|Office||0|\r\n"
                                                          "01|0|20|18|0|STR|F(3)||"));
    // The layout names the second printer, so the job goes there rather than to the first.
    ASSERT_TRUE(kit().printBatch().printed());
    // Raw output for a printer is submitted when the idle pause passes.
    clock.advance(RawOutput::kFlushIdleMillis);
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, u"Office");
    EXPECT_EQ(printers.jobs[0].title, u"PagePrint");
}

TEST_F(PrintKitTest, DriverModeWithoutANamedPrinterPrintsDirectOnTheFirstPrinter) {
    printers.installed = {QStringLiteral("Counter-24pin"), QStringLiteral("Office")};
    writeTickets(1);
    writeFile(QStringLiteral("SysDb.TXT"), QStringLiteral("100|0|0|0|1200|300|1|0|LPT1||0|\r\n"
                                                          "01|0|20|18|0|STR|F(3)||"));
    ASSERT_TRUE(kit().printBatch().printed());
    QString problem;
    // The run switched the layout to direct mode. The output then went to the first installed
    // printer, not to the LPT1 named in the layout.
    EXPECT_EQ(kit().layout(problem)->settings.mode, 0);
    clock.advance(RawOutput::kFlushIdleMillis);
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, u"Counter-24pin");
    EXPECT_EQ(printers.jobs[0].bytes,
              EscpPage24Pin(samplePage(KitKind::Ticket, 100, kInkColour).first, kInkColour));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PrintKitTest, NothingPrintsWhenTheRunCannotBeDone) {
    const QString item = QStringLiteral("01|0|20|18|0|STR|F(3)||");
    // Each case gives the layout text, whether tickets are written, and text the problem must
    // contain.
    const struct {
        QString layout;
        bool tickets;
        const char16_t* problem;
    } cases[] = {
        {kSettings, true, u"打印样式中没有任何项目"},
        {kSettings + item, false, u"无法读取打印数据文件"},
        {QStringLiteral("100|100|100|0|12OO|300|0|0|||0|\r\n") + item, true,
         u"“打印页面宽：”不是整数：“12OO”"},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("SysDb.TXT"), c.layout);
        // The data file is removed on every pass, so the no-tickets case finds none.
        QFile::remove(folder.filePath(QStringLiteral("Printer.TXT")));
        if (c.tickets)
            writeTickets(2);
        kit().forgetLayout();
        const PrintRunResult result = kit().printBatch();
        EXPECT_FALSE(result.printed());
        EXPECT_EQ(result.pagesPrinted, 0);
        EXPECT_TRUE(result.problem.contains(QString::fromUtf16(c.problem))) << result.problem.toStdString();
        // A failed run sends nothing to the port.
        EXPECT_EQ(portBytes(), QByteArray());
    }
    // Once the file is mended the next sale prints.
    writeFile(QStringLiteral("SysDb.TXT"), kSettings + item);
    // No forgetLayout here: the failed read of the broken layout was not kept. The mended file is
    // read, and the two tickets from the last case print.
    EXPECT_EQ(kit().printBatch().pagesPrinted, 2);
}

TEST_F(PrintKitTest, TheLayoutIsReadOnceUntilTheKitLetsGoOfIt) {
    writeFile(QStringLiteral("SysDb.TXT"), kSettings + QStringLiteral("01|0|20|18|0|STR|F(3)||"));
    QString problem;
    ASSERT_EQ(kit().layout(problem)->items.size(), 1u);
    writeFile(QStringLiteral("SysDb.TXT"), kSettings);
    // The kit keeps the layout read before and ignores the rewritten file.
    EXPECT_EQ(kit().layout(problem)->items.size(), 1u);
    kit().forgetLayout();
    EXPECT_TRUE(kit().layout(problem)->items.empty());
    // Without a file of its own the workstation uses the shipped layout; saving writes it.
    QFile::remove(kit().layoutPath());
    kit().forgetLayout();
    ASSERT_EQ(kit().layout(problem)->items, kit().shippedLayout().items);
    // Saving writes the shipped layout byte for byte as the resource holds it.
    ASSERT_TRUE(kit().saveLayout(problem)) << problem.toStdString();
    QFile saved(kit().layoutPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QFile shipped(kit().defaultLayoutResource());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), shipped.readAll());
}

TEST_F(PrintKitTest, PinTestOnlyInTheTicketKitsDirectMode) {
    writeFile(QStringLiteral("SysDb.TXT"), QStringLiteral("100|100|100|0|1200|300|0|0|LPT1||0|"));
    // In direct mode the pin test goes to LPT1 as the 24-pin pattern.
    EXPECT_TRUE(kit().printPinTest());
    EXPECT_EQ(portBytes(), EscpPinTest(24));
    writeFile(QStringLiteral("SysDb.TXT"), QStringLiteral("100|100|100|0|1200|300|1|0|LPT1||0|"));
    kit().forgetLayout();
    EXPECT_FALSE(kit().printPinTest());
    EXPECT_FALSE(kit(KitKind::Insurance).printPinTest());
    // Both refusals sent nothing, so the port file still holds only the first pattern.
    EXPECT_EQ(portBytes(), EscpPinTest(24));
}

TEST_F(PrintKitTest, DesignTicketIsTheFirstTicketOrTheSampleWrittenOverTheFile) {
    const QString printerTxt = folder.filePath(QStringLiteral("Printer.TXT"));
    const auto fileText = [&] {
        QFile file(printerTxt);
        return file.open(QIODevice::ReadOnly) ? decodeGbk(file.readAll()) : QString();
    };
    QString full = SampleTicketLine();
    full.replace(QStringLiteral("豪华大巴"), QStringLiteral("中巴"));
    full += QStringLiteral("2008-01-21|12:30|粤B12345|75.00|");
    // Each case gives the file content before and the ticket the kit should show. A missing file,
    // a blank line or a record without field 21 is replaced by the sample; a full record is shown
    // as it is.
    const std::pair<QString, QString> cases[] = {
        {QString(), SampleTicketLine()},                                       // no file
        {QStringLiteral("\r\n"), SampleTicketLine()},                          // no ticket
        {SampleTicketLine().section(u'|', 0, 20) + u'|', SampleTicketLine()},  // no field 21
        {full + QStringLiteral("\r\n") + SampleTicketLine(), full},
    };
    for (const auto& [before, shown] : cases) {
        QFile::remove(printerTxt);
        if (!before.isEmpty())
            writeFile(QStringLiteral("Printer.TXT"), before);
        QString problem;
        EXPECT_EQ(kit().designTicket(problem), TicketRecordFields(shown));
        // When the sample is used it is written over the whole file, ended by CRLF; otherwise both
        // records stay as written.
        EXPECT_EQ(fileText(), shown == full ? full + QStringLiteral("\r\n") + SampleTicketLine()
                                            : SampleTicketLine() + QStringLiteral("\r\n"));
    }
}

}  // namespace
