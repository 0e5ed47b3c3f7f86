// The phone directory's controls and their layout.

#include "common/ui/GridScrolling.h"
#include "common/ui/RecordTableModel.h"
#include "common/ui/Theme.h"
#include "common/ui/WindowChrome.h"
#include "directory/ui/PhoneDirectoryWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The window cannot be resized (buildLayout calls setFixedSize). On the station tab, the column
// widths (758) plus the bureau list (180), the margins (28) and the spacing (12) take 978 of these
// 1000 pixels, which leaves about 22 for the grid's frame and scroll bar.
constexpr int windowWidth = 1000;
constexpr int windowHeight = 640;
// Rows of a grid before its first answer.
constexpr int blankGridRows = 100;

// The #selectors match the object names set in this file, so renaming a widget drops its styling.
// The @ words are left for theme::styleSheet, which buildLayout gives this text to.
const char *const windowStyle = R"(
#phoneDirectoryWindow { background: @page; }
#titleBar { background: @title; }
#title { color: white; font-size: 15px; font-weight: bold; padding: 6px 12px; }
#closeButton { color: white; font-size: 18px; border: none; padding: 2px 12px; }
#closeButton:hover { background: @alert; }
#tabBar { background: @accent; }
#tabBar QToolButton { color: white; font-size: 14px; padding: 7px 16px; border: none; }
#tabBar QToolButton:hover { background: @accentHover; }
#tabBar QToolButton:checked { background: @page; color: @title; font-weight: bold; }
QLineEdit, QComboBox { background: white; border: 1px solid @boxBorder; border-radius: 2px;
    padding: 0 4px; min-height: 22px; }
QTableView { background: white; gridline-color: @gridLine; }
QHeaderView::section { background: @gridHeader; border: none; border-right: 1px solid @gridHeaderLine;
    padding: 4px; font-weight: bold; }
#bureauList { background: white; border: 1px solid @boxBorder; }
#bureauList::item { border: none; padding: 3px 0 3px 10px; }
#bureauList::item:selected { border: none; background: @accent; color: white; }
#searchConditionsHeader { border: none; font-weight: bold; color: @title; }
)";

// Long province or city lists scroll in their popup after 20 entries instead of running off the
// screen.
QComboBox *newComboBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setMinimumWidth(130);
    box->setMaxVisibleItems(20);
    return box;
}

// The clear button lets a keyword be emptied with one click.
QLineEdit *newKeywordBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    return box;
}

// Checkable, so the style sheet's :checked rule marks the open tab. buildTabButtons checks the
// agency button because that tab is the one visible at start.
QToolButton *newTabButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A result grid over `rows` in which one row at a time is chosen, its texts on one line.
QTableView *newGrid(const QString &objectName, QAbstractItemModel *rows,
    const QList<int> &widths, QWidget *parent)
{
    // Adds single-row selection and unwrapped text to what newResultGrid sets up.
    QTableView *grid = newResultGrid(objectName, rows, widths, 24, parent);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    return grid;
}

const QStringList agencyHeaders { u"序号"_s, u"所属地区"_s, u"代售点名称"_s, u"联系电话"_s,
    u"详细地址"_s };
const QStringList stationHeaders { u"序号"_s, u"铁路局"_s, u"站名"_s, u"讯问电话"_s,
    u"车站地址"_s, u"旅客乘降"_s, u"托运"_s };

} // namespace

// Both tabs are built before the bars and given stretch 1 in the same layout, so whichever is
// visible takes all the height below the tab bar.
void PhoneDirectoryWindow::buildLayout()
{
    setObjectName(u"phoneDirectoryWindow"_s);
    setWindowTitle(u"火车站、火车票代售点信息查询"_s);
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(theme::styleSheet(QString::fromUtf8(windowStyle)));
    // Without this attribute, the #phoneDirectoryWindow background rule is not painted.
    setAttribute(Qt::WA_StyledBackground);

    m_agencyTab = buildAgencyTab();
    m_stationTab = buildStationTab();
    // The station tab starts hidden to match the agency tab button checked in buildTabButtons.
    m_stationTab->hide();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    root->addWidget(buildTabButtons());
    root->addWidget(m_agencyTab, 1);
    root->addWidget(m_stationTab, 1);
}

QWidget *PhoneDirectoryWindow::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"titleBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    m_title = new QLabel(u"火车站、火车票代售点信息查询"_s, bar);
    m_title->setObjectName(u"title"_s);
    m_closeButton = new QToolButton(bar);
    m_closeButton->setObjectName(u"closeButton"_s);
    m_closeButton->setText(u"×"_s);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // Closing through accept ends the modal run with an Accepted result.
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::accept);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title, 1);
    // Keeps the × at the top edge when the title label grows taller than the button.
    layout->addWidget(m_closeButton, 0, Qt::AlignTop);
    return bar;
}

QWidget *PhoneDirectoryWindow::buildTabButtons()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"tabBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    m_agencyTabButton = newTabButton(u"agencyTabButton"_s, u"代售点信息"_s, bar);
    m_stationTabButton = newTabButton(u"stationTabButton"_s, u"火车站信息"_s, bar);
    m_agencyTabButton->setChecked(true);
    connect(m_agencyTabButton, &QToolButton::clicked, this, [this] { showAgencyTab(); });
    connect(m_stationTabButton, &QToolButton::clicked, this, [this] { showStationTab(); });
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 0);
    layout->setSpacing(2);
    layout->addWidget(m_agencyTabButton);
    layout->addWidget(m_stationTabButton);
    layout->addStretch(1);
    return bar;
}

QWidget *PhoneDirectoryWindow::buildAgencyTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"agencyTab"_s);
    m_provinceBox = newComboBox(u"provinceBox"_s, tab);
    m_cityBox = newComboBox(u"cityBox"_s, tab);
    m_countyBox = newComboBox(u"countyBox"_s, tab);
    m_agencyKeyword = newKeywordBox(u"agencyKeyword"_s, tab);
    m_agencySearchButton = dialogButton(u"agencySearchButton"_s, u"查  询"_s, tab);
    // The model is parented to the window, not the tab, and lives as long as the window.
    m_agencyRows = new RecordTableModel<DirectoryRow>(
        agencyHeaders, directoryCell, blankGridRows, this);
    m_agencyGrid = newGrid(u"agencyGrid"_s, m_agencyRows, { 56, 100, 260, 150 }, tab);
    m_agencyGrid->horizontalHeader()->setStretchLastSection(true);

    // QComboBox emits currentIndexChanged when code fills an empty box (the index moves from -1 to
    // 0), so filling these boxes also runs the handlers, not only a user's choice.
    connect(m_provinceBox, &QComboBox::currentIndexChanged, this, [this] { onProvinceChosen(); });
    connect(m_cityBox, &QComboBox::currentIndexChanged, this, [this] { onCityChosen(); });
    connect(m_countyBox, &QComboBox::currentIndexChanged, this, [this] { onCountyChosen(); });
    connect(m_agencySearchButton, &QPushButton::clicked, this, [this] { searchAgencies(); });

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(boxLabel(u"所属省:"_s, tab));
    inputs->addWidget(m_provinceBox);
    inputs->addSpacing(8);
    inputs->addWidget(boxLabel(u"所属市:"_s, tab));
    inputs->addWidget(m_cityBox);
    inputs->addSpacing(8);
    inputs->addWidget(boxLabel(u"所属县:"_s, tab));
    inputs->addWidget(m_countyBox);
    inputs->addSpacing(8);
    inputs->addWidget(boxLabel(u"关键字:"_s, tab));
    inputs->addWidget(m_agencyKeyword, 1);
    inputs->addWidget(m_agencySearchButton);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addLayout(inputs);
    layout->addWidget(m_agencyGrid, 1);
    return tab;
}

QWidget *PhoneDirectoryWindow::buildStationTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"stationTab"_s);
    m_bureauList = new QListWidget(tab);
    m_bureauList->setObjectName(u"bureauList"_s);
    m_bureauList->setFixedWidth(180);
    // itemClicked fires only on a mouse click; moving the selection with the keyboard runs no
    // search.
    connect(m_bureauList, &QListWidget::itemClicked, this, [this] { onBureauClicked(); });

    // The expander: a header that shows or hides the search inputs.
    m_searchConditions = new QWidget(tab);
    m_searchConditions->setObjectName(u"searchConditions"_s);
    m_searchConditions->setFixedWidth(180);
    auto *header = new QToolButton(m_searchConditions);
    header->setObjectName(u"searchConditionsHeader"_s);
    header->setText(u"查询条件"_s);
    header->setCheckable(true);
    // Starts expanded, matching the body, which is visible by default.
    header->setChecked(true);
    header->setArrowType(Qt::DownArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *body = new QWidget(m_searchConditions);
    m_stationKeyword = newKeywordBox(u"stationKeyword"_s, body);
    m_stationSearchButton = dialogButton(u"stationSearchButton"_s, u"查  询"_s, body);
    connect(m_stationSearchButton, &QPushButton::clicked, this, [this] { searchStations(); });
    // The body is the context object, so the connection ends when the body is destroyed; the arrow
    // and the body's visibility follow the checked state together.
    connect(header, &QToolButton::toggled, body, [header, body](bool expanded) {
        header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(expanded);
    });
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 4, 0, 0);
    bodyLayout->addWidget(m_stationKeyword);
    bodyLayout->addWidget(m_stationSearchButton);
    auto *expanderLayout = new QVBoxLayout(m_searchConditions);
    expanderLayout->setContentsMargins(0, 0, 0, 0);
    expanderLayout->addWidget(header);
    expanderLayout->addWidget(body);

    m_stationRows = new RecordTableModel<DirectoryRow>(
        stationHeaders, directoryCell, blankGridRows, this);
    // Seven widths for seven columns, and no stretching section, unlike the agency grid.
    m_stationGrid
        = newGrid(u"stationGrid"_s, m_stationRows, { 56, 80, 110, 130, 250, 72, 60 }, tab);

    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    // The bureau list takes all spare height; the expander below keeps its natural height and
    // grows or shrinks as it opens or closes.
    left->addWidget(m_bureauList, 1);
    left->addWidget(m_searchConditions);
    auto *layout = new QHBoxLayout(tab);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(12);
    layout->addLayout(left);
    layout->addWidget(m_stationGrid, 1);
    return tab;
}
