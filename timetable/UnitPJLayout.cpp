// The timetable window's controls and their layout.

#include "platform/TooltipBalloon.h"
#include "timetable/UnitPJ.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The window is fixed at 862 by 650 pixels, so it cannot be resized. Both tabs, with their input
// rows and twelve-column grids, have to fit inside this size, less the 1-pixel root margin.
constexpr int windowWidth = 862;
constexpr int windowHeight = 650;
// Every input box made by newBox is 22 pixels tall. Only the widths differ: 130 for the two
// station boxes and 110 for the train box.
constexpr int boxHeight = 22;
// Each grid starts with 100 empty rows. After a search, fillGrid_ZZ resets the count to the larger
// of the record count and 50, so 12 trains leave 50 rows.
constexpr int gridRows = 100;
// The balloon's fixed size. The icon, text and close button inside it are placed at absolute
// positions in buildTooltip, so changing this size means rechecking those positions (the close
// button's right edge is at 192 + 11 = 203 of 215).
constexpr int tooltipWidth = 215;
constexpr int tooltipHeight = 81;

// The selectors match object names set in the build functions below. Renaming an object drops its
// styling. The tab buttons' :checked rule is what shows the current tab.
const char *const windowStyle = R"(
#FormSKB { background: #eef2f7; border: 1px solid #1f4e79; }
#TitleBar { background: #1f4e79; }
#Text1 { color: white; font-size: 15px; font-weight: bold; padding: 6px 12px; }
#CloseButton1 { color: white; font-size: 16px; border: none; padding: 4px 12px; }
#CloseButton1:hover { background: #c0392b; }
#TabBar { background: #2d6aa3; }
#TabBar QPushButton { color: white; font-size: 14px; padding: 7px 18px; border: none; }
#TabBar QPushButton:hover { background: #3b7fc0; }
#TabBar QPushButton:checked { background: #eef2f7; color: #1f4e79; font-weight: bold; }
#actionMsg { color: white; }
#AniIndicator1 { border: none; background: #1f4e79; max-height: 4px; }
#AniIndicator1::chunk { background: #8fd0ff; }
QLineEdit { background: white; border: 1px solid #9fb4cc; border-radius: 2px; padding: 0 4px; }
QLineEdit:focus { border-color: #2d6aa3; }
QLineEdit:disabled { background: #e4e8ee; color: #7a8594; }
#btnSKB_search_ZZ, #btnSKB_search_CC { background: #2d6aa3; color: white; border: none;
  border-radius: 3px; padding: 3px 16px; }
#btnSKB_search_ZZ:hover, #btnSKB_search_CC:hover { background: #3b7fc0; }
#btnSKB_search_ZZ:disabled, #btnSKB_search_CC:disabled { background: #9fb4cc; }
QTableWidget { background: white; gridline-color: #d5dde8; alternate-background-color: #f5f8fc; }
QHeaderView::section { background: #dce6f2; border: none; border-right: 1px solid #c3d0e0;
  padding: 3px; }
#autoBox { background: white; border: 1px solid #2d6aa3; }
#tooltip { background: rgba(40, 44, 52, 235); border-radius: 6px; }
#tooltip_text { color: #E7E7E7; font-weight: bold; }
#btn_close { color: #E7E7E7; border: none; font-size: 10px; padding: 0; }
)";

// Right alignment keeps each label's text against the box that follows it.
QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A fixed size keeps each box at its width, and the stretch at the end of the input row takes the
// leftover space.
QLineEdit *newBox(const QString &objectName, int width, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    box->setFixedSize(width, boxHeight);
    return box;
}

// Enter in a box must reach the box's own handler, never a default button of the dialog.
QPushButton *newButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QTableWidget *newGrid(const QString &objectName, const QStringList &headers,
    const QList<int> &widths, QWidget *parent)
{
    // One column per header. Only the columns listed in `widths` get a width. The last section
    // stretches over what is left: in the station-pair tab the twelve widths add up to 792 pixels.
    auto *grid = new QTableWidget(gridRows, int(headers.size()), parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(headers);
    // The cells are read-only, and a click selects the whole row.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    // Rows are 22 pixels high, the same height as the input boxes.
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int column = 0; column < int(widths.size()); ++column)
        grid->setColumnWidth(column, widths[column]);
    return grid;
}

// A tab: its row of inputs above its grid. The inputs stay children of the tab itself, so
// that the completion list, a child of the tab too, can open over the grid.
void layOutTab(QWidget *tab, QHBoxLayout *inputs, QTableWidget *grid)
{
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(inputs);
    // A stretch factor of 1 gives the grid all the height left below the input row.
    layout->addWidget(grid, 1);
}

} // namespace

void TFormSKB::buildLayout()
{
    // The object name is what the #FormSKB stylesheet rule matches. WA_StyledBackground lets that
    // rule's background and border be painted.
    setObjectName(QStringLiteral("FormSKB"));
    setWindowTitle(QStringLiteral("列车时刻表（票价）查询"));
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(QString::fromUtf8(windowStyle));
    setAttribute(Qt::WA_StyledBackground);

    auto *tabs = new QWidget(this);
    // Both tabs are built first, then moved into one container. The car-number tab starts hidden,
    // matching Button2, the station-pair button, which buildTabBar checks.
    LayoutZZ = buildTabZZ();
    LayoutCC = buildTabCC();
    auto *tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    LayoutZZ->setParent(tabs);
    LayoutCC->setParent(tabs);
    tabsLayout->addWidget(LayoutZZ);
    tabsLayout->addWidget(LayoutCC);
    LayoutCC->hide();

    auto *root = new QVBoxLayout(this);
    // A 1-pixel margin keeps the #FormSKB border visible around the title bar and the tabs.
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    root->addWidget(buildTabBar());
    root->addWidget(tabs, 1);

    // One completion list, shared by the two station boxes.
    autoBox = new QListWidget(LayoutZZ);
    autoBox->setObjectName(QStringLiteral("autoBox"));
    // StrongFocus lets the list take keyboard focus as well as clicks.
    autoBox->setFocusPolicy(Qt::StrongFocus);
    autoBox->hide();
    // This window's eventFilter receives the list's events before the list does.
    autoBox->installEventFilter(this);
    // A click on a row that is not current first emits currentRowChanged on press, then
    // itemClicked on release. Both handlers can therefore run for one click, in that order.
    connect(autoBox, &QListWidget::currentRowChanged, this,
        [this] { guarded([this] { autoBoxChange(); }); });
    connect(
        autoBox, &QListWidget::itemClicked, this, [this] { guarded([this] { autoBoxClick(); }); });

    // The balloon is built last, as a child of the window outside any layout. Being the newest
    // sibling, it is stacked above the tabs and is positioned only by move.
    buildTooltip();
}

QWidget *TFormSKB::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("TitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    Text1 = new QLabel(QStringLiteral("列车时刻表（票价）查询"), bar);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->installEventFilter(this);
    CloseButton1 = new QToolButton(bar);
    CloseButton1->setObjectName(QStringLiteral("CloseButton1"));
    CloseButton1->setText(QStringLiteral("✕"));
    CloseButton1->setCursor(Qt::PointingHandCursor);
    // autoRaise draws the close button flat until hovered.
    CloseButton1->setAutoRaise(true);
    layout->addWidget(Text1, 1);
    layout->addWidget(CloseButton1);
    // The close button closes the dialog directly, without going through guarded.
    connect(CloseButton1, &QToolButton::clicked, this, &QDialog::close);
    return bar;
}

QWidget *TFormSKB::buildTabBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("TabBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // Button2 is added to the bar first, so the station-pair button is leftmost, and it starts
    // checked to match the visible tab.
    Button2 = newButton(QStringLiteral("Button2"), QStringLiteral("站站查询"), bar);
    Button1 = newButton(QStringLiteral("Button1"), QStringLiteral("车次查询"), bar);
    Button2->setCheckable(true);
    Button1->setCheckable(true);
    Button2->setChecked(true);
    AniIndicator1 = new QProgressBar(bar);
    AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    // A range of 0 to 0 makes the bar a busy indicator with no value. It stays hidden until
    // something shows it.
    AniIndicator1->setRange(0, 0);
    AniIndicator1->setTextVisible(false);
    AniIndicator1->setFixedSize(140, 4);
    AniIndicator1->hide();
    actionMsg = new QLabel(bar);
    actionMsg->setObjectName(QStringLiteral("actionMsg"));
    // Plain text, so a message is never read as rich text.
    actionMsg->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 12, 0);
    layout->setSpacing(2);
    layout->addWidget(Button2);
    layout->addWidget(Button1);
    // The stretch pushes the indicator and the message to the right end of the bar.
    layout->addStretch(1);
    layout->addWidget(AniIndicator1);
    layout->addSpacing(10);
    layout->addWidget(actionMsg);
    // Each click handler runs inside guarded.
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    return bar;
}

QWidget *TFormSKB::buildTabZZ()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("LayoutZZ"));
    // The two station boxes share one event filter, this window, which also filters autoBox.
    StartStationSKB_ZZ = newBox(QStringLiteral("StartStationSKB_ZZ"), 130, tab);
    ArriveStationSKB_ZZ = newBox(QStringLiteral("ArriveStationSKB_ZZ"), 130, tab);
    StartStationSKB_ZZ->installEventFilter(this);
    ArriveStationSKB_ZZ->installEventFilter(this);
    isBack = new QCheckBox(QStringLiteral("返程"), tab);
    isBack->setObjectName(QStringLiteral("isBack"));
    btnSKB_search_ZZ = newButton(QStringLiteral("btnSKB_search_ZZ"), QStringLiteral("查  询"), tab);
    // Twelve headers and twelve widths, matching the twelve cells fillGrid_ZZ writes per row.
    StringGrid_skb_ZZ = newGrid(QStringLiteral("StringGrid_skb_ZZ"),
        { QStringLiteral("序号"), QStringLiteral("车次"), QStringLiteral("出发站"),
            QStringLiteral("发时"), QStringLiteral("到达站"), QStringLiteral("到时"),
            QStringLiteral("里程"), QStringLiteral("运行时间"), QStringLiteral("硬座价"),
            QStringLiteral("软座价"), QStringLiteral("硬卧上/中/下"), QStringLiteral("软卧上/下") },
        { 36, 52, 108, 48, 80, 48, 48, 84, 52, 52, 104, 80 }, tab);

    // The row layout has no parent here. layOutTab adds it to the tab's layout, which then owns
    // it.
    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(QStringLiteral("出发站："), tab));
    inputs->addWidget(StartStationSKB_ZZ);
    inputs->addSpacing(12);
    inputs->addWidget(newLabel(QStringLiteral("到达站："), tab));
    inputs->addWidget(ArriveStationSKB_ZZ);
    inputs->addSpacing(12);
    inputs->addWidget(isBack);
    inputs->addSpacing(12);
    inputs->addWidget(btnSKB_search_ZZ);
    // The stretch keeps the inputs packed to the left.
    inputs->addStretch(1);
    layOutTab(tab, inputs, StringGrid_skb_ZZ);

    // toggled is also emitted when the box is checked from code, not only by a click.
    connect(isBack, &QCheckBox::toggled, this, [this] { guarded([this] { isBackChange(); }); });
    connect(btnSKB_search_ZZ, &QPushButton::clicked, this,
        [this] { guarded([this] { btnSKB_search_ZZClick(); }); });
    return tab;
}

QWidget *TFormSKB::buildTabCC()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("LayoutCC"));
    // The train box is narrower than the station boxes, at 110 pixels.
    trainSKB_CC = newBox(QStringLiteral("trainSKB_CC"), 110, tab);
    trainSKB_CC->installEventFilter(this);
    btnSKB_search_CC = newButton(QStringLiteral("btnSKB_search_CC"), QStringLiteral("查  询"), tab);
    StringGrid_skb_CC = newGrid(QStringLiteral("StringGrid_skb_CC"),
        { QStringLiteral("车次"), QStringLiteral("站次"), QStringLiteral("站名"),
            QStringLiteral("到达时间"), QStringLiteral("开车时间"), QStringLiteral("运行时间"),
            QStringLiteral("天数"), QStringLiteral("里程"), QStringLiteral("硬座价"),
            QStringLiteral("软座价"), QStringLiteral("硬卧上/中/下"), QStringLiteral("软卧上/下") },
        { 56, 40, 84, 66, 66, 84, 40, 50, 54, 54, 110, 80 }, tab);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(QStringLiteral("车次："), tab));
    inputs->addWidget(trainSKB_CC);
    inputs->addSpacing(12);
    inputs->addWidget(btnSKB_search_CC);
    inputs->addStretch(1);
    layOutTab(tab, inputs, StringGrid_skb_CC);

    // Like the station-pair tab, the search button's handler runs inside guarded.
    connect(btnSKB_search_CC, &QPushButton::clicked, this,
        [this] { guarded([this] { btnSKB_search_CCClick(); }); });
    return tab;
}

void TFormSKB::buildTooltip()
{
    // The balloon is a child of the window, not a top-level tooltip, so it moves and hides with
    // the window.
    tooltip = new QWidget(this);
    tooltip->setObjectName(QStringLiteral("tooltip"));
    tooltip->setAttribute(Qt::WA_StyledBackground);
    tooltip->setFixedSize(tooltipWidth, tooltipHeight);
    auto *icon = new QLabel(tooltip);
    // The icon sits at (10, 12). The text spans x 47 to 198, and the close button sits at the top
    // right from x 192.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(30, 30));
    icon->setGeometry(10, 12, 30, 30);
    tooltip_text = new QLabel(QStringLiteral("消息"), tooltip);
    tooltip_text->setObjectName(QStringLiteral("tooltip_text"));
    tooltip_text->setTextFormat(Qt::PlainText);
    tooltip_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tooltip_text->setGeometry(47, 10, 151, 46);
    btn_close = new QToolButton(tooltip);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setText(QStringLiteral("✕"));
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setGeometry(192, 8, 11, 11);
    connect(
        btn_close, &QToolButton::clicked, this, [this] { guarded([this] { btn_closeClick(); }); });
    // Hidden until something shows it. The effects below are attached anyway.
    tooltip->hide();

    auto *opacity = new QGraphicsOpacityEffect(tooltip);
    // Opacity 1.0 keeps the balloon fully visible until FloatAnimation1 runs.
    opacity->setOpacity(1.0);
    tooltip->setGraphicsEffect(opacity);
    // The fade-in drives the effect's opacity from 0 to 1 over 600 ms.
    FloatAnimation1 = new QPropertyAnimation(opacity, "opacity", this);
    FloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
    FloatAnimation1->setStartValue(0.0);
    FloatAnimation1->setEndValue(1.0);
    FloatAnimation1->setDuration(600);

    // Up and down again, a second each way, without end.
    const auto bob = [this](QVariantAnimation *animation) {
        // Both halves share the same duration, easing and handler. Each value moves the balloon to
        // that y and keeps its x. No start or end value is set here, so those must be given before
        // the group starts.
        animation->setDuration(1000);
        animation->setEasingCurve(QEasingCurve::InOutSine);
        connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &y) { tooltip->move(tooltip->x(), y.toInt()); });
    };
    m_rise = new QVariantAnimation(this);
    m_fall = new QVariantAnimation(this);
    bob(m_rise);
    bob(m_fall);
    auto *group = new QSequentialAnimationGroup(this);
    group->setObjectName(QStringLiteral("FloatAnimationTooltip"));
    group->addAnimation(m_rise);
    group->addAnimation(m_fall);
    // A loop count of -1 repeats rise and fall until the group is stopped.
    group->setLoopCount(-1);
    FloatAnimationTooltip = group;

    // Clicks pass through the balloon, except on its close button.
    m_tooltipKeeper = new platform::BalloonKeeper(tooltip, btn_close);
}
