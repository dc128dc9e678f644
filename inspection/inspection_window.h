#pragma once

#include <QDialog>
#include <memory>

#include "inspection/inspection_desk.h"
#include "shell/session_server.h"

class Clock;
class DeskContext;
class PassNoticePanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class RecordSheet;

// "客车安检系统": the record sheet on the left as it will be printed, where the inspector clicks
// a mark to fail or pass an item, the reason line to write the reasons and an item's texts to
// change the station's settings; on the right the bus lookup, the driver and attendant, saving and
// the two documents to preview or print.
class InspectionWindow : public QDialog {
    Q_OBJECT
  public:
    InspectionWindow(DeskContext& desk, const Clock& clock, QWidget* parent = nullptr);
    ~InspectionWindow() override;

    // Opens the bus register and reads the settings, storing them first when the station has none;
    // then the window can be shown.
    bool openWindow();

    QScrollArea* sheetArea = nullptr;
    RecordSheet* sheet = nullptr;
    QLabel* usageNote = nullptr;
    QComboBox* busBox = nullptr;
    QLabel* stateMark = nullptr;
    QLineEdit* cardEdit = nullptr;
    QLineEdit* driverEdit = nullptr;
    QLineEdit* attendantEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* previewSheetButton = nullptr;
    QPushButton* previewNoticeButton = nullptr;
    QPushButton* printSheetButton = nullptr;
    QPushButton* printNoticeButton = nullptr;
    // The pass notice, laid out for printing only.
    std::unique_ptr<PassNoticePanel> notice;

    void pickBus();
    void toggleMark(int item);
    void editReasons();
    // Opens the settings editor at an entry (an item from 0, the footnote, or -1 for the last one).
    void editSettings(int entry);
    void save();
    void printRecordSheet(bool preview);
    void printNotice(bool preview);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    QWidget* buildSideColumn();
    void showDesk();
    // The boxes as the inspector left them, for the desk to read.
    void takeBoxes();

    DeskContext& context_;
    SessionServer server_;
    InspectionDesk desk_;
    int lastSettingsEntry_ = 0;
};
