// The about box: version, description, disclaimer and its scrolling.

#include "app/ui/AboutBox.h"
#include "common/ProgramInfo.h"
#include "common/Sites.h"
#include "tests/support/Fakes.h"
#include "tests/support/Printers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Three U+007F characters open each paragraph of the stored texts; the display form swaps them for
// three U+2002 en spaces, as the second test checks.
const QString del3 = u"\u007F\u007F\u007F"_s;

TEST(AboutTexts, the_description_has_five_lines_and_names_the_forum)
{
    const QString text = aboutDescription(u"bbs.example"_s);
    // A trailing CR LF would give split an empty sixth part, so the count of five also depends on
    // its absence.
    EXPECT_FALSE(text.endsWith(u"\r\n"_s));
    const QStringList lines = text.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0],
        del3 + u"“Ambrolin”是由民间软件爱好者开发的一个公益的、非营利性质的火车票搜查工具。"_s);
    EXPECT_EQ(lines[1], del3 + u"目的是希望能为给大家的日常生活、出差提供快捷的出行指南。"_s);
    EXPECT_EQ(lines[2],
        del3
            + u"它的完善、发展和大家的支持是分不开的! 欢迎大家踊跃提出宝贵意见或建议，在官方论坛("
              "bbs.example)留言,我们会尽快回复!有你的参与，我们将做的更好！"_s);
    // The fourth line is empty and the fifth holds only the indent and two spaces, so the text
    // ends on a near-blank paragraph.
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], del3 + u"  "_s);
}

TEST(AboutTexts, are_shown_with_single_line_breaks_and_a_blank_indent)
{
    const QString shown = aboutTextForDisplay(aboutDescription(u"h"_s));
    // The display form turns each CR LF into a single LF and keeps the line count, five here as in
    // the stored form.
    EXPECT_FALSE(shown.contains(u'\r'));
    EXPECT_FALSE(shown.contains(QChar(0x7F)));
    EXPECT_EQ(shown.split(u'\n').size(), 5);
    EXPECT_TRUE(shown.startsWith(u"\u2002\u2002\u2002“Ambrolin”"_s));
}

TEST(AboutTexts, the_disclaimer_has_fifteen_lines_numbered_1_to_5_and_7)
{
    const QString text = aboutDisclaimer();
    EXPECT_FALSE(text.endsWith(u"\r\n"_s));
    const QStringList lines = text.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 15);
    // Indexes 1, 3 and so on up to 13 must be blank, which leaves the text on the even indexes 0
    // to 14.
    for (int i = 1; i < 15; i += 2)
        EXPECT_EQ(lines[i], QString()) << "line " << i + 1;
    EXPECT_EQ(lines[0], QString(39, u' ') + u"免责声明"_s);
    EXPECT_TRUE(lines[2].startsWith(del3));
    EXPECT_TRUE(lines[2].contains(u"Ambrolin"_s));
    // The six numbers sit at indexes 4 + 2·i, that is 4, 6, 8, 10, 12 and 14; the last of these is
    // the final line, which starts with 7.
    const QStringList numbers { u"1."_s, u"2."_s, u"3."_s, u"4."_s, u"5."_s, u"7."_s };
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_TRUE(lines[4 + 2 * i].startsWith(numbers[i])) << lines[4 + 2 * i].toStdString();
    EXPECT_FALSE(text.contains(u"6."_s));
}

class AboutWindow : public ::testing::Test
{
protected:
    // The box's control named `name`.
    template<typename T>
    static T *control(const QWidget &box, const char *name)
    {
        T *found = box.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(AboutWindow, shows_the_version_and_the_texts)
{
    AboutBox w(nullptr);
    w.show();
    EXPECT_EQ(control<QLabel>(w, "programName")->text(), u"Ambrolin"_s);
    EXPECT_EQ(control<QLabel>(w, "version")->text(), releaseAppVersion);
    // Comparing with both the constant and the literal pins the value of the constant itself.
    EXPECT_EQ(control<QLabel>(w, "version")->text(), u"v1.0.0 (预览版)"_s);
    EXPECT_EQ(
        control<QLabel>(w, "description")->text(), aboutTextForDisplay(aboutDescription(currentSites().makerForumHost)));
    EXPECT_EQ(control<QLabel>(w, "disclaimer")->text(), aboutTextForDisplay(aboutDisclaimer()));
    EXPECT_TRUE(control<QLabel>(w, "description")->text().contains(currentSites().makerForumHost));
    // Plain text keeps the disclaimer's characters from being read as rich-text markup.
    EXPECT_EQ(control<QLabel>(w, "disclaimer")->textFormat(), Qt::PlainText);
    EXPECT_EQ(control<QPushButton>(w, "okButton")->text(), u"确  定"_s);
}

TEST_F(AboutWindow, the_disclaimer_scrolls_to_its_paragraph_7)
{
    AboutBox w(nullptr);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QScrollBar *bar = control<QScrollArea>(w, "disclaimerScrollArea")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the disclaimer is taller than its box";
    QWidget *viewport = control<QScrollArea>(w, "disclaimerScrollArea")->viewport();
    // The label's bottom edge, mapped into viewport coordinates. It lies below the viewport's
    // height before scrolling and within it after scrolling to the end.
    const auto bottomOfText
        = [&] { return control<QLabel>(w, "disclaimer")->mapTo(viewport, QPoint(0, control<QLabel>(w, "disclaimer")->height())).y(); };
    EXPECT_GT(bottomOfText(), viewport->height());
    bar->setValue(bar->maximum());
    EXPECT_LE(bottomOfText(), viewport->height());
    // section with -1 takes the text after the last LF, which is the final paragraph.
    EXPECT_TRUE(control<QLabel>(w, "disclaimer")->text().section(u'\n', -1).startsWith(u"7."_s));
}

TEST_F(AboutWindow, closes_on_its_button)
{
    AboutBox w(nullptr);
    w.show();
    QTest::mouseClick(control<QPushButton>(w, "okButton"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The button accepts the dialog rather than only hiding it.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

} // namespace
