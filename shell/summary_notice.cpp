/*
 * A modal notice with a title bar that says a data summary is coming. Its second line is re-chosen
 * from the clock on every tick and switches between blue and green every 600 ms. After 20 ticks,
 * about 12 seconds, the dialog accepts itself.
 */
#include "shell/summary_notice.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

#include "common/format_stamp.h"

SummaryNoticeWindow::SummaryNoticeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("系统提示"));
    setModal(true);
    headingLabel_ = new QLabel(QStringLiteral("请稍后，\r\n系统要重新汇总数据！"), this);
    headingLabel_->setStyleSheet(QStringLiteral("color: red; font-size: 16pt;"));
    blinkingLabel_ = new QLabel(this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(headingLabel_);
    column->addWidget(blinkingLabel_);
    blinkTimer_.setInterval(600);
    connect(&blinkTimer_, &QTimer::timeout, this, &SummaryNoticeWindow::blink);
}

QString SummaryNoticeWindow::secondLine(const QString& clockHHNNSS) {
    // The clock text is compared as a string, so the choice relies on that text sorting the same
    // way as the time. Before "23:53.00" the line says the summary is starting; from then on, that
    // it will start soon.
    return clockHHNNSS < QStringLiteral("23:53.00") ? QStringLiteral("开始数据汇总，请等稍后...")
                                                    : QStringLiteral("即将启动汇总功能...");
}

void SummaryNoticeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The counter is reset on every show, so a notice shown again runs its full 20 ticks.
    blinks_ = 0;
    blinkingLabel_->setText(secondLine(FormatStamp(stamp::ClockTime, QDateTime::currentDateTime())));
    blinkTimer_.start();
}

void SummaryNoticeWindow::blink() {
    ++blinks_;
    // Odd ticks are blue and even ticks green.
    blinkingLabel_->setStyleSheet(blinks_ % 2 ? QStringLiteral("color: blue;")
                                              : QStringLiteral("color: green;"));
    blinkingLabel_->setText(secondLine(FormatStamp(stamp::ClockTime, QDateTime::currentDateTime())));
    // The 20th tick stops the timer and closes the dialog.
    if (blinks_ >= 20) {
        blinkTimer_.stop();
        accept();
    }
}
