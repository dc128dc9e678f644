#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "shell/record_edit.h"

class Prompter;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The modal form that edits the current row of a main-window table. It has the table's edits, a
// six-button navigator, "+" to append a row (only when opened by New), "确 定" that saves and
// closes, "取消" that closes without writing, and a help panel with the help text of the edit
// that has the focus. Every move goes through the edit session, so a changed row is saved before
// the cursor leaves it.
//
// Keys: Enter moves to the next control; "+" appends when "+" is enabled, else moves to the next
// row; "-" moves to the prior row when "+" is disabled; Esc closes.
class RecordEditForm : public QDialog {
    Q_OBJECT
  public:
    // `save` writes the current row; false (refused) keeps the form up and the row current.
    using SaveRow = std::function<bool()>;

    RecordEditForm(const QString& caption, ClientDataSet& rows, RecordEditState& state, bool addMode,
                   Prompter& prompter, QWidget* parent = nullptr);
    ~RecordEditForm() override;

    RecordEditSession& editSession() { return *session_; }
    // Where the form's save comes from; set by the table's form before it is shown.
    void setSave(SaveRow save) { saveRow_ = std::move(save); }
    // What the form does besides filling its edits whenever it shows a row.
    void setRowShown(std::function<void()> shown) { rowShown_ = std::move(shown); }

    // Appends a row with "+" (the main window's New does the same before showing the form).
    void appendRow();
    // "确 定": saves the row and closes the form when it was written.
    void saveAndClose();
    // "取消" and Esc: the row's unsaved changes go and nothing is written.
    void reject() override;
    // Shows the current row's values in the edits.
    void loadRow();
    QLineEdit* edit(const QString& field) const;
    // Puts the focus on the control bound to `field` (after a refused value), when there is one.
    void focusField(const QString& field);
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QToolButton* addButton = nullptr;
    // The help text of the edit that has the focus.
    QLabel* helpPanel = nullptr;

  protected:
    enum class EditKind { Text, Number, ReadOnly };
    // Adds a labelled edit bound to `field`, with the help text the help panel shows while it
    // has the focus. maxLength 0 leaves the length open.
    QLineEdit* addEdit(const QString& label, const QString& field, const QString& help,
                       EditKind kind = EditKind::Text, int maxLength = 0);
    // A drop-down list of fixed choices bound to `field`.
    QComboBox* addChoice(const QString& label, const QString& field, const QString& help,
                         const QStringList& choices);
    // A check box bound to a bit field.
    QCheckBox* addCheck(const QString& caption, const QString& field, const QString& help);
    // Places a control of the form's own at the next place, beside `label`.
    void addRow(const QString& label, QWidget* control);
    // How many label and control pairs stand side by side (one unless a form has many fields).
    void setColumns(int columns) { columns_ = columns; }
    // Runs `action`, showing a server error to the person instead of letting it escape.
    void guarded(const std::function<void()>& action);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Binding {
        QString field;
        QString help;
        QWidget* control;
        std::function<void(const ClientDataSet&)> load;
    };
    void bind(const QString& field, const QString& help, QWidget* control,
              std::function<void(const ClientDataSet&)> load);
    void buildNavigator(QGridLayout* layout);
    void editChanged(const QString& field, const QString& text);
    bool saveRow() const { return !saveRow_ || saveRow_(); }
    void move(void (RecordEditSession::*step)());
    bool handleKey(int key, const QString& text);

    Prompter& prompter_;
    std::unique_ptr<RecordEditSession> session_;
    SaveRow saveRow_;
    std::function<void()> rowShown_;
    QGridLayout* fieldsLayout_ = nullptr;
    QList<Binding> bindings_;
    int columns_ = 1;
    int placed_ = 0;
    bool loading_ = false;
};
