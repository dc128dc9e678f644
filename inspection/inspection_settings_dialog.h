#pragma once

#include <QDialog>

#include "inspection/inspection_settings.h"

class AppServer;
class Prompter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The station's texts of the record sheet: the title, and per entry of the list either one item's
// name and requirement or the footnote. "确认修改" sends every text; "取消" drops the edits. When
// the settings row is missing it is stored from the window's texts as the editor opens, so it
// exists whichever button closes the editor.
class InspectionSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kFootnoteEntry = InspectionSettings::kItems;

    InspectionSettingsDialog(AppServer& server, Prompter& prompter, QWidget* parent = nullptr);

    // Reads (or first stores) the row and opens at `entry` (0 to 9 an item, kFootnoteEntry the
    // footnote); false when the server could not be asked (the person was told).
    bool load(const InspectionSettings& windowTexts, int entry);
    // The entry chosen last.
    int entry() const;

    QListWidget* entryList = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLabel* nameCaption = nullptr;
    QPlainTextEdit* nameEdit = nullptr;
    QPlainTextEdit* requirementEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // "确认修改": sends the texts and closes.
    void saveAndClose();

  private:
    void showEntry(int entry);
    // Keeps what the memos hold in the texts of the entry they edit.
    void keepEdits();

    AppServer& server_;
    Prompter& prompter_;
    InspectionSettings texts_;
    int shownEntry_ = -1;
};
