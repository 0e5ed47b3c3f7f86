#pragma once

// The network settings window: edits the proxy settings in force and checks whether the
// search portal's home page can be fetched through them.

#include "common/ProxySettings.h"
#include "platform/Cancel.h"
#include "platform/ErrorGuard.h"
#include "platform/Services.h"
#include "settings/ConnectivityCheck.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class NetworkSettingsWindow final : public QDialog
{
    Q_OBJECT
public:
    NetworkSettingsWindow(const platform::Services &services, QWidget *owner);
    ~NetworkSettingsWindow() override;

private:
    void buildLayout();
    void showSettings(const ProxySettings &settings);
    void applyProxyType();
    void acceptSettings();
    void startCheck();
    void checkEnded(const ConnectivityResult &result);
    void showCheckResult(bool passed);

    // The settings as the window shows them.
    ProxySettings shownSettings() const;
    // Shows why the address is refused; true when it was refused.
    bool refuseAddress();
    platform::Services m_services;
    // Runs the handlers of the window's controls and messages: an error goes to the error box.
    platform::HandlerGuard m_guard;
    platform::CancelGroup m_workers;

    QComboBox *m_proxyType = nullptr;
    QLineEdit *m_proxyAddress = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QLineEdit *m_proxyUser = nullptr;
    QLineEdit *m_proxyPassword = nullptr;
    QPushButton *m_testButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// Shows the network settings window modally over its owner and frees it when it closes.
void showNetworkSettingsWindow(QWidget *owner, const platform::Services &services);
