// The main window's shell: the tool bar and the doors to the other windows, the balloon
// through which the searches report input errors, the station boxes' keys and completion,
// and the notification-area icon with its menu.

#include "app/ui/MainWindow.h"
#include "app/ui/WindowDoors.h"
#include "common/SharedState.h"
#include "common/Sites.h"
#include "common/ui/CompletionList.h"
#include "platform/DateEdit.h"
#include "platform/TooltipBalloon.h"
#include "platform/WindowDrag.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QToolButton *newToolButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

QAction *newMenuItem(QMenu *menu, const QString &objectName, const QString &text)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(objectName);
    return item;
}

QAction *newSeparator(QMenu *menu, const QString &objectName)
{
    QAction *item = menu->addSeparator();
    item->setObjectName(objectName);
    return item;
}

} // namespace

void TFormMain::buildShell()
{
    tooltip = new platform::TooltipBalloon(this);
    connect(tooltip->closeButton(), &QAbstractButton::clicked, this,
        [this] { guarded([this] { btn_tooltipCloseClick(); }); });
    // The station boxes are watched already (keys); these two only for the loss of focus.
    Text_yp_StartTime->installEventFilter(this);
    text_train_sp->installEventFilter(this);

    buildTrayMenu();
    m_setup.services.trayIcon->show(u"Ambrolin"_s, PopupMenu2);
    Root1Paint();
    connectTabYP();
    connectTabSP();
}

// ---- tool bar -----------------------------------------------------------------------

QWidget *TFormMain::buildToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"ToolBar"_s);
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(2);
    btnYP = newToolButton(u"btnYP"_s, u"余票查询"_s, bar);
    btnSP = newToolButton(u"btnSP"_s, u"搜转让票"_s, bar);
    btnPJ = newToolButton(u"btnPJ"_s, u"时刻表票价"_s, bar);
    btnTEL = newToolButton(u"btnTEL"_s, u"火车站&&代售点"_s, bar);
    btnWeather = newToolButton(u"btnWeather"_s, u"天气查询"_s, bar);
    btnSET = newToolButton(u"btnSET"_s, u"代理设置"_s, bar);
    btnAbout = newToolButton(u"btnAbout"_s, u"关于"_s, bar);
    btnBack = newToolButton(u"btnBack"_s, u"意见反馈"_s, bar);
    btnClose = newToolButton(u"btnClose"_s, u"退出"_s, bar);
    const std::pair<QToolButton *, void (TFormMain::*)()> buttons[] = {
        { btnYP, &TFormMain::btnYPClick },
        { btnSP, &TFormMain::btnSPClick },
        { btnPJ, &TFormMain::btnPJClick },
        { btnTEL, &TFormMain::btnTELClick },
        { btnWeather, &TFormMain::btnWeatherClick },
        { btnSET, &TFormMain::btnSETClick },
        { btnAbout, &TFormMain::btnAboutClick },
        { btnBack, &TFormMain::btnBackClick },
        { btnClose, &TFormMain::btnCloseClick },
    };
    for (const auto &[button, handler] : buttons) {
        if (button == btnClose)
            layout->addStretch(1);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
    return bar;
}

void TFormMain::btnYPClick()
{
    LayoutYP->show();
    LayoutSP->hide();
}

void TFormMain::btnSPClick()
{
    LayoutSP->show();
    LayoutYP->hide();
    Text_sp_StartStation->setFocus();
}

// Each click opens a new window in its initial state, owned by this one, shown modally.
void TFormMain::openSecondaryWindow(const std::function<void()> &show)
{
    guarded(show);
}

void TFormMain::btnPJClick()
{
    openSecondaryWindow([this] { showTimetableWindow(this, m_setup.services); });
}

void TFormMain::btnTELClick()
{
    openSecondaryWindow([this] { showTelWindow(this, m_setup.services); });
}

void TFormMain::btnWeatherClick()
{
    openSecondaryWindow([this] { showWeatherWindow(this, m_setup.services); });
}

void TFormMain::btnSETClick()
{
    openSecondaryWindow([this] { showConfigWindow(this, m_setup.services); });
}

// While this about box is open the tray menu cannot open a second one.
void TFormMain::btnAboutClick()
{
    N11->setEnabled(false);
    openSecondaryWindow([this] { showAboutWindow(this, m_setup.services); });
    N11->setEnabled(true);
}

void TFormMain::btnBackClick()
{
    m_setup.services.shell->openUrl(currentSites().makerFeedback);
}

void TFormMain::btnCloseClick()
{
    close();
}

// ---- balloon ------------------------------------------------------------------------

void TFormMain::setTooltip(const QString &Msg, QWidget *Control)
{
    // The focus moves first: leaving another input then hides the old balloon, not this one.
    Control->setFocus();
    tooltip->showFor(Msg, Control);
}

void TFormMain::btn_tooltipCloseClick()
{
    tooltip->hideBalloon();
    tooltip->stopAnimation();
}

void TFormMain::inputKillFocus()
{
    tooltip->hideBalloon();
}

bool TFormMain::isBalloonInput(const QObject *watched) const
{
    return watched == Text_yp_StartStation || watched == Text_yp_ArriveStation
        || watched == Text_yp_StartTime || watched == Text_sp_StartStation
        || watched == Text_sp_ArriveStation || watched == text_train_sp;
}

// The check boxes of the remaining-ticket tab stand on its dark query panel.
void TFormMain::Root1Paint()
{
    for (QCheckBox *box :
        { CheckBox_yp_all, CheckBox_yp_cj, CheckBox_yp_gt, CheckBox_yp_dc, CheckBox_yp_zd,
            CheckBox_yp_tk, CheckBox_yp_ks, CheckBox_yp_pk, CheckBox_yp_lk, isBack_YP })
        box->setStyleSheet(u"QCheckBox { color: #E0E0E0; }"_s);
}

// ---- notification-area icon ---------------------------------------------------------

void TFormMain::buildTrayMenu()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(u"PopupMenu2"_s);
    N6 = newMenuItem(PopupMenu2, u"N6"_s, u"终止搜票"_s);
    N6->setEnabled(false);
    N7 = newSeparator(PopupMenu2, u"N7"_s);
    N8 = newMenuItem(PopupMenu2, u"N8"_s, u"后台运行"_s);
    N8->setData(0);
    N9 = newSeparator(PopupMenu2, u"N9"_s);
    N10 = newMenuItem(PopupMenu2, u"N10"_s, u"官方网站"_s);
    N11 = newMenuItem(PopupMenu2, u"N11"_s, u"关于"_s);
    N12 = newSeparator(PopupMenu2, u"N12"_s);
    N13 = newMenuItem(PopupMenu2, u"N13"_s, u"退出"_s);
    const std::pair<QAction *, void (TFormMain::*)()> items[] = {
        { N6, &TFormMain::N6Click },
        { N8, &TFormMain::N8Click },
        { N10, &TFormMain::N10Click },
        { N11, &TFormMain::N11Click },
        { N13, &TFormMain::N13Click },
    };
    for (const auto &[item, handler] : items) {
        connect(item, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
}

void TFormMain::N6Click()
{
    stop_SP();
}

// Hides the window into the notification area, or brings it back. The item's data is its
// tag: 1 while the window is hidden by it.
void TFormMain::N8Click()
{
    if (N8->data().toInt() != 1) {
        // Without a notification area nothing could bring the window back.
        if (!m_setup.services.trayIcon->isAvailable())
            return;
        hide();
        N8->setData(1);
        N8->setText(u"显示程序"_s);
    } else {
        show();
        N8->setData(0);
        N8->setText(u"隐藏程序"_s);
    }
}

void TFormMain::N10Click()
{
    m_setup.services.shell->openUrl(currentSites().makerHome);
}

void TFormMain::N11Click()
{
    btnAboutClick();
}

void TFormMain::N13Click()
{
    close();
}

// ---- station boxes and the completion list ------------------------------------------

void TFormMain::stationKeyUp(QLineEdit *box, int key)
{
    UnitMain::autoEdit = box;
    showStationCompletion(*stationList, key, box->text(), box, autoBox);
    if (!isEnterKey(key))
        return;
    if (box == Text_yp_StartStation)
        Text_yp_ArriveStation->setFocus();
    else if (box == Text_yp_ArriveStation)
        startYP();
    else if (box == Text_sp_StartStation)
        Text_sp_ArriveStation->setFocus();
    else if (box == Text_sp_ArriveStation)
        startSP();
}

void TFormMain::autoBoxChange()
{
    if (autoBox->currentRow() > -1 && UnitMain::autoEdit)
        UnitMain::autoEdit->setText(autoBox->currentItem()->text());
}

void TFormMain::autoBoxClick()
{
    if (autoBox->currentRow() > -1 && autoBox->count() > 0 && UnitMain::autoEdit)
        UnitMain::autoEdit->setText(autoBox->currentItem()->text());
    autoBox->hide();
}

void TFormMain::autoBoxKeyDown(int key)
{
    if (UnitMain::autoEdit)
        completionListKeyDown(key, UnitMain::autoEdit, autoBox);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool isStationBox = box == Text_yp_StartStation || box == Text_yp_ArriveStation
            || box == Text_sp_StartStation || box == Text_sp_ArriveStation;
        if (isStationBox && !key->isAutoRepeat())
            guarded([&] { stationKeyUp(box, key->key()); });
    } else if (type == QEvent::FocusOut && isBalloonInput(watched)) {
        // Only a focus that moves within the program counts, not another window's activation.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            guarded([this] { inputKillFocus(); });
    } else if (type == QEvent::KeyPress && watched == autoBox) {
        auto *key = static_cast<QKeyEvent *>(event);
        guarded([&] { autoBoxKeyDown(key->key()); });
        if (forwardKeyToEdit(*key, UnitMain::autoEdit))
            return true;
    } else if (watched == Text_Title
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove
            || type == QEvent::MouseButtonRelease)) {
        dragWindow(static_cast<QMouseEvent *>(event), type);
    }
    return QWidget::eventFilter(watched, event);
}

// The window has no system title bar: dragging the title line moves it.
void TFormMain::dragWindow(QMouseEvent *event, QEvent::Type)
{
    platform::dragWindowByTitle(*this, *event, m_dragOffset, m_dragging);
}
