/*
 * Runs the tickets_print command-line tool in-process and compares its outputs byte for byte with
 * the same page composed through PrintEngine and encoded by the ESC/P and PNG routines. The page
 * command takes a size, item specs and exactly one output. The barcode command renders one symbol,
 * and the kit command prints a job file through a layout. Exit status 0 means success, 1 a failure
 * while running (such as an unreadable data file or an unwritable output), and 2 a usage error,
 * with a message in the error text.
 */
#include "printing/tickets_print_command.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include "common/gbk.h"
#include "printing/cups_printer_system.h"
#include "printing/escp.h"
#include "printing/page_image.h"
#include "printing/page_item.h"
#include "printing/print_engine.h"
#include "printing/ticket_record.h"
#include "tests/printing/fake_print_services.h"
#include "tests/support/qt_print.h"

namespace {

// Holds what one run of the tool left behind: its exit status and everything it wrote to its error
// stream.
struct ToolRun {
    int status;
    QString errors;
};

ToolRun ticketsPrint(const QStringList& arguments) {
    QString errors;
    QTextStream stream(&errors);
    const int status = RunTicketsPrint(arguments, stream);
    // QTextStream buffers its writes, so without this flush some messages would be missing from
    // errors when it is returned.
    stream.flush();
    return {status, errors};
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the byte comparisons fail rather than
    // the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Option and spec alternate as they would on the command line, so the specs sit at the odd
// indices. The text spec keeps its run of blanks, which the tool must pass through unchanged.
const QStringList kTicketItems{
    QStringLiteral("--item"), QStringLiteral("STR 100 20 12 1 深圳   全票"),
    QStringLiteral("--item"), QStringLiteral("BAR 100 120 2 30 3 202612110001"),
    QStringLiteral("--item"), QStringLiteral("BOX 50 10 1150 290"),
    QStringLiteral("--item"), QStringLiteral("S90 1100 20 8 0 青禾"),
};

// The same page composed through the engine, drawn in the given colour.
QImage expectedTicket(QRgb colour) {
    FakePrinterSystem printers;
    PrintEngineServices services;
    services.printers = &printers;
    PrintEngine engine([](const QString&) {}, std::move(services));
    engine.newPage(1200, 300);
    // Steps over the --item entries, parsing and drawing each spec on a 1200 × 300 page, the same
    // size the tests give on the command line.
    for (int i = 1; i < kTicketItems.size(); i += 2) {
        QString error;
        DrawPageItem(engine, *ParsePageItem(kTicketItems.at(i), error), colour);
    }
    return engine.pageImage();
}

TEST(TicketsPrint, PageToEscp24IsTheEncodedTicket) {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("out.bin"));
    const ToolRun run = ticketsPrint(QStringList{"page", "--width", "1200", "--height", "300"} +
                                     kTicketItems + QStringList{"--escp24", out});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QByteArray bytes = fileBytes(out);
    // With no colour option, the ESC/P output is drawn in the ink colour.
    EXPECT_EQ(bytes, EscpPage24Pin(expectedTicket(kInkColour), kInkColour));
    EXPECT_TRUE(bytes.contains(QByteArray("\x1b*\x27\x51\x03", 5)));  // 849 columns per band
}

TEST(TicketsPrint, PageToPngAndNinePinFiles) {
    QTemporaryDir folder;
    const QStringList page = QStringList{"page", "--width", "1200", "--height", "300"} + kTicketItems;
    const QString png = folder.filePath(QStringLiteral("ticket.png"));
    ASSERT_EQ(ticketsPrint(page + QStringList{"--png", png}).status, 0);
    // The PNG is drawn in black, unlike the printer encodings. It is converted to RGB32 so its
    // format matches the expected picture's before comparing.
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), expectedTicket(kBlackColour));
    const QString fine = folder.filePath(QStringLiteral("fine.bin"));
    ASSERT_EQ(ticketsPrint(page + QStringList{"--escp9fine", fine}).status, 0);
    EXPECT_EQ(fileBytes(fine), EscpPage9PinFine(expectedTicket(kInkColour), kInkColour));
}

TEST(TicketsPrint, PortOutputGoesToTheMappedDevice) {
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("Tickets.conf"));
    const QString device = folder.filePath(QStringLiteral("lp0"));
    // The settings file maps port LPT1 to the file lp0 in the temporary folder, so the bytes sent
    // to the port can be read back.
    QSettings(ini, QSettings::IniFormat)
        .setValue(OutputTargets::portSettingKey(QStringLiteral("LPT1")), device);
    const ToolRun run = ticketsPrint(QStringList{"page", "--width", "1200", "--height", "300"} +
                                     kTicketItems + QStringList{"--port", "lpt1", "--settings", ini});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(fileBytes(device), EscpPage24Pin(expectedTicket(kInkColour), kInkColour));
}

TEST(TicketsPrint, BarcodePngIsTheSymbolItself) {
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("code.png"));
    const ToolRun run = ticketsPrint(
        {"barcode", "--type", "6", "--data", "1234567", "--module", "3", "--height", "40", "--png", png});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // The symbol has 81 modules, each 3 pixels wide, and the height is exactly --height, so the
    // picture carries no margin around the symbol.
    EXPECT_EQ(QImage(png).size(), QSize(81 * 3, 40));
}

TEST(TicketsPrint, BadArgumentsSayWhatIsWrong) {
    // Each case pairs arguments with a fragment of the expected message. Item specs are checked
    // for their kind, their count of numbers, the barcode type range and whether each number is
    // whole. An option the tool does not know, such as --colour, is refused too.
    const std::pair<QStringList, const char*> cases[] = {
        {{}, "no command"},
        {{"print"}, "unknown command \"print\""},
        {{"barcode", "--type", "8", "--data", "1", "--png", "/tmp/x.png"}, "--type must be 1 to 7"},
        {{"barcode", "--type", "3", "--png", "/tmp/x.png"}, "--data is required"},
        {{"barcode", "--type", "3", "--data", "1", "--module", "wide", "--png", "/tmp/x.png"},
         "--module must be"},
        {{"page", "--height", "300", "--png", "/tmp/x.png"}, "--width is required"},
        {{"page", "--width", "1200", "--height", "300"}, "give exactly one output"},
        {{"page", "--width", "1200", "--height", "300", "--png", "/tmp/a.png", "--escp24", "/tmp/b"},
         "give exactly one output"},
        {{"page", "--width", "1200", "--height", "300", "--item", "TXT 1 2 3", "--png", "/tmp/x.png"},
         "the kind must"},
        {{"page", "--width", "1200", "--height", "300", "--item", "BAR 1 2 3 4 9 12", "--png", "/tmp/x.png"},
         "type must be 1 to 7"},
        {{"page", "--width", "1200", "--height", "300", "--item", "STR 1 2 x 0 text", "--png", "/tmp/x.png"},
         "\"x\" is not a whole number"},
        {{"page", "--width", "1200", "--height", "300", "--item", "BOX 1 2 3", "--png", "/tmp/x.png"},
         "BOX takes 4 numbers"},
        {{"page", "--width", "1200", "--height", "300", "--port", "LPT9"}, "--port must be one of"},
        {{"page", "--width", "1200", "--height", "300", "--printer", "NoSuchPrinter"},
         "not an installed printer"},
        {{"page", "--width", "1200", "--height", "300", "--colour", "red", "--png", "/tmp/x.png"},
         "Unknown option"},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun run = ticketsPrint(arguments);
        // Every usage error must exit with 2, as opposed to 1 for failures while running.
        EXPECT_EQ(run.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(message))) << run.errors.toStdString();
    }
}

TEST(TicketsPrint, KitPrintsTheWorkstationsPrintJobThroughItsLayout) {
    // Skipped when printers are installed, since the kit would then send its pages to the first of
    // them instead of the mapped port.
    if (!SystemPrinters().printers().isEmpty())
        GTEST_SKIP() << "this machine has printers installed; the kit would print on the first of them";
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("Tickets.conf"));
    const QString device = folder.filePath(QStringLiteral("lp0"));
    QSettings(ini, QSettings::IniFormat)
        .setValue(OutputTargets::portSettingKey(QStringLiteral("LPT1")), device);
    QFile job(folder.filePath(QStringLiteral("Printer.TXT")));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    // The job file holds two sample ticket lines in GBK with CRLF endings, giving two pages.
    job.write(
        encodeGbk(SampleTicketLine() + QStringLiteral("\r\n") + SampleTicketLine() + QStringLiteral("\r\n")));
    job.close();

    // With --insurance, the kit prints through the shipped layout onto the port mapped in the
    // settings.
    const ToolRun run = ticketsPrint({"kit", "--insurance", "--data-dir", folder.path(), "--settings", ini});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(u"2 page(s) printed")) << run.errors.toStdString();
    // The shipped layout feeds 100 tenths (ESC J 72) before and after each of the two slips.
    EXPECT_EQ(fileBytes(device).count(QByteArray("\x1bJ\x48")), 4);

    const QString png = folder.filePath(QStringLiteral("ticket.png"));
    // With --ticket and --png, the kit renders the layout's page to a picture instead, here 850 ×
    // 213 pixels.
    ASSERT_EQ(ticketsPrint({"kit", "--ticket", "--data-dir", folder.path(), "--png", png}).status, 0);
    EXPECT_EQ(QImage(png).size(), QSize(850, 213));

    // A named data file that cannot be read is a runtime failure with status 1. Running kit
    // without --insurance or --ticket exits with 2.
    const ToolRun broken = ticketsPrint({"kit", "--ticket", "--data-dir", folder.path(), "--data",
                                         folder.filePath(QStringLiteral("missing.TXT"))});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.errors.contains(u"无法读取打印数据文件")) << broken.errors.toStdString();
    EXPECT_EQ(ticketsPrint({"kit", "--data-dir", folder.path()}).status, 2);
}

TEST(TicketsPrint, UnwritableOutputFails) {
    const ToolRun run =
        ticketsPrint({"page", "--width", "100", "--height", "100", "--escp24", "/nonexistent/dir/out.bin"});
    // Failing to write the output file exits with 1, and the message names the path.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(u"/nonexistent/dir/out.bin")) << run.errors.toStdString();
}

TEST(PageItem, TextKeepsItsBlanks) {
    QString error;
    // The kind word is matched without regard to case, and everything after the fourth number,
    // inner blanks included, is the text.
    const auto item = ParsePageItem(QStringLiteral("str 10 20 12 1 深圳   全票 75元"), error);
    ASSERT_TRUE(item) << error.toStdString();
    EXPECT_EQ(item->kind, PageItem::Kind::Text);
    EXPECT_EQ(item->text, u"深圳   全票 75元");
    // first and second hold the third and fourth numbers of the spec, here 12 and 1.
    EXPECT_EQ(item->first, 12);
    EXPECT_EQ(item->second, 1);
}

}  // namespace
