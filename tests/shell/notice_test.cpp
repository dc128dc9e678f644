/*
 * Checks ShowNotice and NoticeWindow. Empty text is refused through the app prompter. A notice
 * slides up into the bottom-right corner of the primary screen's available area and grows with its
 * text. It stacks above notices already shown, and it leaves on a click or when its display time
 * ends. The static slide step and display time are checked as plain values.
 */
#include "shell/notice.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "shell/notice_window.h"
#include "tests/support/recording_prompter.h"
#include "tests/support/wait_until.h"

namespace {

TEST(Notice, EmptyTextIsRefusedWithAnError) {
    RecordingPrompter prompter;
    // The prompter is global, so it is cleared before the assertions to keep later tests from
    // recording into an object that no longer exists.
    SetAppPrompter(&prompter);
    EXPECT_EQ(ShowNotice(kNoticeError, QString()), nullptr);
    SetAppPrompter(nullptr);
    EXPECT_EQ(prompter.errors, QStringList{QStringLiteral("信息内容不能为空！")});
}

TEST(Notice, SlidesInToTheBottomRightCorner) {
    QPointer<NoticeWindow> notice = ShowNotice(kNoticeInfo, QStringLiteral("数据通道已接通！"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->windowTitle(), u"系统信息");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The notice rests five pixels in from the right edge. Its bottom reaches the area's bottom
    // only once the slide-in has finished.
    EXPECT_EQ(notice->geometry().right(), area.right() - 5);
    WaitUntil([&] { return notice->phase() == NoticeWindow::Phase::Showing; });
    EXPECT_EQ(notice->geometry().bottom(), area.bottom());
    notice->close();
}

TEST(Notice, LongTextMakesATallerNotice) {
    QPointer<NoticeWindow> shortOne = ShowNotice(kNoticeWarning, QStringLiteral("短"));
    QPointer<NoticeWindow> longOne = ShowNotice(kNoticeWarning, QString(400, QChar(u'长')));
    EXPECT_GT(longOne->height(), shortOne->height());
    shortOne->close();
    longOne->close();
}

TEST(Notice, NoticesShownTogetherStackInsteadOfCovering) {
    QPointer<NoticeWindow> first = ShowNotice(kNoticeError, QStringLiteral("一"));
    QPointer<NoticeWindow> second = ShowNotice(kNoticeWarning, QStringLiteral("二"));
    // The second notice ends no lower than the first one's resting top, so the two never overlap.
    EXPECT_LT(second->restingTop() + second->height(), first->restingTop() + 1);
    first->close();
    second->close();
}

TEST(Notice, SlideStepsGrowWithEachTick) {
    // The step stays at 1 through tick 3, then grows: 2 at tick 4 and 4 at tick 11.
    EXPECT_EQ(NoticeWindow::slideStep(0), 1);
    EXPECT_EQ(NoticeWindow::slideStep(3), 1);
    EXPECT_EQ(NoticeWindow::slideStep(4), 2);
    EXPECT_EQ(NoticeWindow::slideStep(11), 4);
}

TEST(Notice, DisplayTimeBelowSixSecondsCountsAsFive) {
    // 2000 is below six seconds, so it reads back as 5000; 8000 is kept as set.
    NoticeWindow::setDisplayMillis(2000);
    EXPECT_EQ(NoticeWindow::displayMillis(), 5000);
    NoticeWindow::setDisplayMillis(8000);
    EXPECT_EQ(NoticeWindow::displayMillis(), 8000);
    // The setting is shared, so it is put back; 0 reads as 5000 under the same rule.
    NoticeWindow::setDisplayMillis(0);
}

TEST(Notice, AClickSendsItAwayBeforeItsTimeIsOver) {
    QPointer<NoticeWindow> notice = ShowNotice(kNoticeInfo, QStringLiteral("点我"));
    WaitUntil([&] { return notice->phase() == NoticeWindow::Phase::Showing; });
    QTest::mouseClick(notice.data(), Qt::LeftButton);
    // The click starts the slide-out at once instead of waiting for the display time to run out.
    EXPECT_EQ(notice->phase(), NoticeWindow::Phase::SlidingOut);
    WaitUntil([&] { return notice.isNull(); }, 3000);  // well before the five seconds
    // Pending deferred deletions are flushed so the QPointer is cleared even if the window was
    // deleted late.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

}  // namespace
