/*
 * Parses the tickets-print command line and runs one of five commands. They draw a bar code into a
 * picture; compose a page from item specs and send it to a picture, ESC/P file, PDF, printer or
 * port; print a job file's tickets with a workstation layout; or open a layout's design window.
 * Invocation registers every option up front and picks the command from the single positional
 * argument. Each command then checks its own options. Argument problems go through bad (status 2,
 * with usage), and output problems go through failed or the engine's error sink (status 1).
 */
#include "printing/tickets_print_command.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <memory>
#include <optional>
#include <vector>

#include "printing/barcode_drawing.h"
#include "printing/escp.h"
#include "printing/kit_page.h"
#include "printing/page_item.h"
#include "printing/print_engine.h"
#include "printing/print_kit.h"
#include "printing/print_kit_design_window.h"
#include "printing/ticket_record.h"

namespace {

// Exit statuses, matching those RunTicketsPrint documents.
constexpr int kDone = 0;
constexpr int kOutputFailed = 1;
constexpr int kBadArguments = 2;

const QString kUsage = QStringLiteral(
    "usage: tickets-print barcode --type N --data TEXT [--module W] [--height H] --png FILE\n"
    "       tickets-print page --width W --height H [--font NAME] --item \"KIND ...\" ...\n"
    "           (--png FILE | --escp24 FILE | --escp9fine FILE | --escp9fast FILE | --pdf FILE\n"
    "            | --printer NAME | --port LPT1..COM3 [--settings FILE])\n"
    "items: STR x y size style text | S90 x y size style text | S90F x y size style text\n"
    "       BAR x y module height type data | BOX x1 y1 x2 y2 | ELL x1 y1 x2 y2\n"
    "positions and page size in tenths of a millimetre; bar-code types 1 Code 39, 2 Interleaved 2 of 5,\n"
    "3 Code 128 C, 4 Codabar, 5 EAN-13, 6 EAN-8, 7 UPC-A\n"
    "       tickets-print kit (--ticket | --insurance) [--data-dir DIR] [--data FILE] [--settings FILE]\n"
    "           [--png FILE]\n"
    "       tickets-print design-ticket [--data-dir DIR] [--screenshot FILE]\n"
    "       tickets-print design-insurance [--data-dir DIR] [--screenshot FILE]\n"
    "--printer and --port send the page as 24-pin ESC/P; --pdf prints it through the driver path;\n"
    "ports map to device files with PrinterPorts/LPT1 ... in the workstation settings (or --settings)\n"
    "kit prints every ticket of the print job file (Printer.TXT of the data folder, or --data) with the\n"
    "workstation's ticket or insurance layout; with --png it draws the first ticket into a picture instead\n"
    "design-ticket and design-insurance open the layout's design window (--screenshot: save a picture\n"
    "of it instead)\n");

// The workstation settings file of the client, where the port devices are mapped.
QString workstationSettingsFile() {
    return QDir::homePath() + QStringLiteral("/.config/Nuvex/Tickets.conf");
}

// The workstation's own folder, where the layouts and the print job file are.
QString workstationDataFolder() {
    return QDir::homePath() + QStringLiteral("/.local/share/Nuvex/Tickets");
}

// The port devices as a settings file maps them, read when a port is opened.
PortDeviceLookup portDevicesIn(const QString& settingsFile) {
    // The settings object is shared into the returned lookup so it outlives this function; each
    // lookup reads the value for that port's key.
    auto settings = std::make_shared<QSettings>(settingsFile, QSettings::IniFormat);
    return [settings](const QString& port) {
        return settings->value(OutputTargets::portSettingKey(port)).toString();
    };
}

// The output options of the page command, in the order they are listed when none or several are
// given.
const QStringList kPageOutputs{QStringLiteral("png"),       QStringLiteral("escp24"),
                               QStringLiteral("escp9fine"), QStringLiteral("escp9fast"),
                               QStringLiteral("pdf"),       QStringLiteral("printer"),
                               QStringLiteral("port")};

class Invocation {
  public:
    explicit Invocation(QTextStream& errors) : errors_(errors) {
        // Every valued option is registered for all commands, so a command accepts options it does
        // not use and ignores them.
        for (const char* name :
             {"type", "data", "module", "height", "png", "width", "font", "item", "escp24", "escp9fine",
              "escp9fast", "pdf", "printer", "port", "settings", "data-dir", "screenshot"}) {
            parser_.addOption(
                QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
        }
        // --ticket and --insurance are flags and take no value.
        for (const char* name : {"ticket", "insurance"})
            parser_.addOption(QCommandLineOption(QString::fromLatin1(name)));
        parser_.addPositionalArgument(QStringLiteral("command"), QString());
    }

    int run(const QStringList& arguments) {
        // The parser treats the first entry as the program name, so a placeholder goes in front of
        // the arguments, which come without it.
        if (!parser_.parse(QStringList{QStringLiteral("tickets-print")} + arguments))
            return bad(parser_.errorText());
        const QStringList commands = parser_.positionalArguments();
        // Exactly one positional argument must be given; with extra words such as "page extra" the
        // list equals no command and falls through to the unknown-command report.
        if (commands == QStringList{QStringLiteral("barcode")})
            return barcode();
        if (commands == QStringList{QStringLiteral("page")})
            return page();
        if (commands == QStringList{QStringLiteral("kit")})
            return kit();
        if (commands == QStringList{QStringLiteral("design-ticket")})
            return design(KitKind::Ticket);
        if (commands == QStringList{QStringLiteral("design-insurance")})
            return design(KitKind::Insurance);
        return bad(commands.isEmpty() ? QStringLiteral("no command given")
                                      : QStringLiteral("unknown command \"%1\"").arg(commands.join(u' ')));
    }

  private:
    int bad(const QString& message) {
        errors_ << "tickets-print: " << message << "\n" << kUsage;
        return kBadArguments;
    }

    int failed(const QString& message) {
        errors_ << "tickets-print: " << message << "\n";
        return kOutputFailed;
    }

    // A whole number option; `fallback` when absent and allowed to be.
    std::optional<int> number(const char* name, std::optional<int> fallback, int minimum) {
        const QString option = QString::fromLatin1(name);
        // An absent option with no fallback records a problem and returns the empty fallback.
        // Callers can therefore read several options before checking, and they report the last
        // problem recorded.
        if (!parser_.isSet(option)) {
            if (!fallback)
                problem_ = QStringLiteral("--%1 is required").arg(option);
            return fallback;
        }
        bool ok = false;
        const int value = parser_.value(option).toInt(&ok);
        // toInt fails on non-numeric text and on values outside int. For example, --module 0
        // against a minimum of 1 is refused, and the message quotes the raw text.
        if (!ok || value < minimum) {
            problem_ = QStringLiteral("--%1 must be a whole number of at least %2, not \"%3\"")
                           .arg(option)
                           .arg(minimum)
                           .arg(parser_.value(option));
            return std::nullopt;
        }
        return value;
    }

    int barcode() {
        const std::optional<int> type = number("type", std::nullopt, 1);
        const std::optional<int> module = number("module", 2, 1);
        const std::optional<int> height = number("height", 60, 1);
        // All three options are read before this check, so problem_ holds the message of the last
        // one that failed.
        if (!type || !module || !height)
            return bad(problem_);
        const std::optional<Symbology> symbology = SymbologyFromNumber(*type);
        // A number with no symbology is refused, quoting the range the usage text lists.
        if (!symbology)
            return bad(QStringLiteral("--type must be 1 to 7"));
        if (!parser_.isSet(QStringLiteral("data")))
            return bad(QStringLiteral("--data is required"));
        if (!parser_.isSet(QStringLiteral("png")))
            return bad(QStringLiteral("--png is required"));
        // When absent, module and height default to 2 and 60 from the reads above; the symbol is
        // drawn in black.
        const QImage symbol =
            RenderBarcode(*symbology, parser_.value(QStringLiteral("data")), *height, *module, kBlackColour);
        return savePng(symbol, parser_.value(QStringLiteral("png")));
    }

    int savePng(const QImage& image, const QString& file) {
        // A save that fails for any reason, such as an unwritable path, gives status 1.
        return image.save(file, "PNG") ? kDone
                                       : failed(QStringLiteral("cannot write the picture %1").arg(file));
    }

    std::optional<QString> chosenOutput() {
        QStringList chosen;
        for (const QString& output : kPageOutputs) {
            if (parser_.isSet(output))
                chosen << output;
        }
        // Zero outputs and several outputs are refused alike; for example, --png a.png --pdf
        // /t.pdf gives two and fails.
        if (chosen.size() != 1) {
            problem_ = QStringLiteral("give exactly one output of --%1")
                           .arg(kPageOutputs.join(QStringLiteral(", --")));
            return std::nullopt;
        }
        return chosen.first();
    }

    int page() {
        const std::optional<int> width = number("width", std::nullopt, 1);
        const std::optional<int> height = number("height", std::nullopt, 1);
        if (!width || !height)
            return bad(problem_);
        const std::optional<QString> output = chosenOutput();
        if (!output)
            return bad(problem_);
        std::vector<PageItem> items;
        // Every --item is parsed before the engine exists, so one bad spec ends the command with
        // status 2 and no output.
        for (const QString& spec : parser_.values(QStringLiteral("item"))) {
            QString error;
            const std::optional<PageItem> item = ParsePageItem(spec, error);
            if (!item)
                return bad(error);
            items.push_back(*item);
        }
        bool outputFailed = false;
        // Only the port output gives the engine a port map; the other outputs use default
        // services.
        PrintEngine engine(reportingTo(outputFailed), servicesWithPorts(*output == u"port"));
        if (parser_.isSet(QStringLiteral("font")))
            engine.setFontName(parser_.value(QStringLiteral("font")));
        // Picture and PDF output go the driver way and are drawn in black, while the ESC/P,
        // printer and port outputs use the ink colour.
        const bool toDriver = *output == u"png" || *output == u"pdf";
        engine.newPage(*width, *height);
        for (const PageItem& item : items)
            DrawPageItem(engine, item, toDriver ? kBlackColour : kInkColour);
        // The chosen option's value is the destination: a file path, a printer name or a port
        // name.
        const QString target = parser_.value(*output);
        if (*output == u"png")
            return savePng(engine.pageImage(), target);
        if (*output == u"pdf")
            return printPdf(engine, target, *width, *height, outputFailed);
        if (*output == u"printer" || *output == u"port")
            return printRaw(engine, *output, target, outputFailed);
        // Only escp24, escp9fine and escp9fast can reach this point.
        return writeEscp(engine.pageImage(), *output, target);
    }

    // An error sink that tells the failure and notes it in `outputFailed`.
    PrintErrorSink reportingTo(bool& outputFailed) {
        // The sink keeps a reference to the caller's flag, so the engine holding it must not
        // outlive that flag; each command keeps both on its own stack.
        return [this, &outputFailed](const QString& text) {
            outputFailed = true;
            errors_ << "tickets-print: " << text << "\n";
        };
    }

    // The engine's services; with `ports`, the port map of the settings file the options name, else
    // the workstation's.
    PrintEngineServices servicesWithPorts(bool ports) const {
        PrintEngineServices services;
        if (ports) {
            // --settings, when given, replaces the workstation settings file as the source of the
            // port map.
            services.portDevices = portDevicesIn(parser_.isSet(QStringLiteral("settings"))
                                                     ? parser_.value(QStringLiteral("settings"))
                                                     : workstationSettingsFile());
        }
        return services;
    }

    QString dataFolder() const {
        return parser_.isSet(QStringLiteral("data-dir")) ? parser_.value(QStringLiteral("data-dir"))
                                                         : workstationDataFolder();
    }

    int kit() {
        const bool ticket = parser_.isSet(QStringLiteral("ticket"));
        // Setting both flags or neither is refused alike, since in both cases ticket equals the
        // insurance flag.
        if (ticket == parser_.isSet(QStringLiteral("insurance")))
            return bad(QStringLiteral("give one of --ticket and --insurance"));
        bool outputFailed = false;
        // kit always gets a port map, chosen the same way as for page with --port.
        PrintEngine engine(reportingTo(outputFailed), servicesWithPorts(true));
        PrintKit kit(ticket ? KitKind::Ticket : KitKind::Insurance, engine, dataFolder());
        if (parser_.isSet(QStringLiteral("data")))
            kit.setDataPath(parser_.value(QStringLiteral("data")));
        if (parser_.isSet(QStringLiteral("png")))
            return drawFirstTicket(kit, parser_.value(QStringLiteral("png")));
        const PrintRunResult result = kit.printBatch();
        // Raw bytes still buffered after the batch are sent here, so any send failure reaches the
        // sink before the exit status is chosen.
        engine.flushRaw();
        // When result.printed() is false the run fails with result.problem; otherwise a failure
        // noted by the sink still gives status 1.
        if (!result.printed())
            return failed(result.problem);
        errors_ << "tickets-print: " << result.pagesPrinted << " page(s) printed\n";
        return outputFailed ? kOutputFailed : kDone;
    }

    // The first ticket of the data file drawn at full size in black, as the driver would print it.
    int drawFirstTicket(PrintKit& kit, const QString& png) {
        QString problem;
        // Only the first line of the data file is drawn. An unreadable file, a file with no lines
        // or a layout that fails to load each ends the command with status 1.
        const std::optional<QStringList> lines = ReadTicketLines(kit.dataPath(), problem);
        if (!lines)
            return failed(problem);
        if (lines->isEmpty())
            return failed(QStringLiteral("%1 holds no ticket").arg(kit.dataPath()));
        if (!kit.layout(problem))
            return failed(problem);
        // Composed at kPrintScale in black, the way the driver path renders it.
        kit.composePage(TicketRecordFields(lines->first()), kPrintScale, kBlackColour);
        return savePng(kit.engine().pageImage(), png);
    }

    int design(KitKind kind) {
        // Widgets need a QApplication; under a plain QCoreApplication the command fails with
        // status 1 before any window is made.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return failed(QStringLiteral("the design window needs a widget application"));
        // In the design window, engine errors appear as warning dialogs rather than on the error
        // stream.
        PrintEngine engine(
            [](const QString& text) { QMessageBox::warning(nullptr, QStringLiteral("打印"), text); });
        PrintKit kit(kind, engine, dataFolder());
        PrintKitDesignWindow window(kit);
        // Without --screenshot the window runs modally and its outcome is not looked at, so the
        // status is 0.
        if (!parser_.isSet(QStringLiteral("screenshot"))) {
            window.exec();
            return kDone;
        }
        window.show();
        // Events are processed once so the window is laid out and painted before it is grabbed.
        QApplication::processEvents();
        return savePng(window.grab().toImage(), parser_.value(QStringLiteral("screenshot")));
    }

    int printPdf(PrintEngine& engine, const QString& file, int width, int height, const bool& outputFailed) {
        // A relative PDF path is refused as a bad argument, giving status 2.
        if (!file.startsWith(u'/'))
            return bad(QStringLiteral("--pdf needs an absolute path"));
        // The target names the PDF file. The driver printer is then selected and the paper set to
        // the page's own custom width and height before printing.
        engine.setOutputTarget(file);
        engine.selectDriverPrinter();
        engine.setPaperSize(PaperSize::Custom);
        engine.setPaperWidth(width);
        engine.setPaperHeight(height);
        engine.printPageByDriver();
        // outputFailed is set by the error sink if printing reported a failure.
        return outputFailed ? kOutputFailed : kDone;
    }

    int printRaw(PrintEngine& engine, const QString& output, const QString& target,
                 const bool& outputFailed) {
        // A printer name must match an installed printer exactly. A port is matched without regard
        // to case and then upper-cased, so lpt1 is sent as LPT1.
        if (output == u"printer" && !engine.installedPrinters().contains(target)) {
            return bad(QStringLiteral("\"%1\" is not an installed printer (installed: %2)")
                           .arg(target, engine.installedPrinters().join(QStringLiteral(", "))));
        }
        if (output == u"port" && !PrintEngine::portNames().contains(target, Qt::CaseInsensitive)) {
            return bad(QStringLiteral("--port must be one of %1")
                           .arg(PrintEngine::portNames().join(QStringLiteral(", "))));
        }
        engine.setOutputTarget(output == u"port" ? target.toUpper() : target);
        // The page goes out as 24-pin ESC/P and the raw buffer is flushed at once, so any send
        // failure is noted before outputFailed is read.
        engine.sendPage24Pin();
        engine.flushRaw();
        return outputFailed ? kOutputFailed : kDone;
    }

    int writeEscp(const QImage& page, const QString& output, const QString& file) {
        // The last branch serves escp9fast, the only other output that reaches writeEscp.
        const QByteArray bytes = output == u"escp24"      ? EscpPage24Pin(page, kInkColour)
                                 : output == u"escp9fine" ? EscpPage9PinFine(page, kInkColour)
                                                          : EscpPage9PinFast(page, kInkColour);
        QFile out(file);
        // A short write also counts as a failure; the message then carries the file's error
        // string.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            return failed(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
        }
        return kDone;
    }

    QTextStream& errors_;
    QCommandLineParser parser_;
    // The last message left by number or chosenOutput, read by the caller right after a failed
    // check.
    QString problem_;
};

}  // namespace

int RunTicketsPrint(const QStringList& arguments, QTextStream& errors) {
    // A fresh Invocation for each call, so parser state and problem_ never carry over between
    // runs.
    return Invocation(errors).run(arguments);
}
