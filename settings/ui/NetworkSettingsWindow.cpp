/*
 * Runs the network settings dialog, a frameless window filled from the settings in force when it
 * opens. Its type box decides whether the four proxy boxes and the test button are enabled. OK
 * checks the address and stores the shown settings in proxyInForce. Test does the same check and
 * store, then fetches the portal's home page through the shown proxy and reports the outcome in a
 * message box. Every handler runs inside m_guard, and each check's cancel token comes from
 * m_workers.
 */
#include "settings/ui/NetworkSettingsWindow.h"

#include "common/PageFetch.h"
#include "common/ProgramInfo.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "common/ui/Theme.h"
#include "common/ui/WindowChrome.h"
#include "platform/ErrorGuard.h"
#include "platform/WindowPlacement.h"
#include "platform/Worker.h"
#include "settings/ConnectivityCheck.h"
#include "settings/ProxyForm.h"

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

// Every proxy box starts disabled; applyProxyType enables all four together only for the HTTP
// item.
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

NetworkSettingsWindow::NetworkSettingsWindow(const platform::Services &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
    , m_guard(m_services.messageBoxes, this)
{
    buildLayout();
    // Runs after buildLayout has made every box it writes.
    m_guard([this] { showSettings(proxyInForce.get()); });
}

NetworkSettingsWindow::~NetworkSettingsWindow()
{
    // Cancels every token m_workers handed out, so a check still running when the dialog goes is
    // asked to stop.
    m_workers.cancelAll();
}

void NetworkSettingsWindow::buildLayout()
{
    setObjectName(u"networkSettingsWindow"_s);
    setWindowTitle(u"Ambrolin-网络设置"_s);
    setStyleSheet(maintenanceWindowStyle(objectName())
        + theme::styleSheet(u"#banner { color: @title; font-size: 18px; font-weight: bold; }"
                            "#sectionHeading { color: @title; font-weight: bold;"
                            " border-bottom: 1px solid @boxBorder; padding-bottom: 3px; }"));

    auto *titleBar
        = new TitleBar(this, u"titleText"_s, u"Ambrolin-网络设置"_s, u"titleCloseButton"_s);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"programPicture"_s);
    picture->setPixmap(programPicture(40));
    QLabel *bannerText = plainLabel(u"banner"_s, u"Ambrolin - 网络设置"_s, this);
    auto *banner = new QHBoxLayout;
    banner->addWidget(picture);
    banner->addWidget(bannerText, 1);

    QLabel *heading = plainLabel(u"sectionHeading"_s, u"网络设置"_s, this);

    QLabel *typeLabel = newFieldLabel(u"proxyTypeLabel"_s, u"类型："_s, this);
    m_proxyType = new QComboBox(this);
    m_proxyType->setObjectName(u"proxyType"_s);
    m_proxyType->addItems({ u"不使用代理"_s, u"HTTP代理"_s });
    // Set before the signal is connected below, so this first choice runs no handler and the boxes
    // stay disabled as made.
    m_proxyType->setCurrentIndex(noProxyItem);
    QLabel *addressLabel = newFieldLabel(u"proxyAddressLabel"_s, u"地址："_s, this);
    m_proxyAddress = newTextBox(u"proxyAddress"_s, this);
    QLabel *portLabel = newFieldLabel(u"proxyPortLabel"_s, u"端口："_s, this);
    m_proxyPort = newTextBox(u"proxyPort"_s, this);
    m_proxyPort->setMaximumWidth(90);
    QLabel *userLabel = newFieldLabel(u"proxyUserLabel"_s, u"用户名："_s, this);
    m_proxyUser = newTextBox(u"proxyUser"_s, this);
    QLabel *passwordLabel = newFieldLabel(u"proxyPasswordLabel"_s, u"密码："_s, this);
    m_proxyPassword = newTextBox(u"proxyPassword"_s, this);
    m_proxyPassword->setEchoMode(QLineEdit::Password);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(typeLabel, 0, 0);
    fields->addWidget(m_proxyType, 0, 1);
    fields->addWidget(addressLabel, 1, 0);
    fields->addWidget(m_proxyAddress, 1, 1);
    fields->addWidget(portLabel, 1, 2);
    fields->addWidget(m_proxyPort, 1, 3);
    fields->addWidget(userLabel, 2, 0);
    fields->addWidget(m_proxyUser, 2, 1);
    fields->addWidget(passwordLabel, 2, 2);
    fields->addWidget(m_proxyPassword, 2, 3);
    fields->setColumnStretch(1, 1);

    m_testButton = dialogButton(u"testButton"_s, u"测   试"_s, this);
    // Disabled to match the no-proxy item chosen above; applyProxyType keeps it in step with the
    // type from then on.
    m_testButton->setEnabled(false);
    m_okButton = dialogButton(u"okButton"_s, u"确   定"_s, this);
    m_cancelButton = dialogButton(u"cancelButton"_s, u"取   消"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_testButton);
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    // The shared window style knows the footer by this name.
    QLabel *footer = plainLabel(u"Text6"_s, u"Ambrolin "_s + releaseAppVersion, this);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 12, 18, 8);
    body->setSpacing(12);
    body->addLayout(banner);
    body->addWidget(heading);
    body->addLayout(fields);
    body->addStretch(1);
    body->addLayout(buttons);
    body->addWidget(footer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(body);
    setFixedSize(460, 330);

    // Connected only after every widget exists, because applyProxyType touches all four boxes and
    // the test button.
    connect(m_proxyType, &QComboBox::currentIndexChanged, this,
        [this] { m_guard([this] { applyProxyType(); }); });
    connect(
        m_okButton, &QPushButton::clicked, this, [this] { m_guard([this] { acceptSettings(); }); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_guard([this] { reject(); }); });
    connect(
        m_testButton, &QPushButton::clicked, this, [this] { m_guard([this] { startCheck(); }); });
}

// ---- handlers -----------------------------------------------------------------------

void NetworkSettingsWindow::showSettings(const ProxySettings &settings)
{
    {
        // Choosing the type always applies it, also when the item stays the same.
        const QSignalBlocker blocker(m_proxyType);
        // An unknown stored type gives -1, no item chosen. applyProxyType then neither enables nor
        // clears the boxes, so the stored texts show in disabled boxes and the test button stays
        // off.
        m_proxyType->setCurrentIndex(proxyTypeItem(settings.type));
    }
    // Applied before the texts are written, because for the HTTP item it sets the port to 80. The
    // stored port below then replaces it; in the other order the form would always show 80.
    applyProxyType();
    m_proxyAddress->setText(settings.address);
    m_proxyPort->setText(settings.port);
    m_proxyUser->setText(settings.user);
    m_proxyPassword->setText(settings.password);
}

void NetworkSettingsWindow::applyProxyType()
{
    const int item = m_proxyType->currentIndex();
    const bool useProxy = item == httpProxyItem;
    for (QLineEdit *box : { m_proxyAddress, m_proxyPort, m_proxyUser, m_proxyPassword }) {
        box->setEnabled(useProxy);
        // Only the no-proxy item clears the four boxes; item -1 just disables them and keeps their
        // text.
        if (item == noProxyItem)
            box->clear();
    }
    // Each switch to HTTP puts 80 back in the port box, over any port typed before.
    if (useProxy)
        m_proxyPort->setText(u"80"_s);
    m_testButton->setEnabled(useProxy);
}

ProxySettings NetworkSettingsWindow::shownSettings() const
{
    // The type is the box's current item, so -1 when nothing is chosen; the values must stay in
    // ProxySettings' member order.
    return { m_proxyType->currentIndex(), m_proxyAddress->text(), m_proxyPort->text(),
        m_proxyUser->text(), m_proxyPassword->text() };
}

// True means refused: the reason has been shown and focus moved to the address box, so callers
// stop.
bool NetworkSettingsWindow::refuseAddress()
{
    const std::optional<QString> why = proxyAddressRefusal(shownSettings());
    if (!why)
        return false;
    m_services.messageBoxes->error(this, *why);
    m_proxyAddress->setFocus();
    return true;
}

void NetworkSettingsWindow::acceptSettings()
{
    if (refuseAddress())
        return;
    // Stored only after the address passes; accept() then ends the exec() that
    // showNetworkSettingsWindow is running.
    proxyInForce.set(shownSettings());
    accept();
}

void NetworkSettingsWindow::startCheck()
{
    if (refuseAddress())
        return;
    // Stays disabled until checkEnded, so this window runs only one check at a time.
    m_testButton->setEnabled(false);
    const ProxySettings settings = shownSettings();
    // The tested settings become the ones in force at once, before OK or Cancel is chosen.
    proxyInForce.set(settings);
    // The shown settings go into the context as the check's proxy, so the check tests them
    // directly. The token comes from m_workers, so the destructor can cancel it.
    platform::whenFinished(startConnectivityCheck(currentSites().portalHome,
                               FetchContext { m_services.fetcher, m_workers.newToken(), settings }),
        this, [this](const ConnectivityResult &result) { m_guard([&] { checkEnded(result); }); });
}

// ---- the check's answer ---------------------------------------------------------------

void NetworkSettingsWindow::checkEnded(const ConnectivityResult &result)
{
    // Only a failure is logged, with its reason; the user sees just whether the check passed.
    if (!result)
        qCWarning(settingsLog).noquote() << "The connectivity check failed:" << result.reason();
    showCheckResult(result.ok());
    // Re-enabled whatever the outcome, so the user can test again.
    m_testButton->setEnabled(true);
}

void NetworkSettingsWindow::showCheckResult(bool passed)
{
    if (passed)
        m_services.messageBoxes->titled(this, platform::MessageBoxes::Kind::Information,
            u"验证结果"_s, u"成功连接到代理服务器！"_s);
    else
        m_services.messageBoxes->titled(
            this, platform::MessageBoxes::Kind::Error, u"验证结果"_s, u"无法连接到代理服务器！"_s);
}

void showNetworkSettingsWindow(QWidget *owner, const platform::Services &services)
{
    // Lives on the stack and runs modally; when exec() returns the window is destroyed, and its
    // destructor cancels any check still running.
    NetworkSettingsWindow window(services, owner);
    platform::centreOver(window, owner);
    window.exec();
}
