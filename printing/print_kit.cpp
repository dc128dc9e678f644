/*
 * Reads, saves and prints with a kit's layout. The kit reads its layout lazily, from the program
 * folder's layout file or else the shipped resource, and holds it until forgetLayout. A print run
 * reads the non-blank GBK lines of the print job file, sets the engine's font, target and mode,
 * and then composes and sends one page per line. composePage serves both printing and the design
 * preview, which differ only in scale and colour. designTicket gives the preview a real ticket, or
 * writes a sample one over the job file.
 */
#include "printing/print_kit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "common/gbk.h"
#include "printing/kit_page.h"
#include "printing/print_engine.h"
#include "printing/ticket_record.h"

namespace {

const QString kPrintJobFile = QStringLiteral("Printer.TXT");
// The port used when the workstation has no printer installed.
const QString kFallbackPort = QStringLiteral("LPT1");
// The ticket printers have 24-pin heads.
constexpr int kTicketPrinterPins = 24;
// The field that every ticket the sale writes has and a stale or foreign file lacks.
constexpr int kTripKindField = 21;

// Modes are picked by the layout's saved mode number, so the order of these lists is part of the
// layout file's meaning. Mode 0 of each list is direct 24-pin output, which is what
// choosePrinterAndMode falls back to.
const std::vector<KitMode>& ticketModes() {
    static const std::vector<KitMode> modes{{QStringLiteral("直接打印"), KitOutput::Pin24},
                                            {QStringLiteral("驱动打印"), KitOutput::Driver}};
    return modes;
}

const std::vector<KitMode>& insuranceModes() {
    static const std::vector<KitMode> modes{{QStringLiteral("24针直接打印"), KitOutput::Pin24},
                                            {QStringLiteral("9针直接打印-清晰"), KitOutput::Pin9Fine},
                                            {QStringLiteral("9针直接打印-快速"), KitOutput::Pin9Fast},
                                            {QStringLiteral("驱动程序打印"), KitOutput::Driver}};
    return modes;
}

// Paper feeds are given in tenths of a millimetre and sent in 1/180 inch, by the printers' own
// factor (not the 0.7086 of positions).
int feedDots(int tenths) {
    // Rounds to the nearest dot; for example 100 tenths gives 72.2892 + 0.5, which truncates to 72
    // dots.
    return static_cast<int>(tenths * 0.722892 + 0.5);
}

int modeIndex(const KitSettings& settings, const std::vector<KitMode>& modes) {
    // Out-of-range mode numbers from a layout file are clamped instead of failing; for example
    // mode 7 with the two ticket modes gives 1, and -3 gives 0.
    return std::clamp(settings.mode, 0, static_cast<int>(modes.size()) - 1);
}

std::optional<QByteArray> readFile(const QString& path, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

}  // namespace

std::optional<QStringList> ReadTicketLines(const QString& path, QString& problem) {
    QString why;
    const std::optional<QByteArray> bytes = readFile(path, why);
    if (!bytes) {
        problem = QStringLiteral("无法读取打印数据文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    }
    QStringList lines;
    // Splits on LF and drops a trailing CR, so CRLF files give the same lines. Lines holding only
    // whitespace are left out; every other line keeps its spacing.
    for (QString line : decodeGbk(*bytes).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

PrintKit::PrintKit(KitKind kind, PrintEngine& engine, const QString& programFolder)
    : kind_(kind), engine_(engine), programFolder_(programFolder), dataPath_(defaultDataPath()) {}

QString PrintKit::title() const {
    return kind_ == KitKind::Ticket ? QStringLiteral("车票打印套件") : QStringLiteral("单证打印设置");
}

QString PrintKit::layoutFileName() const {
    return kind_ == KitKind::Ticket ? QStringLiteral("SysDb.TXT") : QStringLiteral("SysDb2.TXT");
}

QString PrintKit::layoutPath() const {
    return QDir(programFolder_).filePath(layoutFileName());
}

QString PrintKit::defaultLayoutResource() const {
    return QStringLiteral(":/printing/default_layouts/") + layoutFileName();
}

const std::vector<KitMode>& PrintKit::modes() const {
    return kind_ == KitKind::Ticket ? ticketModes() : insuranceModes();
}

QString PrintKit::defaultDataPath() const {
    return QDir(programFolder_).filePath(kPrintJobFile);
}

// Read and parse failures end in the same message, carrying either the file error or the parser's
// reason. The parser is given the number of modes this kit has.
std::optional<KitLayout> PrintKit::readLayout(const QString& path, QString& problem) const {
    QString why;
    const std::optional<QByteArray> bytes = readFile(path, why);
    std::optional<KitLayout> layout;
    if (bytes)
        layout = ParseKitLayout(*bytes, static_cast<int>(modes().size()), why);
    if (!layout) {
        problem = QStringLiteral("打印样式 %1 无法使用：%2").arg(QDir::toNativeSeparators(path), why);
    }
    return layout;
}

const KitLayout* PrintKit::layout(QString& problem) {
    // Only a missing layout file falls back to the shipped resource; an existing but unusable file
    // gives nothing. The result is held, so later calls do not read again until forgetLayout.
    if (!layout_)
        layout_ = readLayout(QFile::exists(layoutPath()) ? layoutPath() : defaultLayoutResource(), problem);
    return layout_ ? &*layout_ : nullptr;
}

KitLayout PrintKit::shippedLayout() const {
    QString problem;
    // An unusable shipped layout gives an empty KitLayout rather than nothing.
    return readLayout(defaultLayoutResource(), problem).value_or(KitLayout{});
}

bool PrintKit::saveLayout(QString& problem) {
    if (!layout_) {
        problem = QStringLiteral("没有可保存的打印样式");
        return false;
    }
    QSaveFile file(layoutPath());
    // QSaveFile replaces the layout file only on commit, so a failed write leaves the previous
    // file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeKitLayout(*layout_)) < 0 || !file.commit()) {
        problem = QStringLiteral("无法保存打印样式 %1：%2")
                      .arg(QDir::toNativeSeparators(layoutPath()), file.errorString());
        return false;
    }
    return true;
}

QString PrintKit::printTarget(const QString& setting) const {
    const QStringList& installed = engine_.installedPrinters();
    if (installed.contains(setting))
        return setting;
    // For example, a setting naming a printer that is no longer installed gives the first
    // installed printer, and with none installed it gives LPT1.
    return installed.isEmpty() ? kFallbackPort : installed.first();
}

void PrintKit::choosePrinterAndMode(KitLayout& layout) const {
    KitSettings& settings = layout.settings;
    engine_.setOutputTarget(printTarget(settings.outputTarget));
    // The target equals the setting only when the setting names an installed printer. Driver mode
    // is kept only in that case; otherwise the mode becomes 0, direct printing. The change is made
    // in the held layout, which is where the design window reads it back.
    const bool namesPrinter = engine_.outputTarget() == settings.outputTarget;
    if (modes().at(modeIndex(settings, modes())).output == KitOutput::Driver && !namesPrinter)
        settings.mode = 0;
}

bool PrintKit::printPinTest() {
    QString problem;
    const KitLayout* current = layout(problem);
    const KitSettings settings = current ? current->settings : KitSettings{};
    // Only the ticket kit in mode 0 prints the pin test. A missing layout counts as default
    // settings.
    if (kind_ != KitKind::Ticket || modeIndex(settings, modes()) != 0)
        return false;
    // A non-empty setting is used as it stands, even when it is a port or an uninstalled printer;
    // only an empty setting goes through printTarget.
    engine_.setOutputTarget(settings.outputTarget.isEmpty() ? printTarget(settings.outputTarget)
                                                            : settings.outputTarget);
    engine_.printPinTest(kTicketPrinterPins);
    return true;
}

PrintRunResult PrintKit::printBatch() {
    PrintRunResult result;
    if (!layout(result.problem))
        return result;
    const std::optional<QStringList> tickets = ReadTicketLines(dataPath_, result.problem);
    if (!tickets)
        return result;
    // Checked after the data file is read, so an unreadable data file is reported before an empty
    // layout.
    if (layout_->items.empty()) {
        result.problem = QStringLiteral("打印样式中没有任何项目，没有打印");
        return result;
    }
    engine_.setFontName(layout_->settings.defaultFont);
    choosePrinterAndMode(*layout_);
    const KitSettings& settings = layout_->settings;
    const KitMode& mode = modes().at(modeIndex(settings, modes()));
    // Unidirectional printing is switched on once, before the first page, and only for the direct
    // modes.
    if (mode.output != KitOutput::Driver && settings.unidirectional)
        engine_.setUnidirectional(true);
    for (const QString& ticket : *tickets) {
        // pagesPrinted counts composed pages; output failures go to the engine's error sink and do
        // not lower it.
        printPage(TicketRecordFields(ticket), mode);
        ++result.pagesPrinted;
    }
    return result;
}

void PrintKit::printPage(const QStringList& fields, const KitMode& mode) {
    const KitSettings& settings = layout_->settings;
    const bool direct = mode.output != KitOutput::Driver;
    // Set again for every page because each send clears the flag.
    engine_.setPageTurned(settings.turned);
    // Feeds are sent only in the direct modes; driver pages get neither the feed before nor the
    // feed after.
    if (direct && settings.feedBefore != 0)
        engine_.feedPaper(feedDots(settings.feedBefore));
    // Direct pages are drawn in kInkColour, the same colour sendEncoded gives the ESC/P encoders.
    // Driver pages are drawn in black.
    composePage(fields, kPrintScale, direct ? kInkColour : kBlackColour);
    switch (mode.output) {
        case KitOutput::Pin24:
            engine_.sendPage24Pin();
            break;
        case KitOutput::Pin9Fine:
            engine_.sendPage9PinFine();
            break;
        case KitOutput::Pin9Fast:
            engine_.sendPage9PinFast();
            break;
        // The paper size must be set to Custom before the height and width, because those setters
        // only act while the size is Custom. This branch returns early, so driver pages get no
        // feed after and no page-done mark.
        case KitOutput::Driver:
            engine_.selectDriverPrinter();
            engine_.setPaperSize(PaperSize::Custom);
            engine_.setPaperHeight(settings.pageHeight);
            engine_.setPaperWidth(settings.pageWidth);
            engine_.printPageByDriver();
            return;
    }
    if (settings.feedAfter != 0)
        engine_.feedPaper(feedDots(settings.feedAfter));
    // Marks the page complete so the raw output sends it as its own job.
    engine_.setPageDone(true);
}

std::vector<QRect> PrintKit::composePage(const QStringList& fields, int scale, QRgb colour) {
    QString problem;
    const KitLayout* current = layout(problem);
    // Without a usable layout, a page sized from default settings is still made so the preview
    // shows a blank page, and no boxes are returned.
    const KitSettings& settings = current ? current->settings : KitSettings{};
    // Scale is a percentage; for example a 2100-tenths width at scale 50 gives a 1050-wide page.
    engine_.newPage(settings.pageWidth * scale / 100, settings.pageHeight * scale / 100);
    if (!current)
        return {};
    // The setting is the zero-based index of the symbology list, while symbology numbers start at
    // 1; a number that does not convert falls back to Code39.
    engine_.setBarcodeSymbology(SymbologyFromNumber(settings.symbology + 1).value_or(Symbology::Code39));
    return DrawKitItems(engine_, *current, fields, scale, colour);
}

QStringList PrintKit::designTicket(QString& problem) {
    QString ignored;
    const std::optional<QStringList> lines = ReadTicketLines(dataPath_, ignored);
    if (lines && !lines->isEmpty()) {
        const QStringList fields = TicketRecordFields(lines->first());
        // A first ticket that has field 21 is used as it is; anything else is treated as stale and
        // replaced by the sample.
        if (!fields.value(kTripKindField).isEmpty())
            return fields;
    }
    const QString sample = SampleTicketLine();
    QSaveFile file(dataPath_);
    // The sample is written in GBK with CRLF over the job file. When writing fails, the reason
    // goes to `problem`, but the sample's fields are still returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeGbk(sample + QStringLiteral("\r\n"))) < 0 ||
        !file.commit()) {
        problem = QStringLiteral("无法写入打印数据文件 %1：%2")
                      .arg(QDir::toNativeSeparators(dataPath_), file.errorString());
    }
    return TicketRecordFields(sample);
}
