/*
 * These tests drive the station completion routines through a real window. Key releases in the box
 * go to showStationCompletion and key presses in the list go to completionListKeyDown, routed by
 * an event filter as in the program's windows. The tests check where the list is placed and which
 * candidates a typed abbreviation yields. They also check which keys copy a candidate into the
 * box, and how focus passes between the box and the list. Each test builds a fresh window and
 * loads its own pinyin tables.
 */
#include "common/ui/CompletionList.h"
#include "tests/common/PinyinFixture.h"
#include "tests/support/Printers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window with one station box inside a panel and a completion list that starts out
// elsewhere, bound to the two routines the way the program's windows bind them.
class CompletionWindow final : public QObject
{
public:
    // The box sits inside a panel that is offset within the window, so the tests can see that the
    // list is moved onto the box's parent and placed in that parent's coordinates.
    CompletionWindow()
    {
        m_window.resize(500, 500);
        m_panel = new QWidget(&m_window);
        m_panel->setGeometry(20, 30, 400, 400);
        edit = new QLineEdit(m_panel);
        edit->setGeometry(10, 40, 200, 22);
        list = new QListWidget(&m_window);
        list->hide();
        edit->installEventFilter(this);
        list->installEventFilter(this);
        // Twenty-six slots, with only slot 1 filled by '|'-separated names. Every station the
        // tests complete starts with b in pinyin.
        stations = QStringList(26);
        stations[1] = u"北京|北京东|北京北|北京南|北京西|包头"_s;
        m_window.show();
        m_window.activateWindow();
        // The focus checks in the tests only hold once the window is really active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        edit->setFocus();
    }

    QWidget *panel() const { return m_panel; }

    PinyinTables tables;
    QStringList stations;
    bool noStationList = false;
    QLineEdit *edit = nullptr;
    QListWidget *list = nullptr;

protected:
    // Returning false lets the box and the list still handle every key themselves. Setting
    // noStationList passes an empty station list so that the missing-list path can be tested.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == edit && event->type() == QEvent::KeyRelease)
            showStationCompletion(noStationList ? QStringList() : stations,
                static_cast<QKeyEvent *>(event)->key(), edit->text(), edit, list);
        if (watched == list && event->type() == QEvent::KeyPress)
            completionListKeyDown(static_cast<QKeyEvent *>(event)->key(), edit, list);
        return false;
    }

private:
    QWidget m_window;
    QWidget *m_panel = nullptr;
};

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

const QStringList beijing = { u"北京"_s, u"北京东"_s, u"北京北"_s, u"北京南"_s, u"北京西"_s };

TEST(CompletionList, typing_opens_the_list_under_the_box_with_nothing_selected)
{
    CompletionWindow w;
    QTest::keyClicks(w.edit, u"bj"_s);
    EXPECT_TRUE(w.list->isVisible());
    EXPECT_EQ(w.list->parentWidget(), w.panel());
    // The list takes the box's x (10) and width (200). Its y of 63 is the box's top 40 plus its
    // height 22 plus one, and its height is a fixed 300.
    EXPECT_EQ(w.list->geometry(), QRect(10, 63, 200, 300));
    EXPECT_EQ(items(w.list), beijing);
    EXPECT_EQ(w.list->currentRow(), -1);
    EXPECT_TRUE(w.edit->hasFocus());

    // Backspace leaves "b", which also matches 包头, so the list grows to six. A second backspace
    // empties the box.
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    EXPECT_EQ(items(w.list),
        (QStringList { u"北京"_s, u"北京东"_s, u"北京北"_s, u"北京南"_s, u"北京西"_s, u"包头"_s }));
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    EXPECT_FALSE(w.list->isVisible()) << "an emptied box hides the list";
}

// Each key needs a new window, because the first key replaces the typed text.
TEST(CompletionList, enter_or_space_takes_the_first_candidate_and_hides_the_list)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        CompletionWindow w;
        QTest::keyClicks(w.edit, u"bj"_s);
        QTest::keyClick(w.edit, key);
        EXPECT_EQ(w.edit->text(), u"北京"_s) << key;
        EXPECT_FALSE(w.list->isVisible()) << key;
    }
}

// "bq" matches no station, yet the list is still shown, empty. Return then keeps the typed text.
TEST(CompletionList, enter_without_candidates_keeps_the_text_and_hides_the_list)
{
    CompletionWindow w;
    QTest::keyClicks(w.edit, u"bq"_s);
    EXPECT_TRUE(w.list->isVisible());
    EXPECT_EQ(w.list->count(), 0);
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), u"bq"_s);
    EXPECT_FALSE(w.list->isVisible());
}

// A digit opens no list. With no station list passed, "bj" opens nothing and Return leaves the
// text as typed.
TEST(CompletionList, no_list_for_a_text_without_a_line_or_without_a_station_list)
{
    CompletionWindow w;
    QTest::keyClicks(w.edit, u"1"_s);
    EXPECT_FALSE(w.list->isVisible());

    w.noStationList = true;
    w.edit->clear();
    QTest::keyClicks(w.edit, u"bj"_s);
    EXPECT_FALSE(w.list->isVisible());
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), u"bj"_s);
}

// Down moves the focus into the list, selects row 0 and copies it into the box at once. Arrows
// then keep the focus in the list. A letter sends the focus back to the box but leaves the list
// shown. Return in the list hides it and returns the focus.
TEST(CompletionList, down_moves_into_the_list_and_keys_there_stay_or_return)
{
    CompletionWindow w;
    QTest::keyClicks(w.edit, u"bj"_s);
    QTest::keyClick(w.edit, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.list->hasFocus(); }));
    EXPECT_EQ(w.list->currentRow(), 0);
    EXPECT_EQ(w.edit->text(), u"北京"_s);

    for (const Qt::Key arrow : { Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right })
        QTest::keyClick(w.list, arrow);
    EXPECT_TRUE(w.list->hasFocus());
    EXPECT_TRUE(w.list->isVisible());

    QTest::keyClick(w.list, Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.edit->hasFocus(); }));
    EXPECT_TRUE(w.list->isVisible());

    w.list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.list->hasFocus(); }));
    QTest::keyClick(w.list, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.edit->hasFocus(); }));
    EXPECT_FALSE(w.list->isVisible());
}

// Only keys that carry text are typed, and only while the box has the focus. Arrows and both enter
// keys are refused, and so is a null box. Refused keys leave the text as it was.
TEST(CompletionList, a_key_that_returned_the_focus_is_typed_into_the_box)
{
    CompletionWindow w;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.edit->hasFocus(); }));
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, u"b"_s);
    EXPECT_TRUE(forwardKeyToEdit(letter, w.edit));
    EXPECT_EQ(w.edit->text(), u"b"_s);

    for (const Qt::Key key :
        { Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return, Qt::Key_Enter }) {
        const QKeyEvent kept(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_FALSE(forwardKeyToEdit(kept, w.edit)) << key;
    }
    EXPECT_EQ(w.edit->text(), u"b"_s);

    w.list->show();
    w.list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.list->hasFocus(); }));
    EXPECT_FALSE(forwardKeyToEdit(letter, w.edit)) << "the box does not have the focus";
    EXPECT_FALSE(forwardKeyToEdit(letter, nullptr));
    EXPECT_EQ(w.edit->text(), u"b"_s);
}

// Even an empty list takes the focus on Down. With no row to copy, the box keeps "bq".
TEST(CompletionList, down_with_an_empty_list_focuses_it_and_copies_nothing)
{
    CompletionWindow w;
    QTest::keyClicks(w.edit, u"bq"_s);
    QTest::keyClick(w.edit, Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.list->hasFocus(); }));
    EXPECT_EQ(w.edit->text(), u"bq"_s);
}

} // namespace
