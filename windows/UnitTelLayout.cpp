// The directory's controls and their layout.

#include "windows/UnitTel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The dialog's fixed size in pixels, applied by setFixedSize in buildLayout.
constexpr int windowWidth = 1000;
constexpr int windowHeight = 640;
// Rows each grid has before its first query; fillGrid later resizes to the result count with a
// floor of 50.
constexpr int initialGridRows = 100;

// Selectors match object names set with setObjectName below, such as #ListBox_ju and
// #Expander1Header, so changing a control's object name drops its style; the :checked rule paints
// the open tab in the body's background colour so it reads as joined to the page under it.
const char *const windowStyle = R"(
#FormTel { background: #eef2f7; }
#TitleBar { background: #1f4e79; }
#Text_Title { color: white; font-size: 15px; font-weight: bold; padding: 6px 12px; }
#CloseButton1 { color: white; font-size: 18px; border: none; padding: 2px 12px; }
#CloseButton1:hover { background: #c0392b; }
#TabBar { background: #2d6aa3; }
#TabBar QToolButton { color: white; font-size: 14px; padding: 7px 16px; border: none; }
#TabBar QToolButton:hover { background: #3b7fc0; }
#TabBar QToolButton:checked { background: #eef2f7; color: #1f4e79; font-weight: bold; }
QLineEdit, QComboBox { background: white; border: 1px solid #9fb4cc; border-radius: 2px;
    padding: 0 4px; min-height: 22px; }
QTableWidget { background: white; gridline-color: #d5dee8; }
QHeaderView::section { background: #dfe8f2; border: none; border-right: 1px solid #c5d3e2;
    padding: 4px; font-weight: bold; }
#ListBox_ju { background: white; border: 1px solid #9fb4cc; }
#ListBox_ju::item { border: none; padding: 3px 0 3px 10px; }
#ListBox_ju::item:selected { border: none; background: #2d6aa3; color: white; }
#Expander1Header { border: none; font-weight: bold; color: #1f4e79; }
)";

QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Right-aligned so each label sits against the box that follows it in the input row.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox *newComboBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setMinimumWidth(130);
    box->setMaxVisibleItems(20);
    return box;
}

QLineEdit *newKeywordBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    // The clear button empties a keyword in one click; an empty keyword makes the agency search do
    // nothing.
    box->setClearButtonEnabled(true);
    return box;
}

QPushButton *newSearchButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(u"查  询"_s, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Turned off so the search button does not become the dialog's default when it takes focus,
    // and Enter does not click it.
    button->setAutoDefault(false);
    return button;
}

QToolButton *newTabButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    // Checkable so the stylesheet's :checked rule marks the open tab; TFormTel's tab handlers set
    // the check states.
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A read-only string grid of `initialGridRows` empty rows; the last column stretches.
QTableWidget *newGrid(const QString &objectName, const QStringList &headers,
    const QList<int> &widths, QWidget *parent)
{
    // The column count comes from headers; widths may be shorter, leaving later columns at the
    // default width, as with the agency grid's four widths for five columns.
    auto *grid = new QTableWidget(initialGridRows, int(headers.size()), parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(headers);
    // Cells cannot be edited and a click selects one whole row, so the grids only display results.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    // The row number lives in column 0, so the vertical header is hidden; its section size of 24
    // still sets each row's height.
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(i, widths.at(i));
    return grid;
}

} // namespace

void TFormTel::buildLayout()
{
    setObjectName(u"FormTel"_s);
    setWindowTitle(u"火车站、火车票代售点信息查询"_s);
    setFixedSize(windowWidth, windowHeight);
    setStyleSheet(QString::fromUtf8(windowStyle));
    // Needed for the stylesheet background to paint on the dialog's own area; the title and tab
    // bars set the same attribute below.
    setAttribute(Qt::WA_StyledBackground);

    LayoutDSD = buildAgencyTab();
    LayoutHCZ = buildStationTab();
    // Starts hidden because Button2, the agency tab, is checked first; both tabs get stretch 1,
    // and only the visible one takes the space.
    LayoutHCZ->hide();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    root->addWidget(buildTabButtons());
    root->addWidget(LayoutDSD, 1);
    root->addWidget(LayoutHCZ, 1);
}

QWidget *TFormTel::buildTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"TitleBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    Text_Title = new QLabel(u"火车站、火车票代售点信息查询"_s, bar);
    Text_Title->setObjectName(u"Text_Title"_s);
    CloseButton1 = new QToolButton(bar);
    CloseButton1->setObjectName(u"CloseButton1"_s);
    CloseButton1->setText(u"×"_s);
    CloseButton1->setCursor(Qt::PointingHandCursor);
    // The close glyph accepts the dialog, which ends exec() in showTelForm.
    connect(CloseButton1, &QToolButton::clicked, this, &QDialog::accept);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text_Title, 1);
    layout->addWidget(CloseButton1, 0, Qt::AlignTop);
    return bar;
}

QWidget *TFormTel::buildTabButtons()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"TabBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    Button2 = newTabButton(u"Button2"_s, u"代售点信息"_s, bar);
    Button1 = newTabButton(u"Button1"_s, u"火车站信息"_s, bar);
    // Matches the agency tab being the one buildLayout leaves visible.
    Button2->setChecked(true);
    connect(Button2, &QToolButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 0);
    layout->setSpacing(2);
    layout->addWidget(Button2);
    layout->addWidget(Button1);
    layout->addStretch(1);
    return bar;
}

QWidget *TFormTel::buildAgencyTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"LayoutDSD"_s);
    sheng = newComboBox(u"sheng"_s, tab);
    shi = newComboBox(u"shi"_s, tab);
    xian = newComboBox(u"xian"_s, tab);
    keyWord_DSD = newKeywordBox(u"keyWord_DSD"_s, tab);
    BitmapButton2 = newSearchButton(u"BitmapButton2"_s, tab);
    StringGrid_DSD = newGrid(u"StringGrid_DSD"_s,
        { u"序号"_s, u"所属地区"_s, u"代售点名称"_s, u"联系电话"_s, u"详细地址"_s },
        { 56, 100, 260, 150 }, tab);
    StringGrid_DSD->horizontalHeader()->setStretchLastSection(true);

    // currentIndexChanged drives the province, city and county cascade; refill blocks it while
    // replacing items, so filling a box does not reach these handlers.
    connect(sheng, &QComboBox::currentIndexChanged, this, [this] { shengChange(); });
    connect(shi, &QComboBox::currentIndexChanged, this, [this] { shiChange(); });
    connect(xian, &QComboBox::currentIndexChanged, this, [this] { xianChange(); });
    connect(BitmapButton2, &QPushButton::clicked, this, [this] { BitmapButton2Click(); });

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    inputs->addWidget(newLabel(u"所属省:"_s, tab));
    inputs->addWidget(sheng);
    inputs->addSpacing(8);
    inputs->addWidget(newLabel(u"所属市:"_s, tab));
    inputs->addWidget(shi);
    inputs->addSpacing(8);
    inputs->addWidget(newLabel(u"所属县:"_s, tab));
    inputs->addWidget(xian);
    inputs->addSpacing(8);
    inputs->addWidget(newLabel(u"关键字:"_s, tab));
    inputs->addWidget(keyWord_DSD, 1);
    inputs->addWidget(BitmapButton2);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addLayout(inputs);
    layout->addWidget(StringGrid_DSD, 1);
    return tab;
}

QWidget *TFormTel::buildStationTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"LayoutHCZ"_s);
    ListBox_ju = new QListWidget(tab);
    ListBox_ju->setObjectName(u"ListBox_ju"_s);
    ListBox_ju->setFixedWidth(180);
    // itemClicked fires even on the item already selected, so clicking the same bureau again
    // reloads its stations.
    connect(ListBox_ju, &QListWidget::itemClicked, this, [this] { ListBox_juClick(); });

    // The expander: a header that shows or hides the search inputs.
    Expander1 = new QWidget(tab);
    Expander1->setObjectName(u"Expander1"_s);
    Expander1->setFixedWidth(180);
    auto *header = new QToolButton(Expander1);
    header->setObjectName(u"Expander1Header"_s);
    header->setText(u"查询条件"_s);
    // The header starts checked with a down arrow and the body visible; unchecking it turns the
    // arrow right and hides the keyword box and search button.
    header->setCheckable(true);
    header->setChecked(true);
    header->setArrowType(Qt::DownArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *body = new QWidget(Expander1);
    keyWord_HCZ = newKeywordBox(u"keyWord_HCZ"_s, body);
    BitmapButton1 = newSearchButton(u"BitmapButton1"_s, body);
    connect(BitmapButton1, &QPushButton::clicked, this, [this] { BitmapButton1Click(); });
    // The connection's context is body, so it is dropped if the body is destroyed first.
    connect(header, &QToolButton::toggled, body, [header, body](bool expanded) {
        header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(expanded);
    });
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 4, 0, 0);
    bodyLayout->addWidget(keyWord_HCZ);
    bodyLayout->addWidget(BitmapButton1);
    auto *expanderLayout = new QVBoxLayout(Expander1);
    expanderLayout->setContentsMargins(0, 0, 0, 0);
    expanderLayout->addWidget(header);
    expanderLayout->addWidget(body);

    // Seven widths for seven columns and no stretch set on the last section, unlike the agency
    // grid.
    StringGrid_HCZ = newGrid(u"StringGrid_HCZ"_s,
        { u"序号"_s, u"铁路局"_s, u"站名"_s, u"讯问电话"_s, u"车站地址"_s, u"旅客乘降"_s,
            u"托运"_s },
        { 56, 80, 110, 130, 250, 72, 60 }, tab);

    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    // The bureau list takes stretch 1 so the expander keeps its natural height under it; both are
    // held to 180 pixels wide.
    left->addWidget(ListBox_ju, 1);
    left->addWidget(Expander1);
    auto *layout = new QHBoxLayout(tab);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(12);
    layout->addLayout(left);
    layout->addWidget(StringGrid_HCZ, 1);
    return tab;
}
