// The weather window's controls and their layout.

#include "common/ui/Theme.h"
#include "weather/ui/WeatherPictures.h"
#include "weather/ui/WeatherWindow.h"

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
// Fixed by setFixedSize in buildLayout; the body is given the same rectangle.
constexpr int windowHeight = 600;

// The @title and @accent words are not style sheet syntax, and the text goes through
// theme::styleSheet before use. The role selectors match the "role" property that newText sets.
const char *const windowStyle = R"(
#body { border: 1px solid @title;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @accent, stop:1 #9cc8ee); }
#placeName { color: white; font-size: 26px; font-weight: bold; }
#status { color: white; font-size: 13px; }
#dayPanel { background: rgba(255, 255, 255, 225); border-radius: 6px; }
#dayPanel QLabel { color: #234; }
QLabel[role="label"] { color: @title; font-size: 14px; font-weight: bold; }
QLabel[role="weather"] { font-size: 15px; font-weight: bold; }
QListWidget { background: white; border: 1px solid #7fa6cc; border-radius: 3px; }
QListWidget::item { border: none; padding: 2px 6px; }
QListWidget::item:selected { border: none; background: @accent; color: white; }
QPushButton { background: white; color: @title; border: 1px solid @title; border-radius: 3px;
    padding: 5px 18px; font-size: 13px; }
QPushButton:hover { background: #e3eef9; }
QPushButton:disabled { color: #8aa0b5; border-color: #8aa0b5; }
QProgressBar { border: none; background: rgba(255, 255, 255, 90); border-radius: 3px; }
QProgressBar::chunk { background: white; border-radius: 3px; }
)";

// The role property feeds the [role=...] selectors, and plain text keeps fetched weather text from
// being read as markup. Centring and wrapping are defaults that callers may override.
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

// With single selection, selectedItem's first item is the only one.
QListWidget *newPlaceList(const QString &objectName, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

void WeatherWindow::buildLayout()
{
    setObjectName(u"weatherWindow"_s);
    setWindowTitle(u"天气预报"_s);
    setFixedSize(windowWidth, windowHeight);
    // Parts of the window that the body leaves uncovered are transparent, which lets the opening
    // effect grow the body from a point.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(theme::styleSheet(QString::fromUtf8(windowStyle)));

    // Pictures are converted once here, so showForecast only picks one by index.
    for (int i = 0; i < weatherPictureCount; ++i)
        m_pictures.at(size_t(i)) = QPixmap::fromImage(weatherPicture(i));

    m_body = new QWidget(this);
    m_body->setObjectName(u"body"_s);
    m_body->setAttribute(Qt::WA_StyledBackground);
    // The body covers the whole window; playOpeningEffect animates its geometry towards this
    // rectangle.
    m_body->setGeometry(rect());
    // Owned by the body; the opening and closing effects animate its opacity.
    m_opacity = new QGraphicsOpacityEffect(m_body);
    m_opacity->setOpacity(1.0);
    m_body->setGraphicsEffect(m_opacity);

    m_placeName = newText(u"placeName"_s, "place", m_body);
    m_placeName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_placeName->setWordWrap(false);
    m_placeName->setText(defaultWeatherPlace.name);
    m_status = newText(u"status"_s, "status", m_body);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One line: a wrapped status line breaks between any two characters, inside a word.
    m_status->setWordWrap(false);
    m_busyIndicator = new QProgressBar(m_body);
    m_busyIndicator->setObjectName(u"busyIndicator"_s);
    // A range of 0 to 0 makes Qt draw a busy bar with no progress value.
    m_busyIndicator->setRange(0, 0);
    m_busyIndicator->setTextVisible(false);
    m_busyIndicator->setFixedSize(110, 8);
    m_busyIndicator->hide();
    // Hidden and disabled until startQuery shows it; endQuery hides it again.
    m_busyIndicator->setEnabled(false);
    m_queryButton = new QPushButton(u"查询"_s, m_body);
    m_queryButton->setObjectName(u"queryButton"_s);
    // With autoDefault off, Enter in a list does not press the query or close button.
    m_queryButton->setAutoDefault(false);
    m_closeButton = new QPushButton(u"关闭"_s, m_body);
    m_closeButton->setObjectName(u"closeButton"_s);
    m_closeButton->setAutoDefault(false);
    for (QPushButton *button : { m_queryButton, m_closeButton })
        button->setCursor(Qt::PointingHandCursor);
    connect(m_queryButton, &QPushButton::clicked, this, [this] { startQuery(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeFaded(); });

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_placeName);
    top->addStretch(1);
    top->addWidget(m_status);
    top->addWidget(m_busyIndicator);
    top->addWidget(m_queryButton);
    top->addWidget(m_closeButton);

    auto *days = new QHBoxLayout;
    days->setSpacing(10);
    for (int d = 0; d < shownForecastDays; ++d)
        days->addWidget(buildDayColumn(d, m_body));

    m_provinceList = newPlaceList(u"provinceList"_s, m_body);
    m_cityList = newPlaceList(u"cityList"_s, m_body);
    m_countyList = newPlaceList(u"countyList"_s, m_body);
    // Selection changes drive the cascade: a province fills the cities, and a city fills the
    // counties and sets the place.
    connect(
        m_provinceList, &QListWidget::itemSelectionChanged, this, [this] { onProvinceSelected(); });
    connect(m_cityList, &QListWidget::itemSelectionChanged, this, [this] { onCitySelected(); });
    connect(m_countyList, &QListWidget::itemSelectionChanged, this, [this] { onCountySelected(); });
    auto *lists = new QHBoxLayout;
    lists->setSpacing(10);
    for (QListWidget *list : { m_provinceList, m_cityList, m_countyList })
        lists->addWidget(list);

    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(14);
    layout->addLayout(top);
    layout->addLayout(days);
    // A stretch of 1 gives the lists all the height left over.
    layout->addLayout(lists, 1);
}

// Fills m_days[day], so day must lie between 0 and shownForecastDays - 1; at() throws outside
// that. Names count from 1, so day 0 gets "dayLabel1".
QWidget *WeatherWindow::buildDayColumn(int day, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(u"dayPanel"_s);
    panel->setAttribute(Qt::WA_StyledBackground);
    const QString n = QString::number(day + 1);
    DayControls &controls = m_days.at(size_t(day));
    controls.label = newText(u"dayLabel"_s + n, "label", panel);
    controls.picture = new QLabel(panel);
    controls.picture->setObjectName(u"dayPicture"_s + n);
    // Fixed to the pictures' 175 x 120, so every column keeps the same height whether a picture is
    // shown or cleared.
    controls.picture->setFixedSize(weatherPictureSize);
    controls.picture->setAlignment(Qt::AlignCenter);
    controls.weather = newText(u"dayWeather"_s + n, "weather", panel);
    controls.temperature = newText(u"dayTemperature"_s + n, "temperature", panel);
    controls.wind = newText(u"dayWind"_s + n, "wind", panel);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 10, 6, 10);
    layout->setSpacing(4);
    layout->addWidget(controls.label);
    layout->addWidget(controls.picture, 0, Qt::AlignHCenter);
    layout->addWidget(controls.weather);
    layout->addWidget(controls.temperature);
    layout->addWidget(controls.wind);
    // The stretch keeps the labels together at the top of the panel.
    layout->addStretch(1);
    return panel;
}
