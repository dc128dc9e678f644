#pragma once

#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "printing/kit_layout.h"

class PrintEngine;

// The two print kits of a workstation: tickets, and the insurance slips sold with them.
enum class KitKind { Ticket, Insurance };

// How a kit sends a page: ESC/P bit images for a 24-pin or 9-pin head, or the printer driver.
enum class KitOutput { Pin24, Pin9Fine, Pin9Fast, Driver };

struct KitMode {
    QString name;  // as the output-mode list shows it
    KitOutput output;
};

// What a print run did: the pages it composed, or why it printed nothing (in words for the
// seller). Output failures are not here: they go to the engine's error sink.
struct PrintRunResult {
    int pagesPrinted = 0;
    QString problem;

    bool printed() const { return problem.isEmpty(); }
};

// A print kit: one layout of positioned items over the fields of a ticket, kept in a layout file
// of the program folder, and the print run that prints every ticket of the print job file with it
// through the direct print engine. A workstation creates one of each kind at start-up and keeps
// them for the program's life.
class PrintKit {
  public:
    PrintKit(KitKind kind, PrintEngine& engine, const QString& programFolder);

    KitKind kind() const { return kind_; }
    // "车票打印套件" or "单证打印设置".
    QString title() const;
    // "SysDb.TXT" or "SysDb2.TXT", in the program folder.
    QString layoutFileName() const;
    QString layoutPath() const;
    // The layout a workstation starts with, shipped with the program.
    QString defaultLayoutResource() const;
    const std::vector<KitMode>& modes() const;
    PrintEngine& engine() const { return engine_; }

    // The print job file the kit prints from: "Printer.TXT" in the program folder unless set.
    QString dataPath() const { return dataPath_; }
    void setDataPath(const QString& path) { dataPath_ = path; }
    QString defaultDataPath() const;

    // The layout, read when it is not held yet: from the layout file, or the shipped default when
    // the workstation has no layout file. Nothing, and why in `problem`, when it cannot be used.
    const KitLayout* layout(QString& problem);
    // Replaces the held layout (the design window's edits); saveLayout writes it.
    void setLayout(const KitLayout& layout) { layout_ = layout; }
    // Writes the held layout to the layout file, items in order of their numbers.
    bool saveLayout(QString& problem);
    // Lets go of the held layout, so that the next use reads the file again.
    void forgetLayout() { layout_.reset(); }
    // The layout shipped with the program, for a workstation whose own file is unusable.
    KitLayout shippedLayout() const;

    // Prints every ticket line of the data file, one page each, and returns once the last page is
    // composed (raw output may still wait in the engine's buffer). Nothing is printed when the
    // layout cannot be used, has no items, or the data file cannot be read.
    PrintRunResult printBatch();

    // Prints the 24-pin head's pin test on the output as set (a port is allowed), when the mode is
    // the ticket kit's "直接打印"; otherwise prints nothing and returns false.
    bool printPinTest();

    // Composes the ticket on a new page of the engine at `scale` percent (kPrintScale to print,
    // kPreviewScale for the design preview) in `colour`. Returns each item's box in page pixels.
    std::vector<QRect> composePage(const QStringList& fields, int scale, QRgb colour);

    // The first ticket of the data file for designing against. When it has no field 21 (also when
    // the file is missing or empty), the sample ticket is written over the file first. Returns the
    // ticket's fields; `problem` says when the file could not be written.
    QStringList designTicket(QString& problem);

  private:
    std::optional<KitLayout> readLayout(const QString& path, QString& problem) const;
    // The installed printer the setting names, else the first installed printer, else LPT1.
    QString printTarget(const QString& setting) const;
    void choosePrinterAndMode(KitLayout& layout) const;
    void printPage(const QStringList& fields, const KitMode& mode);

    KitKind kind_;
    PrintEngine& engine_;
    QString programFolder_;
    QString dataPath_;
    std::optional<KitLayout> layout_;
};

// The lines of a print job file (GBK), blank lines left out; nothing when it cannot be read, with
// why in `problem`.
std::optional<QStringList> ReadTicketLines(const QString& path, QString& problem);
