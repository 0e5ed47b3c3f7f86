#pragma once

// The network settings window: edits the proxy settings in force and tests whether the
// search portal's home page can be fetched through them.

#include "foundation/Define.h"
#include "platform/Cancel.h"
#include "platform/Messages.h"
#include "platform/Services.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormConfig final : public QDialog
{
    Q_OBJECT
public:
    TFormConfig(const platform::Services &services, QWidget *owner);
    ~TFormConfig() override;

    platform::WindowHandle handle() const { return m_port->handle(); }

    // Controls, named as the program's parts refer to them.
    QLabel *Text2 = nullptr; // title strip
    QToolButton *CloseButton1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Text1 = nullptr; // banner
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *poxType = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *text_address = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *text_post = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *text_user = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *text_password = nullptr;
    QPushButton *btn_test = nullptr;
    QPushButton *Button2 = nullptr; // OK
    QPushButton *Button3 = nullptr; // Cancel
    QLabel *Text6 = nullptr; // footer

private:
    void buildLayout();
    void FormCreate();
    void poxTypeChange();
    void Button2Click();
    void Button3Click();
    void btn_testClick();
    void WMFinish(const platform::WindowMessage &message);
    void WMFail(const platform::WindowMessage &message);
    void onMessage(const platform::WindowMessage &message);

    // The settings as the window shows them.
    TInfo_Proxy windowValues() const;
    // Shows why the address is refused (missing for a proxy, or holding a scheme); true
    // when it was refused.
    bool refuseAddress();
    bool guarded(const std::function<void()> &handler);

    platform::Services m_services;
    platform::MessagePort *m_port = nullptr;
    platform::CancelGroup m_workers;
};
