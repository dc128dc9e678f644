/*
 * Shows frameless notices that slide up at the bottom right of the primary screen, rest there for
 * a display time and then slide back down and delete themselves. A shared list of live notices
 * places each new one above those still shown; the destructor takes it out of that list.
 * slideTimer_ moves the window every 15 ms by a step that grows with each tick, and showTimer_
 * holds it at rest. A click starts the slide down early. ShowNotice refuses an empty text.
 */
#include "shell/notice_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "shell/notice.h"
#include "shell/prompter.h"

namespace {

constexpr int kWidth = 280;
constexpr int kRightMargin = 5;
constexpr int kStackGap = 4;
constexpr int kSlideIntervalMs = 15;
constexpr int kDefaultDisplayMs = 5000;

// One display time for all notices; setDisplayMillis changes it.
int gDisplayMillis = kDefaultDisplayMs;

// Notices on screen, oldest first; a new one rests above those still shown.
std::vector<NoticeWindow*>& liveNotices() {
    static std::vector<NoticeWindow*> notices;
    return notices;
}

struct KindLook {
    QColor from;
    QColor to;
    QStyle::StandardPixmap icon;
    const char16_t* caption;
};

// Any kind other than error or warning looks like information.
KindLook lookOf(int kind) {
    switch (kind) {
        case kNoticeError:
            return {QColor(0xFF, 0xE4, 0xE1), QColor(0xF4, 0xA6, 0xA0), QStyle::SP_MessageBoxCritical,
                    u"错误"};
        case kNoticeWarning:
            return {QColor(0xFF, 0xF8, 0xDC), QColor(0xF5, 0xD7, 0x7A), QStyle::SP_MessageBoxWarning,
                    u"警告"};
        default:
            return {QColor(0xF0, 0xF8, 0xFF), QColor(0xA9, 0xCC, 0xEE), QStyle::SP_MessageBoxInformation,
                    u"提示"};
    }
}

}  // namespace

NoticeWindow::NoticeWindow(int kind, const QString& text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), kind_(kind) {
    // close() at the end of the slide down deletes the window, and the destructor then removes it
    // from the live list.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("系统信息"));
    setObjectName(QStringLiteral("noticeWindow"));

    const KindLook look = lookOf(kind);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(look.icon).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* caption = new QLabel(QStringLiteral("系统信息 - ") + QString::fromUtf16(look.caption), this);
    caption->setObjectName(QStringLiteral("caption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // Texts from the server break lines with CR LF or a bare CR.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    auto* body = new QLabel(lines, this);
    body->setObjectName(QStringLiteral("text"));
    body->setWordWrap(true);
    body->setTextFormat(Qt::PlainText);

    auto* column = new QVBoxLayout;
    column->addWidget(caption);
    column->addWidget(body);
    column->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 10);
    row->addWidget(icon);
    row->addLayout(column, 1);

    setFixedWidth(kWidth);
    // heightForWidth gives the height the wrapped text needs at 280 pixels; when it gives nothing
    // the size hint is used, and 90 pixels is the least.
    setFixedHeight(std::max(90, heightForWidth(kWidth) > 0 ? heightForWidth(kWidth) : sizeHint().height()));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    int restingBottom = area.bottom();
    // The new notice rests 4 pixels above the highest resting top. With the area's bottom at 1039
    // and one notice resting at top 949, the new bottom is 945; a height of 100 puts its resting
    // top at 846.
    for (NoticeWindow* other : liveNotices()) {
        restingBottom = std::min(restingBottom, other->restingTop() - kStackGap);
    }
    restingTop_ = restingBottom - height() + 1;
    // It starts fully below the available area, 5 pixels in from its right edge.
    hiddenTop_ = area.bottom() + 1;
    move(area.right() - kRightMargin - width() + 1, hiddenTop_);
    liveNotices().push_back(this);

    slideTimer_.setInterval(kSlideIntervalMs);
    connect(&slideTimer_, &QTimer::timeout, this, &NoticeWindow::onSlideTick);
    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &NoticeWindow::startSlideOut);
    // The slide up begins at once.
    slideTimer_.start();
}

NoticeWindow::~NoticeWindow() {
    std::erase(liveNotices(), this);
}

void NoticeWindow::setDisplayMillis(int millis) {
    // Values under 6000 fall back to 5000: 3000 gives 5000, 7000 stays 7000.
    gDisplayMillis = millis < 6000 ? kDefaultDisplayMs : millis;
}

int NoticeWindow::displayMillis() {
    return gDisplayMillis;
}

int NoticeWindow::slideStep(int tick) {
    // The step grows with the tick: ticks 0 to 3 move 1 pixel, 4 to 7 move 2, 8 to 10 move 3.
    return 3 * tick / 11 + 1;
}

void NoticeWindow::startSlideOut() {
    // A second click, or the show timer, during the slide down changes nothing.
    if (phase_ == Phase::SlidingOut)
        return;
    showTimer_.stop();
    phase_ = Phase::SlidingOut;
    // Shrinking steps: replay the growing steps backwards from the largest one needed.
    tick_ = 0;
    // Counts the ticks whose growing steps cover the distance still to go, so the slide down can
    // use the same steps in reverse. From 5 pixels above hiddenTop_, tick_ ends at 4 and the
    // window moves 2, 1, 1, 1.
    for (int covered = 0; covered < hiddenTop_ - y(); covered += slideStep(tick_))
        ++tick_;
    slideTimer_.start();
}

void NoticeWindow::onSlideTick() {
    if (phase_ == Phase::SlidingIn) {
        // The clamp keeps the last step from passing the resting top.
        const int top = std::max(restingTop_, y() - slideStep(tick_++));
        move(x(), top);
        if (top == restingTop_) {
            slideTimer_.stop();
            phase_ = Phase::Showing;
            // The display time counts from the moment the notice is fully up.
            showTimer_.start(gDisplayMillis);
        }
    } else if (phase_ == Phase::SlidingOut) {
        // Once tick_ falls below 0 the step stays at slideStep(0), 1 pixel; the clamp stops it at
        // hiddenTop_.
        const int top = std::min(hiddenTop_, y() + slideStep(std::max(tick_--, 0)));
        move(x(), top);
        if (top >= hiddenTop_) {
            slideTimer_.stop();
            close();
        }
    }
}

void NoticeWindow::paintEvent(QPaintEvent*) {
    const KindLook look = lookOf(kind_);
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, look.from);
    gradient.setColorAt(1, look.to);
    painter.fillRect(rect(), gradient);
    // A raised grey frame.
    painter.setPen(QColor(0x77, 0x77, 0x77));
    // The one-pixel pen draws one pixel right of and below the rectangle, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    // White top and left lines inside the grey frame give the raised look.
    painter.drawLine(1, 1, width() - 2, 1);
    painter.drawLine(1, 1, 1, height() - 2);
}

// A click also works during the slide up: startSlideOut works out its steps from the current
// position.
void NoticeWindow::mousePressEvent(QMouseEvent*) {
    startSlideOut();
}

NoticeWindow* ShowNotice(int kind, const QString& text) {
    // An empty text shows an error instead and returns nullptr.
    if (text.isEmpty()) {
        AppPrompter().error(QStringLiteral("信息内容不能为空！"));
        return nullptr;
    }
    // No parent: the notice deletes itself when its slide down ends.
    auto* notice = new NoticeWindow(kind, text);
    notice->show();
    return notice;
}
