// The main window's controls, their layout and the handlers of the shell around the tabs.

#include "foundation/Define.h"
#include "foundation/UnitAutoComplete.h"
#include "platform/DateEdit.h"
#include "tickets/HistoryFile.h"
#include "tickets/UnitMain.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window is fixed at this size (`setFixedSize` in `buildLayout`), and half of each number is
// used to centre it on the primary screen.
constexpr int windowWidth = 1028;
constexpr int windowHeight = 721;
// One height is shared by the station boxes, the train box and both date boxes, so the input rows
// line up.
constexpr int stationBoxHeight = 22;

// Rules are matched by object name, so the `setObjectName` calls below (FormMain, TitleBar,
// Text_Title, ToolBar, autoBox) must keep these names; renaming a widget drops its styling without
// any error.
const char *const windowStyle = R"(
#FormMain { background: #eef2f7; }
#TitleBar { background: #1f4e79; }
#Text_Title { color: white; font-size: 15px; font-weight: bold; padding: 6px 12px; }
#ToolBar { background: #2d6aa3; }
#ToolBar QToolButton { color: white; font-size: 14px; padding: 8px 14px; border: none; }
#ToolBar QToolButton:hover { background: #3b7fc0; }
#ToolBar QToolButton:pressed { background: #1f4e79; }
QLineEdit { background: white; border: 1px solid #9fb4cc; border-radius: 2px; padding: 0 4px; }
QLineEdit:focus { border-color: #2d6aa3; }
#autoBox { background: white; border: 1px solid #2d6aa3; }
)";

// A tab: its row of inputs at the top. The inputs stay children of the tab itself, so
// that the completion list, a child of the tab too, can open over everything below them.
void layOutTab(QWidget *tab, QHBoxLayout *inputs)
{
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addLayout(inputs);
    layout->addStretch(1);
}

QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Labels are right-aligned so each one sits against the box that follows it in the row.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QToolButton *newToolButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    // Auto-raise keeps the button flat; the style sheet's hover and pressed rules then supply its
    // colours.
    button->setAutoRaise(true);
    return button;
}

platform::DateEdit *newDateBox(
    const QString &objectName, std::shared_ptr<const platform::Clock> clock, QWidget *parent)
{
    // Each date box takes shared ownership of the services' clock through the `shared_ptr`; the
    // same clock goes to both tabs' date boxes.
    auto *box = new platform::DateEdit(std::move(clock), parent);
    box->setObjectName(objectName);
    box->setFixedSize(160, stationBoxHeight);
    return box;
}

} // namespace

void TFormMain::buildLayout()
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(applicationTitle);
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(QString::fromUtf8(windowStyle));
    // A plain `QWidget` paints a style-sheet background only with `WA_StyledBackground`; without
    // it the `#FormMain` colour would not show.
    setAttribute(Qt::WA_StyledBackground);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("TitleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    Text_Title = new QLabel(titleBar);
    Text_Title->setObjectName(QStringLiteral("Text_Title"));
    // The title label is watched so that `eventFilter` can turn presses and moves on it into
    // dragging the window.
    Text_Title->installEventFilter(this);
    titleLayout->addWidget(Text_Title);

    auto *tabs = new QWidget(this);
    // The tabs are built as children of the window and only then moved under the tabs widget;
    // their input boxes keep the tab as parent either way.
    LayoutYP = buildTabYP();
    LayoutSP = buildTabSP();
    auto *tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    LayoutYP->setParent(tabs);
    LayoutSP->setParent(tabs);
    tabsLayout->addWidget(LayoutYP);
    tabsLayout->addWidget(LayoutSP);
    // Only the ticket tab shows at start. `btnYPClick` and `btnSPClick` switch tabs by showing one
    // and hiding the other.
    LayoutSP->hide();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(titleBar);
    root->addWidget(buildToolBar());
    root->addWidget(tabs, 1);

    // One completion list, shared by the four station boxes; it moves to the box typed in.
    autoBox = new QListWidget(LayoutYP);
    autoBox->setObjectName(QStringLiteral("autoBox"));
    // Strong focus lets the list take the keyboard. The filter installed below hands its key
    // presses to `autoBoxKeyDown`, and it stays hidden until the completion code shows it.
    autoBox->setFocusPolicy(Qt::StrongFocus);
    autoBox->hide();
    autoBox->installEventFilter(this);
    // Moving the selection copies the chosen station into the last box typed in; a click does the
    // same and also closes the list.
    connect(autoBox, &QListWidget::currentRowChanged, this, [this] { autoBoxChange(); });
    connect(autoBox, &QListWidget::itemClicked, this, [this] { autoBoxClick(); });

    // `primaryScreen` can be null, and then the window keeps its default position. Example: an
    // available area of 1920×1040 has centre (960, 520), which puts the top-left at (960−514,
    // 520−360) = (446, 160), since 721/2 rounds down to 360.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(windowWidth / 2, windowHeight / 2));
    }
}

QWidget *TFormMain::buildToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(2);
    btnYP = newToolButton(QStringLiteral("btnYP"), QStringLiteral("余票查询"), bar);
    btnSP = newToolButton(QStringLiteral("btnSP"), QStringLiteral("搜转让票"), bar);
    btnClose = newToolButton(QStringLiteral("btnClose"), QStringLiteral("退出"), bar);
    layout->addWidget(btnYP);
    layout->addWidget(btnSP);
    // The stretch pushes the close button to the far right of the bar.
    layout->addStretch(1);
    layout->addWidget(btnClose);
    connect(btnYP, &QToolButton::clicked, this, [this] { btnYPClick(); });
    connect(btnSP, &QToolButton::clicked, this, [this] { btnSPClick(); });
    connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
    return bar;
}

QLineEdit *TFormMain::newStationBox(QWidget *parent, const QString &objectName)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    box->setFixedSize(130, stationBoxHeight);
    // This filter is how key releases in the four station boxes reach `stationKeyUp`.
    box->installEventFilter(this);
    return box;
}

QWidget *TFormMain::buildTabYP()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("LayoutYP"));
    Text_yp_StartStation = newStationBox(tab, QStringLiteral("Text_yp_StartStation"));
    Text_yp_ArriveStation = newStationBox(tab, QStringLiteral("Text_yp_ArriveStation"));
    Text_yp_StartTime
        = newDateBox(QStringLiteral("Text_yp_StartTime"), m_setup.services.clock, tab);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(QStringLiteral("出发站："), tab));
    inputs->addWidget(Text_yp_StartStation);
    inputs->addSpacing(12);
    inputs->addWidget(newLabel(QStringLiteral("到达站："), tab));
    inputs->addWidget(Text_yp_ArriveStation);
    inputs->addSpacing(12);
    inputs->addWidget(newLabel(QStringLiteral("发车日期："), tab));
    inputs->addWidget(Text_yp_StartTime);
    inputs->addStretch(1);

    layOutTab(tab, inputs);
    return tab;
}

QWidget *TFormMain::buildTabSP()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("LayoutSP"));
    Text_sp_StartStation = newStationBox(tab, QStringLiteral("Text_sp_StartStation"));
    Text_sp_ArriveStation = newStationBox(tab, QStringLiteral("Text_sp_ArriveStation"));
    // The train box is made directly, not by `newStationBox`, so it has no event filter and gets
    // no completion list.
    text_train_sp = new QLineEdit(tab);
    text_train_sp->setObjectName(QStringLiteral("text_train_sp"));
    text_train_sp->setClearButtonEnabled(true);
    text_train_sp->setFixedSize(100, stationBoxHeight);
    Text_sp_StartTime
        = newDateBox(QStringLiteral("Text_sp_StartTime"), m_setup.services.clock, tab);
    date_range = new QComboBox(tab);
    date_range->setObjectName(QStringLiteral("date_range"));
    // Entry i reads "i+1 天之内": index 0 is one day and index 19 is twenty, matching the 0..19 range
    // that `readHistoryInputs` accepts.
    for (int days = 1; days <= dateRangeEntries; ++days)
        date_range->addItem(QString::number(days) + QStringLiteral(" 天之内"));
    date_range->setCurrentIndex(0);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(QStringLiteral("出发站"), tab));
    inputs->addWidget(Text_sp_StartStation);
    inputs->addSpacing(8);
    inputs->addWidget(newLabel(QStringLiteral("目的站"), tab));
    inputs->addWidget(Text_sp_ArriveStation);
    inputs->addSpacing(8);
    inputs->addWidget(newLabel(QStringLiteral("车   次"), tab));
    inputs->addWidget(text_train_sp);
    inputs->addSpacing(8);
    inputs->addWidget(newLabel(QStringLiteral("发车日"), tab));
    inputs->addWidget(Text_sp_StartTime);
    inputs->addWidget(date_range);
    inputs->addStretch(1);

    layOutTab(tab, inputs);
    return tab;
}

// ---- tool bar -----------------------------------------------------------------------

void TFormMain::btnYPClick()
{
    LayoutYP->show();
    LayoutSP->hide();
}

void TFormMain::btnSPClick()
{
    LayoutSP->show();
    LayoutYP->hide();
    // Focus goes straight to the transfer tab's start box; switching to the ticket tab leaves the
    // focus where it is.
    Text_sp_StartStation->setFocus();
}

void TFormMain::btnCloseClick()
{
    // `close()` sends the window its close event, which `closeEvent` handles.
    close();
}

// ---- station boxes and the completion list ------------------------------------------

void TFormMain::stationKeyUp(QLineEdit *box, int key)
{
    // The box is recorded before `autoComplete` runs, so the list's selection and click handlers
    // write into this box.
    UnitMain::autoEdit = box;
    autoComplete(*stationList, key, box->text(), box, autoBox);
    // Enter in a start box moves on to its arrival box; Enter in an arrival box goes no further
    // here.
    if (!isEnterKey(key))
        return;
    if (box == Text_yp_StartStation)
        Text_yp_ArriveStation->setFocus();
    else if (box == Text_sp_StartStation)
        Text_sp_ArriveStation->setFocus();
}

void TFormMain::autoBoxChange()
{
    // `currentRow` is −1 when the list has no current item, and the `QPointer` reads null once the
    // box is destroyed; in either case the box is left as it is.
    if (autoBox->currentRow() > -1 && UnitMain::autoEdit)
        UnitMain::autoEdit->setText(autoBox->currentItem()->text());
}

void TFormMain::autoBoxClick()
{
    if (autoBox->currentRow() > -1 && autoBox->count() > 0 && UnitMain::autoEdit)
        UnitMain::autoEdit->setText(autoBox->currentItem()->text());
    // The list closes on every click, even one that wrote nothing.
    autoBox->hide();
}

void TFormMain::autoBoxKeyDown(int key)
{
    // Without a target box the key is ignored.
    if (UnitMain::autoEdit)
        autoCompleteKeyDown(key, UnitMain::autoEdit, autoBox);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool isStationBox = box == Text_yp_StartStation || box == Text_yp_ArriveStation
            || box == Text_sp_StartStation || box == Text_sp_ArriveStation;
        // Auto-repeated releases are skipped, so a held key runs the lookup once, on its real
        // release.
        if (isStationBox && !key->isAutoRepeat())
            guarded([&] { stationKeyUp(box, key->key()); });
    } else if (type == QEvent::KeyPress && watched == autoBox) {
        auto *key = static_cast<QKeyEvent *>(event);
        guarded([&] { autoBoxKeyDown(key->key()); });
        // A key that sends the focus back to the box is typed there, as the user meant it.
        if (!isArrowKey(key->key()) && !isEnterKey(key->key()) && UnitMain::autoEdit
            && UnitMain::autoEdit->hasFocus()) {
            // A copy of the press goes to the box, and returning true keeps the original from the
            // list, so the character lands in the box. Arrows and Enter stay with the list, to
            // move through it and to choose.
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(UnitMain::autoEdit, &forwarded);
            return true;
        }
    } else if (watched == Text_Title
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove
            || type == QEvent::MouseButtonRelease)) {
        dragWindow(static_cast<QMouseEvent *>(event), type);
    }
    // Apart from the forwarded press, every event is still handed on, so the watched widgets also
    // see the keys and mouse events used here.
    return QWidget::eventFilter(watched, event);
}

// The window has no system title bar: dragging the title line moves it.
void TFormMain::dragWindow(QMouseEvent *event, QEvent::Type type)
{
    // The offset is taken from the frame's corner. Example: a press at global (500, 300) with the
    // frame at (400, 280) keeps (100, 20); a move to (600, 350) then puts the frame at (500, 330).
    if (type == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    } else if (type == QEvent::MouseMove && m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
    } else if (type == QEvent::MouseButtonRelease) {
        // Any button's release ends the drag, not only the left one's.
        m_dragging = false;
    }
}
