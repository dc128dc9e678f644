#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class DataSetModel;
class FestivalFareTable;
class Prompter;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;

// "节日票价表": the festival dates, each a copy of the six fares of every stop, kept through a
// FestivalFareTable. A date is typed or chosen in the date box and made from the fare table (新增)
// or from the copied date (复制, 粘帖), raised by a percentage (确定上浮), deleted (删除), or all
// dates are cleared (清空); a row is corrected in the row editor (double-click or a letter key).
// The table is opened when the window is shown and closed when it closes.
class FestivalFareWindow : public QDialog {
    Q_OBJECT
  public:
    FestivalFareWindow(FestivalFareTable& table, Prompter& prompter, QWidget* parent = nullptr);
    ~FestivalFareWindow() override;

    QComboBox* dateChoice;
    QPushButton* addDateButton;
    QPushButton* deleteDateButton;
    QPushButton* clearDatesButton;
    QPushButton* copyDateButton;
    QPushButton* pasteDateButton;
    QComboBox* fareClassChoice;
    QSpinBox* raisePercent;
    QPushButton* raiseButton;
    QPushButton* closeButton;
    QTableView* fareGrid;

    void listChosenDate();
    void addDate();
    void deleteDate();
    void raiseFares();
    void clearDates();
    void copyDate();
    void pasteDate();
    void editCurrentRow();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs an action of the table, showing the server's message when it refused a call; the date
    // box then lists the table's dates.
    void run(const std::function<void()>& action);
    QStringList listedDates() const;
    void showDates();
    void bindGrid();

    FestivalFareTable& table_;
    Prompter& prompter_;
    std::unique_ptr<DataSetModel> model_;
};
