#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "route_network/festival_fares.h"

class AppServer;
class ClientDataSet;
class DataSetModel;
class Prompter;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;

// "节日票价表": the festival dates, each a copy of the six fares of every stop. A date is made from
// the fare table (新增) or from another date (复制, 粘帖), raised by a percentage (确定上浮), deleted
// (删除) or all dates cleared (清空); a row is corrected in the row editor (double-click or a
// letter key). Every change is sent in one all-or-none group, so a date is never half made or
// half raised, and the listing then shows what the server stored.
//
// `query` is the main window's general-purpose dataset, borrowed for the listing while the window
// is shown and closed again when it closes; `tickprice` holds the fare table.
class FestivalFareWindow : public QDialog {
    Q_OBJECT
  public:
    FestivalFareWindow(AppServer& server, ClientDataSet& query, ClientDataSet& tickprice, Prompter& prompter,
               QWidget* parent = nullptr);
    ~FestivalFareWindow() override;

    QComboBox* ComboBox2;  // 调价日期
    QPushButton* Button1;  // 新增
    QPushButton* Button2;  // 删除
    QPushButton* Button5;  // 清空
    QPushButton* Button6;  // 复制
    QPushButton* Button7;  // 粘帖
    QComboBox* ComboBox1;  // 票价类型
    QSpinBox* rxv;         // 上浮 … ％
    QPushButton* Button3;  // 确定上浮
    QPushButton* Button4;  // 返回(Esc)
    QTableView* DBGrid1;

    // The date remembered by 复制.
    const QString& copiedDate() const { return CopiedDate; }
    // The date whose rows the grid lists.
    const QString& listedDate() const { return listedDate_; }

    void FormShow();
    void FormClose();
    void ComboBox2Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void DBGrid1DblClick();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QStringList dates() const;
    void loadDates();
    // Reads every row of the table again and lists the date's rows.
    void reloadListing(const QString& date);
    void listDate(const QString& date);
    // Makes a date from rows of the fare table or of another date.
    void makeDate(const QString& date, const QList<FestivalFareRow>& rows);
    // Runs the statements as one group; false, after showing the server's message, when it refused.
    bool send(const QStringList& statements);
    void refuseDate(const QString& refusal);
    void bindGrid();

    AppServer& server_;
    ClientDataSet& query_;
    ClientDataSet& tickprice_;
    Prompter& prompter_;
    std::unique_ptr<DataSetModel> model_;
    QString CopiedDate;
    QString listedDate_;
};
