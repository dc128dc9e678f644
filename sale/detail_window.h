#pragma once

#include <QDialog>
#include <memory>

class ClientDataSet;
class DataSetModel;
class QLabel;
class QTableView;

// "详细情况": the rows of a dataset in a read-only grid, one row selected at a time, with a line of
// text below. Esc closes; closing lets go of the rows.
class DetailWindow : public QDialog {
    Q_OBJECT
  public:
    explicit DetailWindow(QWidget* parent = nullptr);
    ~DetailWindow() override;

    // Lists the dataset's rows until the window closes, the first `hiddenColumns` of them hidden;
    // the dataset is closed then.
    void showRows(ClientDataSet& rows, const QString& statusText = {}, int hiddenColumns = 0);

    QTableView* grid = nullptr;
    QLabel* statusPanel = nullptr;

  protected:
    void done(int result) override;

  private:
    std::unique_ptr<DataSetModel> model_;
    ClientDataSet* rows_ = nullptr;
};
