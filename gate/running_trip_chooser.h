#pragma once

#include <QDialog>

#include "protocol/dataset.h"

class QTableWidget;

// "车次选择": today's running trips, the cursor on the first of the current hour. Enter takes the
// row's trip, Esc takes none, "+" and "-" move.
class RunningTripChooser : public QDialog {
    Q_OBJECT
  public:
    // `trips` has the columns 车次, 线路名称, 类型, 发车时间, 检票口, ordered by departure.
    RunningTripChooser(const wire::DataSet& trips, const QString& currentHour, QWidget* parent = nullptr);

    QString chosenTrip() const { return chosen_; }

    QTableWidget* tripGrid = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString chosen_;
};

// The statement of the chooser's rows.
QString runningTripsStatement();
