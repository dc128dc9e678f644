#pragma once

#include <QString>
#include <QStringList>

#include "inspection/inspection_results.h"
#include "inspection/inspection_settings.h"

class AppServer;
class ClientDataSet;
class Clock;
class Prompter;
struct Session;
struct SystemParameters;

// The texts of the inspection window's boxes: the bus picked, its driver and its attendant.
struct InspectionBoxes {
    QString bus;
    QString driver;
    QString attendant;
};

// What the pass notice prints besides its fixed captions.
struct PassNoticeTexts {
    QString title1;
    QString title2;
    QString number;  // "编号：R31-0000000042"
    QString bus;
    QString inspector;
    QString time;  // as stored in 检验日期
};

// What the window does after a save.
enum class AfterSave {
    Nothing,
    FocusBus,          // no bus was picked: the bus box is empty and wants the focus
    OpenReasonDialog,  // a failed sheet without reasons, and the inspector wants to write them now
};

// The safety inspection of one bus at a time: picking the bus loads its open inspection (one whose
// bus has not left yet, 离站时间 "88:88") or starts a new one, the inspector marks the ten items
// and writes the reasons of a failure, a save stores it, and the record sheet and the pass notice
// may be printed only after a save that leaves them meaningful.
//
// A new inspection is stored under the server lock "AJLock": its item results, then the
// inspection row that refers to them by the largest ID, then its number read back as the largest
// 安检单号, all in the lock's group, so two desks saving at once cannot swap numbers. After that the
// desk edits what it stored, so saving again (say with the reasons of a failure) updates that
// inspection instead of storing a second one.
class InspectionDesk {
  public:
    enum class Mode { New, Editing };

    // `buses` is the station's bus register, opened by the window; its current row is the bus
    // picked in the lookup.
    InspectionDesk(AppServer& server, const Session& session, const SystemParameters& parameters,
                   ClientDataSet& buses, const Clock& clock, Prompter& prompter);

    // The window opens: printing off, the unit line from the parameters, the item texts from the
    // settings row. False when there is no settings row yet; the settings editor stores it.
    bool open();
    // The item texts, title and footnote from the settings row; false (texts unchanged) without it.
    bool loadCheckItems();
    // The bus chosen in the lookup (a bus code as typed or chosen): its open inspection, or a new one.
    void pickBus(const QString& busText);
    // A click on the mark of item n (1 to 10).
    void toggleMark(int n);
    // The reason dialog opens with these reasons and closes with `setReasons`.
    QString takeReasonsForEditing() { return results_.takeReasonsForEditing(); }
    void setReasons(const QString& reasons) { results_.setReasons(reasons); }
    AfterSave save();
    // Whether the operator may print in this module; says so when not.
    bool mayPrint();

    InspectionBoxes& boxes() { return boxes_; }
    const InspectionSettings& settings() const { return settings_; }
    void setSettings(const InspectionSettings& settings) { settings_ = settings; }
    const InspectionResults& results() const { return results_; }
    Mode mode() const { return mode_; }
    // The 明细表号 of the inspection being edited; 0 for a new one.
    qint64 recordNumber() const { return recordNumber_; }
    QString unitLine() const { return unitLine_; }
    QString timeLine() const { return timeLine_; }
    const PassNoticeTexts& notice() const { return notice_; }
    bool recordSheetPrintable() const { return recordSheetPrintable_; }
    bool noticePrintable() const { return noticePrintable_; }

  private:
    void loadOpenInspection();
    // The item flags are "1" (passed) or "0", items 1 to 10.
    bool storeNew(const QStringList& itemFlags, bool passed);
    void updateOpen(const QStringList& itemFlags, bool passed);
    qint64 largest(const QString& query);
    void showInspectionTime(const QString& time);
    void disablePrinting();

    AppServer& server_;
    const Session& session_;
    const SystemParameters& parameters_;
    ClientDataSet& buses_;
    const Clock& clock_;
    Prompter& prompter_;

    InspectionSettings settings_ = InspectionSettings::defaults();
    InspectionResults results_;
    InspectionBoxes boxes_;
    PassNoticeTexts notice_;
    Mode mode_ = Mode::New;
    qint64 recordNumber_ = 0;
    QString unitLine_;
    QString timeLine_ = QStringLiteral("检验时间：");
    bool recordSheetPrintable_ = false;
    bool noticePrintable_ = false;
};
