// The main window's controls and their layout.

#include "app/HistoryFile.h"
#include "app/ui/MainWindow.h"
#include "common/ProgramInfo.h"
#include "listings/ListingView.h"
#include "listings/ui/ListingGridModel.h"
#include "platform/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The window's fixed size; buildLayout also uses half of each value to centre the window.
constexpr int windowWidth = 1028;
constexpr int windowHeight = 721;
// One height for the station boxes, both date boxes and the train box, so the inputs of a row line
// up.
constexpr int stationBoxHeight = 22;

// Selectors match the object names given by setObjectName in this file, such as #btn_yp_start or
// #StringGrid_SP_info, so a renamed widget loses its style. The "#LayoutYP > QLabel" rules reach
// only labels that are direct children of the tab widget, which is why the row labels are created
// with the tab as parent. Text1 has its own colour rule.
const char *const windowStyle = R"(
#FormMain { background: #eef2f7; }
#TitleBar { background: #1f4e79; }
#Text_Title { color: white; font-size: 15px; font-weight: bold; padding: 8px 12px; }
#ToolBar { background: #2d6aa3; }
#ToolBar QToolButton { color: white; font-size: 14px; padding: 10px 14px; border: none; }
#ToolBar QToolButton:hover { background: #3b7fc0; }
#ToolBar QToolButton:pressed { background: #1f4e79; }
QLineEdit { background: white; border: 1px solid #9fb4cc; border-radius: 2px; padding: 0 4px; }
QLineEdit:focus { border-color: #2d6aa3; }
QLineEdit:disabled { background: #dde3ea; color: #6b7785; }
#autoBox { background: white; border: 1px solid #2d6aa3; }
#PanelYP, #PanelSP {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #325f8c, stop:1 #24496e);
    border-radius: 4px; }
#LayoutYP > QLabel, #LayoutSP > QLabel, #LayoutSP > QCheckBox { color: #E0E0E0; }
#LayoutYP > QLabel#Text1 { color: #33475b; padding: 2px 0; }
#btn_yp_start, #btn_sp_start {
    color: white; font-weight: bold; border: 1px solid #b8650a; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7a645, stop:1 #e07b12); }
#btn_yp_start:hover, #btn_sp_start:hover { background: #f39a33; }
#btn_yp_start:disabled { color: #ead7c0; background: #b99c7e; border-color: #9c8063; }
#AniIndicatorYP { border: 1px solid #9fb4cc; border-radius: 3px; background: #24496e; }
#AniIndicatorYP::chunk { background: #f7a645; }
#StringGrid_yp_info, #StringGrid_SP_info {
    background: white; alternate-background-color: #f2f6fb;
    gridline-color: #d5dee8; border: 1px solid #9fb4cc; }
#StringGrid_yp_info QHeaderView::section, #StringGrid_SP_info QHeaderView::section {
    background: #dfe8f2; color: #24496e; border: none;
    border-right: 1px solid #c5d3e2; border-bottom: 1px solid #9fb4cc; padding: 4px 2px; }
)";

// The grid's columns: head and width (the last column takes the rest).
struct GridColumn
{
    QString head;
    int width;
};

// Fourteen columns. buildGridYP takes the grid's column count from this array, so adding an entry
// adds a column.
const GridColumn gridColumnsYP[] = {
    { u" 车次"_s, 62 },
    { u"出发站"_s, 80 },
    { u"到达站"_s, 80 },
    { u"发时"_s, 48 },
    { u"到时"_s, 48 },
    { u"硬座/二等座"_s, 84 },
    { u"软座/一等座"_s, 84 },
    { u"硬卧"_s, 46 },
    { u"软卧"_s, 46 },
    { u"高级卧"_s, 52 },
    { u"无座"_s, 46 },
    { u"始发站 - 终点站"_s, 150 },
    { u"运行时间"_s, 86 },
    { u"车型"_s, 60 },
};

// Input labels are right-aligned so that each sits against the box that follows it.
QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Both tabs pass m_setup.services.clock, so their date boxes share one clock.
platform::DateEdit *newDateBox(
    const QString &objectName, std::shared_ptr<const platform::Clock> clock, QWidget *parent)
{
    auto *box = new platform::DateEdit(std::move(clock), parent);
    box->setObjectName(objectName);
    box->setFixedSize(160, stationBoxHeight);
    return box;
}

// Every box made here starts ticked; a caller that wants it unticked, as isBack_SP does, must
// clear it afterwards.
QCheckBox *newCheckBox(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    box->setChecked(true);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

// The start button's glyphs, drawn here: a magnifier while idle, a beacon sending out
// waves while collecting.
QPixmap glyphCanvas()
{
    // 36 by 36 device pixels at a ratio of 2.0 give an 18 by 18 logical canvas, which is the space
    // the glyph coordinates below use.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2.0);
    // Filling with transparency clears the uninitialised pixels, so only the drawn strokes show.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon drawIdleGlyph()
{
    QPixmap pixmap = glyphCanvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Magnifier: a ring of radius 5 centred at (7.5, 7.5), and a handle from (11.2, 11.2), just
    // outside the ring, to (16, 16).
    painter.drawEllipse(QPointF(7.5, 7.5), 5.0, 5.0);
    painter.drawLine(QPointF(11.2, 11.2), QPointF(16.0, 16.0));
    return QIcon(pixmap);
}

QIcon drawCollectingGlyph()
{
    QPixmap pixmap = glyphCanvas();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The beacon's filled centre: radius 2.4 at (9, 9), the middle of the 18-unit canvas.
    painter.setBrush(QColor(0xff, 0xf3, 0xc4));
    painter.drawEllipse(QPointF(9.0, 9.0), 2.4, 2.4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    // QPainter angles are in sixteenths of a degree. Each radius gets a 90-degree arc from -45 to
    // 45 degrees on the right and another from 135 to 225 degrees on the left. For r = 8 the box
    // is (1, 1, 16, 16), which stays inside the canvas.
    for (const qreal r : { 5.0, 8.0 }) {
        const QRectF box(9.0 - r, 9.0 - r, 2 * r, 2 * r);
        painter.drawArc(box, -45 * 16, 90 * 16);
        painter.drawArc(box, 135 * 16, 90 * 16);
    }
    return QIcon(pixmap);
}

} // namespace

void TFormMain::buildLayout()
{
    setObjectName(u"FormMain"_s);
    setWindowTitle(applicationTitle);
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(QString::fromUtf8(windowStyle));
    // The object name FormMain carries the style sheet's background rule, and WA_StyledBackground
    // lets that background paint on a plain QWidget.
    setAttribute(Qt::WA_StyledBackground);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(u"TitleBar"_s);
    titleBar->setAttribute(Qt::WA_StyledBackground);
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    Text_Title = new QLabel(titleBar);
    Text_Title->setObjectName(u"Text_Title"_s);
    // This window's eventFilter receives the title label's events.
    Text_Title->installEventFilter(this);
    titleLayout->addWidget(Text_Title);

    auto *tabs = new QWidget(this);
    // Both tabs are built with the window as parent and moved under tabs right after. Only
    // LayoutYP shows at start, because LayoutSP is hidden.
    LayoutYP = buildTabYP();
    LayoutSP = buildTabSP();
    auto *tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    LayoutYP->setParent(tabs);
    LayoutSP->setParent(tabs);
    tabsLayout->addWidget(LayoutYP);
    tabsLayout->addWidget(LayoutSP);
    LayoutSP->hide();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(titleBar);
    root->addWidget(buildToolBar());
    root->addWidget(tabs, 1);

    // One completion list, shared by the four station boxes; it moves to the box typed in.
    autoBox = new QListWidget(LayoutYP);
    autoBox->setObjectName(u"autoBox"_s);
    autoBox->setFocusPolicy(Qt::StrongFocus);
    // The list starts hidden and takes strong focus so that keyboard selection can move into it.
    // Its events go through this window's eventFilter, and row changes and clicks call
    // autoBoxChange and autoBoxClick.
    autoBox->hide();
    autoBox->installEventFilter(this);
    connect(autoBox, &QListWidget::currentRowChanged, this, [this] { autoBoxChange(); });
    connect(autoBox, &QListWidget::itemClicked, this, [this] { autoBoxClick(); });

    // With a primary screen, the window is centred on its available area. For an area centred at
    // (960, 520), the top-left goes to (446, 160), since 1028 / 2 is 514 and 721 / 2 truncates to
    // 360. Without a primary screen, the window is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(windowWidth / 2, windowHeight / 2));
    }
}

QLineEdit *TFormMain::newStationBox(QWidget *parent, const QString &objectName)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    box->setFixedSize(130, stationBoxHeight);
    // Station box events go through this window's eventFilter, the same filter that receives the
    // completion list's events.
    box->installEventFilter(this);
    return box;
}

// ---- the remaining-ticket tab ---------------------------------------------------------

QWidget *TFormMain::buildTabYP()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"LayoutYP"_s);
    // The query panel's background lies under the two rows of inputs, which stay children
    // of the tab.
    auto *panel = new QWidget(tab);
    panel->setObjectName(u"PanelYP"_s);
    panel->setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QGridLayout(tab);
    layout->setContentsMargins(16, 40, 16, 8);
    layout->setVerticalSpacing(0);
    // The panel spans grid rows 0 and 1, the same cells as the two input rows added next, so it
    // paints behind them. Because it is created before the row widgets, it stays beneath them.
    layout->addWidget(panel, 0, 0, 2, 1);
    layout->addLayout(buildQueryRowYP(tab), 0, 0);
    layout->addLayout(buildFilterRowYP(tab), 1, 0);
    // Row 2 is a fixed 10-pixel gap; row 3, the grid, takes all spare height through its stretch.
    layout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    layout->addWidget(buildGridYP(tab), 3, 0);
    layout->setRowStretch(3, 1);
    Text1 = new QLabel(tab);
    Text1->setObjectName(u"Text1"_s);
    // Plain text format shows any markup characters in status messages literally.
    Text1->setTextFormat(Qt::PlainText);
    layout->addWidget(Text1, 4, 0);
    return tab;
}

// The inputs, the return-trip box, the search button and the busy indicator.
QHBoxLayout *TFormMain::buildQueryRowYP(QWidget *tab)
{
    Text_yp_StartStation = newStationBox(tab, u"Text_yp_StartStation"_s);
    Text_yp_ArriveStation = newStationBox(tab, u"Text_yp_ArriveStation"_s);
    Text_yp_StartTime = newDateBox(u"Text_yp_StartTime"_s, m_setup.services.clock, tab);
    // Created directly rather than through newCheckBox, so the return-trip box starts unticked.
    isBack_YP = new QCheckBox(u"返程"_s, tab);
    isBack_YP->setObjectName(u"isBack_YP"_s);
    isBack_YP->setCursor(Qt::PointingHandCursor);
    btn_yp_start = new QPushButton(u"查  询"_s, tab);
    btn_yp_start->setObjectName(u"btn_yp_start"_s);
    btn_yp_start->setFixedSize(84, 28);
    btn_yp_start->setCursor(Qt::PointingHandCursor);
    AniIndicatorYP = new QProgressBar(tab);
    AniIndicatorYP->setObjectName(u"AniIndicatorYP"_s);
    // A range of 0 to 0 makes the bar an endless busy animation instead of a percentage. It starts
    // hidden and disabled.
    AniIndicatorYP->setRange(0, 0);
    AniIndicatorYP->setTextVisible(false);
    AniIndicatorYP->setFixedSize(140, 10);
    AniIndicatorYP->setEnabled(false);
    AniIndicatorYP->hide();

    auto *inputs = new QHBoxLayout;
    inputs->setContentsMargins(14, 12, 14, 8);
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(u"出发站："_s, tab));
    inputs->addWidget(Text_yp_StartStation);
    inputs->addSpacing(14);
    inputs->addWidget(newLabel(u"到达站："_s, tab));
    inputs->addWidget(Text_yp_ArriveStation);
    inputs->addSpacing(14);
    inputs->addWidget(newLabel(u"发车日期："_s, tab));
    inputs->addWidget(Text_yp_StartTime);
    inputs->addSpacing(14);
    inputs->addWidget(isBack_YP);
    inputs->addSpacing(18);
    inputs->addWidget(btn_yp_start);
    // The stretch pushes the busy indicator to the row's right end.
    inputs->addStretch(1);
    inputs->addWidget(AniIndicatorYP);
    return inputs;
}

// The train-type boxes, all ticked at start.
QHBoxLayout *TFormMain::buildFilterRowYP(QWidget *tab)
{
    CheckBox_yp_all = newCheckBox(u"CheckBox_yp_all"_s, u"全选"_s, tab);
    CheckBox_yp_cj = newCheckBox(u"CheckBox_yp_cj"_s, u"城际"_s, tab);
    CheckBox_yp_gt = newCheckBox(u"CheckBox_yp_gt"_s, u"高铁"_s, tab);
    CheckBox_yp_dc = newCheckBox(u"CheckBox_yp_dc"_s, u"动车"_s, tab);
    CheckBox_yp_zd = newCheckBox(u"CheckBox_yp_zd"_s, u"直达"_s, tab);
    CheckBox_yp_tk = newCheckBox(u"CheckBox_yp_tk"_s, u"特快"_s, tab);
    CheckBox_yp_ks = newCheckBox(u"CheckBox_yp_ks"_s, u"快速"_s, tab);
    CheckBox_yp_pk = newCheckBox(u"CheckBox_yp_pk"_s, u"普快"_s, tab);
    CheckBox_yp_lk = newCheckBox(u"CheckBox_yp_lk"_s, u"临客"_s, tab);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(14, 2, 14, 10);
    row->setSpacing(14);
    row->addWidget(new QLabel(u"车型："_s, tab));
    // The select-all box comes first, followed by the eight train types in this order.
    for (QCheckBox *box : { CheckBox_yp_all, CheckBox_yp_cj, CheckBox_yp_gt, CheckBox_yp_dc,
             CheckBox_yp_zd, CheckBox_yp_tk, CheckBox_yp_ks, CheckBox_yp_pk, CheckBox_yp_lk })
        row->addWidget(box);
    row->addStretch(1);
    return row;
}

QWidget *TFormMain::buildGridYP(QWidget *tab)
{
    // The row count minimumGridRows is set at creation; the column count comes from gridColumnsYP.
    StringGrid_yp_info = new QTableWidget(minimumGridRows, int(std::size(gridColumnsYP)), tab);
    QTableWidget *grid = StringGrid_yp_info;
    grid->setObjectName(u"StringGrid_yp_info"_s);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column, the train-type column, takes whatever width is left over.
    grid->horizontalHeader()->setStretchLastSection(true);
    int column = 0;
    for (const GridColumn &c : gridColumnsYP) {
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(c.head));
        grid->setColumnWidth(column, c.width);
        ++column;
    }
    return grid;
}

// ---- the transfer-listing tab ---------------------------------------------------------

QWidget *TFormMain::buildTabSP()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"LayoutSP"_s);
    auto *panel = new QWidget(tab);
    panel->setObjectName(u"PanelSP"_s);
    panel->setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QGridLayout(tab);
    layout->setContentsMargins(16, 40, 16, 8);
    layout->setVerticalSpacing(0);
    layout->addWidget(panel, 0, 0, 2, 1);
    layout->addLayout(buildQueryRowSP(tab), 0, 0);
    layout->addLayout(buildFilterRowSP(tab), 1, 0);
    layout->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    layout->addWidget(buildGridSP(tab), 3, 0);
    layout->setRowStretch(3, 1);
    // Unlike the remaining-ticket tab, this tab has no status line in row 4. The grid's context
    // menu is built here.
    buildGridMenuSP();

    Timer_SP_Loop = new QTimer(this);
    Timer_SP_Loop->setObjectName(u"Timer_SP_Loop"_s);
    // The timer is only created and given its interval here; this function neither connects nor
    // starts it.
    Timer_SP_Loop->setInterval(3);
    return tab;
}

// The search inputs and the start button.
QHBoxLayout *TFormMain::buildQueryRowSP(QWidget *tab)
{
    Text_sp_StartStation = newStationBox(tab, u"Text_sp_StartStation"_s);
    Text_sp_ArriveStation = newStationBox(tab, u"Text_sp_ArriveStation"_s);
    text_train_sp = new QLineEdit(tab);
    text_train_sp->setObjectName(u"text_train_sp"_s);
    text_train_sp->setClearButtonEnabled(true);
    text_train_sp->setFixedSize(86, stationBoxHeight);
    Text_sp_StartTime = newDateBox(u"Text_sp_StartTime"_s, m_setup.services.clock, tab);
    date_range = new QComboBox(tab);
    date_range->setObjectName(u"date_range"_s);
    // Entries read 1 to dateRangeEntries days, so index i means i + 1 days. readHistoryInputs
    // keeps a stored index within 0 to dateRangeEntries - 1 to match these entries.
    for (int days = 1; days <= dateRangeEntries; ++days)
        date_range->addItem(QString::number(days) + u" 天之内"_s);
    date_range->setCurrentIndex(0);
    // Index 0 is the idle magnifier and index 1 the collecting beacon. The button starts with the
    // idle glyph and the Tag property 0.
    vxImageList1 = { drawIdleGlyph(), drawCollectingGlyph() };
    btn_sp_start = new QPushButton(vxImageList1[0], u"开始搜集"_s, tab);
    btn_sp_start->setObjectName(u"btn_sp_start"_s);
    btn_sp_start->setProperty("Tag", 0);
    btn_sp_start->setFixedSize(112, 28);
    btn_sp_start->setCursor(Qt::PointingHandCursor);

    auto *inputs = new QHBoxLayout;
    inputs->setContentsMargins(14, 12, 14, 8);
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(u"出发站"_s, tab));
    inputs->addWidget(Text_sp_StartStation);
    inputs->addSpacing(10);
    inputs->addWidget(newLabel(u"目的站"_s, tab));
    inputs->addWidget(Text_sp_ArriveStation);
    inputs->addSpacing(10);
    inputs->addWidget(newLabel(u"车   次"_s, tab));
    inputs->addWidget(text_train_sp);
    inputs->addSpacing(10);
    inputs->addWidget(newLabel(u"发车日"_s, tab));
    inputs->addWidget(Text_sp_StartTime);
    inputs->addWidget(date_range);
    inputs->addStretch(1);
    inputs->addWidget(btn_sp_start);
    return inputs;
}

// The seat-class boxes (all ticked at start) and the collection's switches.
QHBoxLayout *TFormMain::buildFilterRowSP(QWidget *tab)
{
    CheckBox_sp_all = newCheckBox(u"CheckBox_sp_all"_s, u"全部"_s, tab);
    CheckBox_sp_rw = newCheckBox(u"CheckBox_sp_rw"_s, u"软卧"_s, tab);
    CheckBox_sp_yw = newCheckBox(u"CheckBox_sp_yw"_s, u"硬卧"_s, tab);
    CheckBox_sp_rz = newCheckBox(u"CheckBox_sp_rz"_s, u"软座/一等座"_s, tab);
    CheckBox_sp_yz = newCheckBox(u"CheckBox_sp_yz"_s, u"硬座/二等座"_s, tab);
    CheckBox_sp_zp = newCheckBox(u"CheckBox_sp_zp"_s, u"站票"_s, tab);
    isBack_SP = newCheckBox(u"isBack_SP"_s, u"返程"_s, tab);
    // newCheckBox ticks every box, so the return-trip box is unticked again here; the two
    // collection switches stay ticked.
    isBack_SP->setChecked(false);
    isAutoSP = newCheckBox(u"isAutoSP"_s, u"实时搜集转让票"_s, tab);
    isAlert = newCheckBox(u"isAlert"_s, u"如有新票，弹出提醒"_s, tab);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(14, 2, 14, 10);
    row->setSpacing(14);
    row->addWidget(new QLabel(u"席   别"_s, tab));
    for (QCheckBox *box : { CheckBox_sp_all, CheckBox_sp_rw, CheckBox_sp_yw, CheckBox_sp_rz,
             CheckBox_sp_yz, CheckBox_sp_zp })
        row->addWidget(box);
    row->addStretch(1);
    // The return-trip and collection switches come after the stretch, at the row's right end.
    for (QCheckBox *box : { isBack_SP, isAutoSP, isAlert })
        row->addWidget(box);
    return row;
}

QWidget *TFormMain::buildGridSP(QWidget *tab)
{
    // The window owns the model and the tab owns the view.
    m_gridModelSP = new ListingGridModel(this);
    StringGrid_SP_info = new QTableView(tab);
    QTableView *grid = StringGrid_SP_info;
    grid->setObjectName(u"StringGrid_SP_info"_s);
    grid->setModel(m_gridModelSP);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    // On a right-click the view emits customContextMenuRequested instead of showing a menu of its
    // own.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    // One width per model column. The array has listingGridColumns entries, so the loop covers
    // every column.
    const int widths[listingGridColumns] = { 0, 46, 30, 76, 190, 110, 50, 100, 150, 100 };
    for (int column = 0; column < listingGridColumns; ++column)
        grid->setColumnWidth(column, widths[column]);
    // The listing's id: how a row leads to its listing, never shown.
    grid->setColumnHidden(idColumn, true);
    return grid;
}

void TFormMain::buildGridMenuSP()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    // Adds an action with the given text to PopupMenu1 and gives it an object name, so each action
    // can be found by that name.
    const auto item = [this](const QString &objectName, const QString &text) {
        QAction *action = PopupMenu1->addAction(text);
        action->setObjectName(objectName);
        return action;
    };
    // The menu items in order: contact details, timetable and fares, a separator, clear the viewed
    // listings, and clear all current listings.
    N1 = item(u"N1"_s, u"查看联系方式"_s);
    N2 = item(u"N2"_s, u"时刻表/票价"_s);
    // addSeparator returns the separator as a QAction, which is why N3 holds an action and gets a
    // name like the others.
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(u"N3"_s);
    N4 = item(u"N4"_s, u"清除查看过的"_s);
    N5 = item(u"N5"_s, u"清除当前所有"_s);
}
