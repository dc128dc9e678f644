#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "shell/period_picker.h"
#include "shell/tool_actions.h"

class DataSetModel;
class DeskArea;
class DeskContext;
class GridModule;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class QWidget;

// The main window's grid workspace: the title strip with the eight tool buttons, the title and the
// date and year/month pickers; the shared record grid with its context menu; and the grid module
// that is open in it. A tool button checks the open module's rights first, then the module acts;
// what a module does not take over (find, filter, delete, the field editor) the workspace does.
class GridWorkspace : public QObject {
    Q_OBJECT
  public:
    GridWorkspace(DeskContext& desk, DeskArea& deskArea, QWidget* titleStripParent);
    ~GridWorkspace() override;

    QWidget* titleStrip() const { return titleStrip_; }
    QLabel* infoStrip() const { return infoStrip_; }
    QTableView* grid() const { return grid_; }
    QToolButton* toolButton(ToolAction action) const { return toolButtons_[static_cast<size_t>(action)]; }
    QString title() const;
    void setTitle(const QString& title);
    GridModule* openModule() const { return module_.get(); }
    bool isShown() const;
    int recordCount() const;

    // Opens the module's rows in the grid; a failure to fetch them is told and closes the
    // workspace.
    void open(std::unique_ptr<GridModule> module);
    // Closes the module and hides the grid; the title shows `title`.
    void close(const QString& title);
    // Enables the buttons of a toolbar mode; a mode other than Closed shows the grid.
    void setToolbarMode(ToolbarMode mode);
    // A tool button was pressed: its right is checked, then the open module acts.
    void runToolAction(ToolAction action);
    // A key pressed while the grid is shown: digits press the tool buttons, + and - move through
    // the rows, "." deletes, Esc closes, a module's letter runs its own action and any other key
    // edits the current row.
    void handleKey(int key, const QString& text);

  signals:
    void recordCountChanged(int count);
    // The close button or its key: the main window closes the module.
    void closeRequested();

  private:
    void buildTitleStrip(QWidget* parent);
    void buildGrid(DeskArea& deskArea);
    void buildGridMenu();
    PickedPeriod pickedPeriod() const;
    void showPicker(const GridModule& module);
    void rerunForPicker(PeriodPicker changed);
    void showColumnsInOrder();
    void showRecordCount();
    void selectCurrentRow();
    void runGenericAction(ToolAction action);
    void editCurrentField();
    void findFirst();
    void findNext();
    void deleteCurrentRow();

    DeskContext& desk_;
    QWidget* titleStrip_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    std::array<QToolButton*, kToolActionCount> toolButtons_{};
    QDateEdit* datePicker_ = nullptr;
    QWidget* yearMonthBar_ = nullptr;
    QComboBox* yearChoice_ = nullptr;
    QComboBox* monthChoice_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* infoStrip_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    std::unique_ptr<DataSetModel> model_;
    std::unique_ptr<GridModule> module_;
    // The field and text of the last search in the grid, for find-next.
    QString lastSearchField_;
    QString lastSearchText_;
};
