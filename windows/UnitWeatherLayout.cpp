// The weather window's controls and their layout.

#include "windows/UnitWeather.h"
#include "windows/WeatherPictures.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Inside the main window (1028 x 721), over which it opens centred.
constexpr int windowWidth = 1000;
constexpr int windowHeight = 600;

// The selectors match the object names set in buildLayout and buildDayColumn and the "role"
// property that newText gives each label, so renaming either drops that control's style.
const char *const windowStyle = R"(
#ImageBody { border: 1px solid #1f4e79;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d6aa3, stop:1 #9cc8ee); }
#cityName { color: white; font-size: 26px; font-weight: bold; }
#textMSG { color: white; font-size: 13px; }
#DayPanel { background: rgba(255, 255, 255, 225); border-radius: 6px; }
#DayPanel QLabel { color: #234; }
QLabel[role="date"] { color: #1f4e79; font-size: 14px; font-weight: bold; }
QLabel[role="tianQi"] { font-size: 15px; font-weight: bold; }
QListWidget { background: white; border: 1px solid #7fa6cc; border-radius: 3px; }
QListWidget::item { border: none; padding: 2px 6px; }
QListWidget::item:selected { border: none; background: #2d6aa3; color: white; }
QPushButton { background: white; color: #1f4e79; border: 1px solid #1f4e79; border-radius: 3px;
    padding: 5px 18px; font-size: 13px; }
QPushButton:hover { background: #e3eef9; }
QPushButton:disabled { color: #8aa0b5; border-color: #8aa0b5; }
QProgressBar { border: none; background: rgba(255, 255, 255, 90); border-radius: 3px; }
QProgressBar::chunk { background: white; border-radius: 3px; }
)";

// Plain text format shows any markup in forecast or place text literally; word wrap stays on
// unless a caller turns it off, as cityName and textMSG do.
QLabel *newText(const QString &objectName, const char *role, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("role", QString::fromLatin1(role));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Single selection means each list's itemSelectionChanged reports at most one chosen place.
QListWidget *newPlaceList(const QString &objectName, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

// Fills the picture table, then builds ImageBody over the whole window and lays out three rows
// inside it: the place and status line with its buttons, the five day columns, and the three place
// lists.
void TFormWeather::buildLayout()
{
    setObjectName(u"FormWeather"_s);
    setWindowTitle(u"天气预报"_s);
    setFixedSize(windowWidth, windowHeight);
    // The window itself paints nothing; ImageBody draws the visible gradient, and its opacity
    // effect can fade the whole content.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromUtf8(windowStyle));

    // vxImageList1 is indexed by picture number, so entry i holds weatherPicture(i) for 0 to
    // weatherPictureCount - 1.
    for (int i = 0; i < weatherPictureCount; ++i)
        vxImageList1.at(size_t(i)) = QPixmap::fromImage(weatherPicture(i));

    ImageBody = new QWidget(this);
    ImageBody->setObjectName(u"ImageBody"_s);
    ImageBody->setAttribute(Qt::WA_StyledBackground);
    // This must follow setFixedSize, so rect() is already 1000 x 600 and ImageBody covers the
    // window exactly.
    ImageBody->setGeometry(rect());
    // The effect is owned by ImageBody and starts fully opaque; m_opacity keeps a pointer so other
    // code can change the opacity.
    m_opacity = new QGraphicsOpacityEffect(ImageBody);
    m_opacity->setOpacity(1.0);
    ImageBody->setGraphicsEffect(m_opacity);

    cityName = newText(u"cityName"_s, "city", ImageBody);
    cityName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cityName->setWordWrap(false);
    cityName->setText(defaultPlaceName);
    textMSG = newText(u"textMSG"_s, "status", ImageBody);
    textMSG->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One line: a wrapped status line breaks between any two characters, inside a word.
    textMSG->setWordWrap(false);
    AniIndicator1 = new QProgressBar(ImageBody);
    AniIndicator1->setObjectName(u"AniIndicator1"_s);
    // A range of 0 to 0 turns the bar into a busy indicator with no value; it stays hidden and
    // disabled until something shows it.
    AniIndicator1->setRange(0, 0);
    AniIndicator1->setTextVisible(false);
    AniIndicator1->setFixedSize(110, 8);
    AniIndicator1->hide();
    AniIndicator1->setEnabled(false);
    BitmapButton1 = new QPushButton(u"查询"_s, ImageBody);
    BitmapButton1->setObjectName(u"BitmapButton1"_s);
    // Push buttons in a QDialog become auto-default and would be clicked by Enter; turning that
    // off keeps Enter from starting a query or closing the window.
    BitmapButton1->setAutoDefault(false);
    Button1 = new QPushButton(u"关闭"_s, ImageBody);
    Button1->setObjectName(u"Button1"_s);
    Button1->setAutoDefault(false);
    for (QPushButton *button : { BitmapButton1, Button1 })
        button->setCursor(Qt::PointingHandCursor);
    // With this as the context object, the connections are dropped when the window is destroyed.
    connect(BitmapButton1, &QPushButton::clicked, this, [this] { BitmapButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(cityName);
    top->addStretch(1);
    top->addWidget(textMSG);
    top->addWidget(AniIndicator1);
    top->addWidget(BitmapButton1);
    top->addWidget(Button1);

    auto *days = new QHBoxLayout;
    days->setSpacing(10);
    for (int d = 0; d < forecastColumns; ++d)
        days->addWidget(buildDayColumn(d, ImageBody));

    ListBoxSheng = newPlaceList(u"ListBoxSheng"_s, ImageBody);
    ListBoxShi = newPlaceList(u"ListBoxShi"_s, ImageBody);
    ListBoxXian = newPlaceList(u"ListBoxXian"_s, ImageBody);
    // itemSelectionChanged fires for selection changes made by code as well as by the user, so the
    // handlers also run when a list is refilled.
    connect(
        ListBoxSheng, &QListWidget::itemSelectionChanged, this, [this] { ListBoxShengChange(); });
    connect(ListBoxShi, &QListWidget::itemSelectionChanged, this, [this] { ListBoxShiChange(); });
    connect(ListBoxXian, &QListWidget::itemSelectionChanged, this, [this] { ListBoxXianChange(); });
    auto *lists = new QHBoxLayout;
    lists->setSpacing(10);
    for (QListWidget *list : { ListBoxSheng, ListBoxShi, ListBoxXian })
        lists->addWidget(list);

    // Constructing the layout with ImageBody installs it there; only the lists row gets stretch 1,
    // so it takes all spare height while the day columns keep their natural height.
    auto *layout = new QVBoxLayout(ImageBody);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addLayout(days);
    layout->addLayout(lists, 1);
}

// Fills slot `day` of the five label arrays, so `day` must be from 0 to forecastColumns - 1;
// object names count from 1, e.g. day 0 gives date_1 and Image_1.
QWidget *TFormWeather::buildDayColumn(int day, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"DayPanel"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    const QString n = QString::number(day + 1);
    date[day] = newText(u"date_"_s + n, "date", panel);
    Image[day] = new QLabel(panel);
    Image[day]->setObjectName(u"Image_"_s + n);
    // A fixed size keeps every column's picture the same size whether or not a pixmap is set.
    Image[day]->setFixedSize(weatherPictureSize);
    Image[day]->setAlignment(Qt::AlignCenter);
    tianQi[day] = newText(u"tianQi_"_s + n, "tianQi", panel);
    wenDu[day] = newText(u"wenDu_"_s + n, "wenDu", panel);
    fengLi[day] = newText(u"fengLi_"_s + n, "fengLi", panel);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 10, 6, 10);
    layout->setSpacing(4);
    layout->addWidget(date[day]);
    layout->addWidget(Image[day], 0, Qt::AlignHCenter);
    layout->addWidget(tianQi[day]);
    layout->addWidget(wenDu[day]);
    layout->addWidget(fengLi[day]);
    // The trailing stretch keeps the labels packed at the top of a column.
    layout->addStretch(1);
    return panel;
}
