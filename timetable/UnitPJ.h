#pragma once

// The timetable and fare window: trains between two stations, or the stops of one train,
// each on a tab of its own, fetched by a worker per query.

#include "foundation/Define.h"
#include "foundation/UnitFunction.h"
#include "platform/Cancel.h"
#include "platform/Messages.h"
#include "platform/Services.h"

#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractAnimation;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QTableWidget;
class QToolButton;
class QVariantAnimation;

namespace platform {
class BalloonKeeper;
} // namespace platform

namespace UnitPJ {
// The station box in which a key was released last: the completion list's target.
inline QPointer<QLineEdit> autoEdit;
} // namespace UnitPJ

class TFormSKB final : public QDialog
{
    Q_OBJECT
public:
    TFormSKB(const platform::Services &services, QWidget *owner);
    ~TFormSKB() override;

    platform::WindowHandle handle() const { return m_port->handle(); }

    void startSKB_ZZ();
    void startSKB_CC();
    // Shows the balloon with `message` above `control` and gives `control` the focus.
    void setTooltip(const QString &message, QWidget *control);

    // Controls, named as the program's parts refer to them.
    QLabel *Text1 = nullptr;
    QToolButton *CloseButton1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QProgressBar *AniIndicator1 = nullptr;
    QLabel *actionMsg = nullptr;
    QWidget *LayoutZZ = nullptr;
    QLineEdit *StartStationSKB_ZZ = nullptr;
    QLineEdit *ArriveStationSKB_ZZ = nullptr;
    QCheckBox *isBack = nullptr;
    QPushButton *btnSKB_search_ZZ = nullptr;
    QTableWidget *StringGrid_skb_ZZ = nullptr;
    QWidget *LayoutCC = nullptr;
    QLineEdit *trainSKB_CC = nullptr;
    QPushButton *btnSKB_search_CC = nullptr;
    QTableWidget *StringGrid_skb_CC = nullptr;
    QWidget *tooltip = nullptr;
    QLabel *tooltip_text = nullptr;
    QToolButton *btn_close = nullptr;
    QPropertyAnimation *FloatAnimation1 = nullptr;
    QAbstractAnimation *FloatAnimationTooltip = nullptr;
    QListWidget *autoBox = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildTitleBar();
    QWidget *buildTabBar();
    QWidget *buildTabZZ();
    QWidget *buildTabCC();
    void buildTooltip();

    void onMessage(const platform::WindowMessage &message);
    void WMFinish_SKB_ZZ();
    void WMFail_SKB_ZZ();
    void WMFinish_SKB_CC();
    void WMFail_SKB_CC();
    void showBusy();
    void hideBusy();
    void setInputsZZEnabled(bool enabled);
    void setInputsCCEnabled(bool enabled);
    FetchContext fetchContext();

    void Button2Click();
    void Button1Click();
    void StartStationSKB_ZZKeyUp(int key);
    void ArriveStationSKB_ZZKeyUp(int key);
    void trainSKB_CCKeyUp(int key);
    void isBackChange();
    void btnSKB_search_ZZClick();
    void btnSKB_search_CCClick();
    void btn_closeClick();
    // Hides the balloon, and keeps it hidden when its box's tab shows again.
    void hideTooltip();
    void autoBoxChange();
    void autoBoxClick();
    void autoBoxKeyDown(int key);
    bool closeCompletionOnEscape(QObject *watched, const QKeyEvent &key);

    // Runs a handler; an error it raises goes to the program's error box.
    bool guarded(const std::function<void()> &handler);

    platform::Services m_services;
    platform::MessagePort *m_port = nullptr;
    // Every fetch this window starts carries one of its tokens; closing cancels them all.
    platform::CancelGroup m_cancel;
    // Shared with the workers, so that a worker ending after the window writes to a live list.
    std::shared_ptr<ListSKB_ZZ> listSKB_ZZ;
    std::shared_ptr<ListSKB_CC> listSKB_CC;
    QVariantAnimation *m_rise = nullptr;
    QVariantAnimation *m_fall = nullptr;
    platform::BalloonKeeper *m_tooltipKeeper = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

namespace UnitPJ {
// The timetable window open now, if any.
inline QPointer<TFormSKB> FormSKB;
} // namespace UnitPJ
