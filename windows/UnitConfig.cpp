/*
 * Edits and tests the proxy settings. FormCreate loads them from proxyInfo, and poxTypeChange
 * enables or clears the fields to match the type. Confirm checks the address, stores the values
 * and accepts. Test checks and stores the values, then starts TTestThread, whose WM_FINISH or
 * WM_FAIL comes back through m_port to onMessage, which re-enables the test button. Handlers run
 * through guarded, so an exception reaches the error box instead of leaving the slot.
 */
#include "windows/UnitConfig.h"

#include "foundation/Sites.h"
#include "platform/ErrorGuard.h"
#include "windows/ClientProxy.h"
#include "windows/GetHtmlThread.h"
#include "foundation/WindowChrome.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Boxes start disabled; poxTypeChange enables them only for the HTTP proxy type.
QLineEdit *newTextBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setClearButtonEnabled(true);
    box->setEnabled(false);
    box->setMinimumHeight(26);
    return box;
}

QLabel *newFieldLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(objectName, text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TFormConfig::TFormConfig(const platform::Services &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
{
    // Receives messages posted to handle(), including the test's answer.
    m_port = new platform::MessagePort(
        this, [this](const platform::WindowMessage &m) { onMessage(m); });
    buildLayout();
    // Guarded so that a failure while loading the settings shows an error box instead of leaving
    // the constructor.
    guarded([this] { FormCreate(); });
}

TFormConfig::~TFormConfig()
{
    // Cancels any test fetch that still holds a token from m_workers.
    m_workers.cancelAll();
}

void TFormConfig::buildLayout()
{
    setObjectName(u"FormConfig"_s);
    setWindowTitle(u"Ambrolin-网络设置"_s);
    setStyleSheet(maintenanceWindowStyle(objectName())
        + u"#Text1 { color: #1f4e79; font-size: 18px; font-weight: bold; }"
          "#Label1 { color: #1f4e79; font-weight: bold; border-bottom: 1px solid #9fb4cc;"
          " padding-bottom: 3px; }"_s);

    auto *titleBar = new TitleBar(this, u"Text2"_s, u"Ambrolin-网络设置"_s, u"CloseButton1"_s);
    Text2 = titleBar->title();
    CloseButton1 = titleBar->closeButton();

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(programPicture(40));
    Text1 = plainLabel(u"Text1"_s, u"Ambrolin - 网络设置"_s, this);
    auto *banner = new QHBoxLayout;
    banner->addWidget(Image1);
    banner->addWidget(Text1, 1);

    Label1 = plainLabel(u"Label1"_s, u"网络设置"_s, this);

    Label2 = newFieldLabel(u"Label2"_s, u"类型："_s, this);
    poxType = new QComboBox(this);
    poxType->setObjectName(u"poxType"_s);
    // The index is stored as proxyType: 0 means no proxy, 1 means HTTP proxy.
    poxType->addItems({ u"不使用代理"_s, u"HTTP代理"_s });
    poxType->setCurrentIndex(0);
    Label3 = newFieldLabel(u"Label3"_s, u"地址："_s, this);
    text_address = newTextBox(u"text_address"_s, this);
    Label4 = newFieldLabel(u"Label4"_s, u"端口："_s, this);
    text_post = newTextBox(u"text_post"_s, this);
    text_post->setMaximumWidth(90);
    Label5 = newFieldLabel(u"Label5"_s, u"用户名："_s, this);
    text_user = newTextBox(u"text_user"_s, this);
    Label6 = newFieldLabel(u"Label6"_s, u"密码："_s, this);
    text_password = newTextBox(u"text_password"_s, this);
    text_password->setEchoMode(QLineEdit::Password);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(poxType, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(text_address, 1, 1);
    fields->addWidget(Label4, 1, 2);
    fields->addWidget(text_post, 1, 3);
    fields->addWidget(Label5, 2, 0);
    fields->addWidget(text_user, 2, 1);
    fields->addWidget(Label6, 2, 2);
    fields->addWidget(text_password, 2, 3);
    fields->setColumnStretch(1, 1);

    btn_test = dialogButton(u"btn_test"_s, u"测   试"_s, this);
    // Enabled only while the HTTP proxy type is chosen.
    btn_test->setEnabled(false);
    Button2 = dialogButton(u"Button2"_s, u"确   定"_s, this);
    Button3 = dialogButton(u"Button3"_s, u"取   消"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btn_test);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    Text6 = plainLabel(u"Text6"_s, u"Ambrolin "_s + releaseAppVersion, this);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 12, 18, 8);
    body->setSpacing(12);
    body->addLayout(banner);
    body->addWidget(Label1);
    body->addLayout(fields);
    body->addStretch(1);
    body->addLayout(buttons);
    body->addWidget(Text6);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(body);
    setFixedSize(460, 330);

    connect(poxType, &QComboBox::currentIndexChanged, this,
        [this] { guarded([this] { poxTypeChange(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { guarded([this] { Button3Click(); }); });
    connect(
        btn_test, &QPushButton::clicked, this, [this] { guarded([this] { btn_testClick(); }); });
}

bool TFormConfig::guarded(const std::function<void()> &handler)
{
    return platform::runGuarded(*m_services.messageBoxes, this, handler);
}

// ---- handlers -----------------------------------------------------------------------

void TFormConfig::FormCreate()
{
    const TInfo_Proxy settings = proxyInfo.get();
    {
        // Choosing the type always runs its handler, also when the index stays the same.
        const QSignalBlocker blocker(poxType);
        // A stored type other than 0 or 1 selects no entry (-1); for example, with type 2 the
        // boxes end up disabled but not cleared, and the test button is disabled.
        poxType->setCurrentIndex(
            settings.proxyType == 0 || settings.proxyType == 1 ? settings.proxyType : -1);
    }
    // Called directly because the signal was blocked. The stored values are set after it, so they
    // replace the cleared boxes and the default port of 80.
    poxTypeChange();
    text_address->setText(settings.proxyAddress);
    text_post->setText(settings.proxyPost);
    text_user->setText(settings.proxyUser);
    text_password->setText(settings.proxyPassword);
}

void TFormConfig::poxTypeChange()
{
    const int index = poxType->currentIndex();
    const bool useProxy = index == 1;
    for (QLineEdit *box : { text_address, text_post, text_user, text_password }) {
        box->setEnabled(useProxy);
        // Only "no proxy" empties the boxes; index -1 keeps their text.
        if (index == 0)
            box->clear();
    }
    if (useProxy)
        text_post->setText(u"80"_s);
    btn_test->setEnabled(useProxy);
}

TInfo_Proxy TFormConfig::windowValues() const
{
    // The order follows TInfo_Proxy's fields: type, address, port, user, password.
    return { poxType->currentIndex(), text_address->text(), text_post->text(), text_user->text(),
        text_password->text() };
}

bool TFormConfig::refuseAddress()
{
    const QString address = text_address->text();
    QString why;
    // Without an address the client would not use the proxy at all and connect directly.
    if (poxType->currentIndex() == 1 && address.isEmpty())
        why = u"使用HTTP代理时，请填写代理服务器地址（主机名或IP地址）。"_s;
    else if (!isPlainProxyAddress(address))
        why = u"代理服务器地址只填写主机名或IP地址，不能包含“://”。"_s;
    else
        return false;
    // Returning true tells the caller to stop after the error box.
    m_services.messageBoxes->error(this, why);
    text_address->setFocus();
    return true;
}

void TFormConfig::Button2Click()
{
    if (refuseAddress())
        return;
    // Stored first; accept() then ends the dialog.
    proxyInfo.set(windowValues());
    accept();
}

void TFormConfig::Button3Click()
{
    reject();
}

void TFormConfig::btn_testClick()
{
    if (refuseAddress())
        return;
    // Disabled until the answer arrives; WMFinish and WMFail enable it again.
    btn_test->setEnabled(false);
    const TInfo_Proxy values = windowValues();
    // The values are stored before the test, and Cancel afterwards does not undo this.
    proxyInfo.set(values);
    // The window's values go in as the context's proxy, so the test uses them directly.
    GetHtmlThread::TTestThread::start(currentSites().portalHome, handle(),
        FetchContext { m_services.fetcher, m_workers.newToken(), values });
}

// ---- the test's answer ----------------------------------------------------------------

void TFormConfig::onMessage(const platform::WindowMessage &message)
{
    // Any other message is ignored.
    if (message.msg == WM_FINISH)
        guarded([&] { WMFinish(message); });
    else if (message.msg == WM_FAIL)
        guarded([&] { WMFail(message); });
}

void TFormConfig::WMFinish(const platform::WindowMessage &message)
{
    // The box shows only for lParam 1, which is what TTestThread posts; the button is re-enabled
    // either way.
    if (message.lParam == 1)
        m_services.messageBoxes->titled(this, platform::MessageBoxes::Kind::Information,
            u"验证结果"_s, u"成功连接到代理服务器！"_s);
    btn_test->setEnabled(true);
}

void TFormConfig::WMFail(const platform::WindowMessage &message)
{
    if (message.lParam == 1)
        m_services.messageBoxes->titled(
            this, platform::MessageBoxes::Kind::Error, u"验证结果"_s, u"无法连接到代理服务器！"_s);
    btn_test->setEnabled(true);
}
