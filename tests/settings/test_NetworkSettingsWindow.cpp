// The network settings window: its boxes, OK and Cancel, and the connectivity check.

#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Worker.h"
#include "settings/ui/NetworkSettingsWindow.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The window's controls, found by their names.
struct Controls
{
    // Each control is looked up by object name and is null if none matches. The pointers do not
    // own the widgets and live only as long as the window.
    explicit Controls(const QWidget &w)
        : titleText(w.findChild<QLabel *>(u"titleText"_s))
        , titleCloseButton(w.findChild<QToolButton *>(u"titleCloseButton"_s))
        , banner(w.findChild<QLabel *>(u"banner"_s))
        , proxyType(w.findChild<QComboBox *>(u"proxyType"_s))
        , proxyAddress(w.findChild<QLineEdit *>(u"proxyAddress"_s))
        , proxyPort(w.findChild<QLineEdit *>(u"proxyPort"_s))
        , proxyUser(w.findChild<QLineEdit *>(u"proxyUser"_s))
        , proxyPassword(w.findChild<QLineEdit *>(u"proxyPassword"_s))
        , testButton(w.findChild<QPushButton *>(u"testButton"_s))
        , okButton(w.findChild<QPushButton *>(u"okButton"_s))
        , cancelButton(w.findChild<QPushButton *>(u"cancelButton"_s))
    { }

    QLabel *titleText;
    QToolButton *titleCloseButton;
    QLabel *banner;
    QComboBox *proxyType;
    QLineEdit *proxyAddress;
    QLineEdit *proxyPort;
    QLineEdit *proxyUser;
    QLineEdit *proxyPassword;
    QPushButton *testButton;
    QPushButton *okButton;
    QPushButton *cancelButton;
};

// The window under test with its controls.
struct OpenWindow
{
    // Moving the unique_ptr leaves the widget where it is, so the copied Controls still point at
    // live children.
    std::unique_ptr<NetworkSettingsWindow> window;
    Controls c;
};

class NetworkSettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears stored settings first, since a window reads proxyInForce when it opens.
        proxyInForce.set({});
        m_site.addSite(fixture::registerAllSites);
        // Points the application's sites at the fixture server, so that the window's check fetches
        // the local portal.
        setCurrentSites(fixture::fixtureSites(m_site.base()));
        m_proxy.enableProxy("traveller", "s3cret");
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed. Waiting here keeps background checks
        // from outliving the servers, and the sites are then reset for later tests.
        EXPECT_TRUE(platform::workerPool().waitForDone(10000));
        setCurrentSites(Sites::defaults());
    }

    OpenWindow open()
    {
        auto window = std::make_unique<NetworkSettingsWindow>(m_fakes.services(), nullptr);
        // Shown, so that isVisible can tell whether OK or Cancel closed the window.
        window->show();
        const Controls c(*window);
        return { std::move(window), c };
    }

    static void fill(const Controls &c, const QString &address, const QString &port,
        const QString &user, const QString &password)
    {
        // Boxes can hold stored values or the port 80 preset. Clearing them first makes keyClicks
        // produce exactly the given text, typed as a user would.
        for (QLineEdit *box : { c.proxyAddress, c.proxyPort, c.proxyUser, c.proxyPassword })
            box->clear();
        QTest::keyClicks(c.proxyAddress, address);
        QTest::keyClicks(c.proxyPort, port);
        QTest::keyClicks(c.proxyUser, user);
        QTest::keyClicks(c.proxyPassword, password);
    }

    ProxySettings proxyAt(QString password = u"s3cret"_s) const
    {
        return { 1, u"127.0.0.1"_s, QString::number(m_proxy.port()), u"traveller"_s,
            std::move(password) };
    }

    // Clicking starts a background check that disables the button. The first message box marks the
    // end of the check, after which the button is enabled again.
    void runCheck(const Controls &c)
    {
        QTest::mouseClick(c.testButton, Qt::LeftButton);
        EXPECT_FALSE(c.testButton->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fakes.messageBoxes->shown.isEmpty(); }, 10000));
        EXPECT_TRUE(c.testButton->isEnabled());
    }

    FakeServices m_fakes;
    fixture::FixtureServer m_site;
    fixture::FixtureServer m_proxy;
};

TEST_F(NetworkSettingsWindowTest, shows_a_stored_http_proxy_with_its_port)
{
    // Type 1 selects index 1, the HTTP proxy entry, and enables every box.
    proxyInForce.set({ 1, u"proxy.example"_s, u"8080"_s, u"bob"_s, u"hunter2"_s });
    const OpenWindow w = open();
    const Controls &c = w.c;
    EXPECT_EQ(c.titleText->text(), u"Ambrolin-网络设置"_s);
    EXPECT_EQ(c.banner->text(), u"Ambrolin - 网络设置"_s);
    EXPECT_EQ(c.proxyType->currentIndex(), 1);
    EXPECT_EQ(c.proxyType->currentText(), u"HTTP代理"_s);
    EXPECT_EQ(c.proxyAddress->text(), u"proxy.example"_s);
    EXPECT_EQ(c.proxyPort->text(), u"8080"_s);
    EXPECT_EQ(c.proxyUser->text(), u"bob"_s);
    for (QLineEdit *box : { c.proxyAddress, c.proxyPort, c.proxyUser, c.proxyPassword })
        EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(c.testButton->isEnabled());
    EXPECT_EQ(c.testButton->text(), u"测   试"_s);
    EXPECT_EQ(c.okButton->text(), u"确   定"_s);
    EXPECT_EQ(c.cancelButton->text(), u"取   消"_s);
}

TEST_F(NetworkSettingsWindowTest, never_shows_the_password)
{
    proxyInForce.set({ 1, u"p"_s, u"80"_s, u"bob"_s, u"hunter2"_s });
    const OpenWindow w = open();
    const Controls &c = w.c;
    EXPECT_EQ(c.proxyPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c.proxyPassword->text(), u"hunter2"_s);
    EXPECT_FALSE(c.proxyPassword->displayText().contains(u"hunter2"_s));
    // The box masks the text with one character per letter: seven for "hunter2".
    EXPECT_EQ(c.proxyPassword->displayText().size(), 7);
}

TEST_F(NetworkSettingsWindowTest, without_a_proxy_the_boxes_and_the_check_are_disabled)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    // Empty stored settings select "no proxy", which leaves the boxes empty and disabled.
    EXPECT_EQ(c.proxyType->currentText(), u"不使用代理"_s);
    for (QLineEdit *box : { c.proxyAddress, c.proxyPort, c.proxyUser, c.proxyPassword }) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->text().isEmpty());
    }
    EXPECT_FALSE(c.testButton->isEnabled());
}

TEST_F(NetworkSettingsWindowTest, an_unknown_stored_type_selects_nothing_and_allows_no_check)
{
    // Type 2 matches no entry, so the combo selects nothing and the boxes and check stay disabled.
    proxyInForce.set({ 2, u"p"_s, u"81"_s, {}, {} });
    const OpenWindow w = open();
    const Controls &c = w.c;
    EXPECT_EQ(c.proxyType->currentIndex(), -1);
    EXPECT_FALSE(c.proxyAddress->isEnabled());
    EXPECT_FALSE(c.testButton->isEnabled());
}

TEST_F(NetworkSettingsWindowTest, choosing_http_presets_port_80_and_choosing_none_empties_the_boxes)
{
    proxyInForce.set({ 1, u"proxy.example"_s, u"8080"_s, u"bob"_s, u"pw"_s });
    const OpenWindow w = open();
    const Controls &c = w.c;
    // Switching to no proxy empties every box, so an earlier address cannot survive.
    c.proxyType->setCurrentIndex(0);
    for (QLineEdit *box : { c.proxyAddress, c.proxyPort, c.proxyUser, c.proxyPassword }) {
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(c.testButton->isEnabled());
    c.proxyType->setCurrentIndex(1);
    // Switching to HTTP presets port 80 but leaves the address for the user to fill in.
    EXPECT_EQ(c.proxyPort->text(), u"80"_s);
    EXPECT_TRUE(c.proxyAddress->text().isEmpty());
    EXPECT_TRUE(c.proxyAddress->isEnabled());
    EXPECT_TRUE(c.testButton->isEnabled());

    c.proxyType->setCurrentIndex(0);
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(w.window->result(), QDialog::Accepted);
    // OK with no proxy stores default settings and accepts the dialog.
    EXPECT_EQ(proxyInForce.get(), ProxySettings {});
}

TEST_F(NetworkSettingsWindowTest, ok_stores_the_settings_as_typed)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    c.proxyType->setCurrentIndex(1);
    // OK stores text as typed and checks no port digits, so "80a" and the space in "p w" are kept
    // without a message.
    fill(c, u"proxy.example"_s, u"80a"_s, u"bob"_s, u"p w"_s);
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    EXPECT_EQ(proxyInForce.get(),
        (ProxySettings { 1, u"proxy.example"_s, u"80a"_s, u"bob"_s, u"p w"_s }));
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(NetworkSettingsWindowTest, cancel_and_the_close_button_store_nothing)
{
    const ProxySettings stored { 1, u"a"_s, u"1"_s, u"u"_s, u"p"_s };
    proxyInForce.set(stored);
    const OpenWindow w = open();
    const Controls &c = w.c;
    // The combo change is discarded on cancel, so the stored settings must come back unchanged.
    c.proxyType->setCurrentIndex(0);
    QTest::mouseClick(c.cancelButton, Qt::LeftButton);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(proxyInForce.get(), stored);

    // A second window, opened while the first still exists, tests the title-bar close button the
    // same way.
    const OpenWindow again = open();
    again.c.proxyType->setCurrentIndex(0);
    QTest::mouseClick(again.c.titleCloseButton, Qt::LeftButton);
    EXPECT_FALSE(again.window->isVisible());
    EXPECT_EQ(proxyInForce.get(), stored);
}

TEST_F(NetworkSettingsWindowTest, an_address_with_a_scheme_is_refused_with_a_message)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    c.proxyType->setCurrentIndex(1);
    // A scheme in the address is refused by OK, which keeps the window open, and by the check.
    fill(c, u"http://127.0.0.1"_s, QString::number(m_proxy.port()), {}, {});
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    EXPECT_TRUE(w.window->isVisible());
    QTest::mouseClick(c.testButton, Qt::LeftButton);
    // The refusal comes at once without a background run, so the button is never disabled.
    EXPECT_TRUE(c.testButton->isEnabled());
    // Each click refused with its own error box, and the first box names the "://" at fault.
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 2);
    EXPECT_EQ(m_fakes.messageBoxes->shown[0].kind, MessageBoxKind::Error);
    EXPECT_TRUE(m_fakes.messageBoxes->shown[0].text.contains(u"://"_s));
    EXPECT_EQ(proxyInForce.get(), ProxySettings {});
    EXPECT_EQ(m_proxy.requestCount(), 0u);
}

TEST_F(NetworkSettingsWindowTest, a_proxy_without_an_address_is_refused_by_the_check_and_ok)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    c.proxyType->setCurrentIndex(1);
    fill(c, QString(), QString::number(m_proxy.port()), u"traveller"_s, u"s3cret"_s);
    QTest::mouseClick(c.testButton, Qt::LeftButton);
    EXPECT_TRUE(c.testButton->isEnabled());
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    EXPECT_TRUE(w.window->isVisible());
    // The check and OK refuse an empty address with the same message, once each.
    const MessageBoxEntry refused { MessageBoxKind::Error,
        u"使用HTTP代理时，请填写代理服务器地址（主机名或IP地址）。"_s, {} };
    EXPECT_EQ(m_fakes.messageBoxes->shown, (QList<MessageBoxEntry> { refused, refused }));
    EXPECT_EQ(proxyInForce.get(), ProxySettings {});
    // Nothing went out, through the proxy or directly.
    EXPECT_TRUE(platform::workerPool().waitForDone(10000));
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(NetworkSettingsWindowTest,
    a_passing_check_shows_success_and_keeps_the_tested_settings_after_cancel)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    c.proxyType->setCurrentIndex(1);
    const ProxySettings tested = proxyAt();
    // Fills the boxes with the working fixture proxy settings.
    fill(c, tested.address, tested.port, tested.user, tested.password);
    runCheck(c);
    EXPECT_EQ(m_fakes.messageBoxes->shown,
        (QList<MessageBoxEntry> {
            { MessageBoxKind::Information, u"成功连接到代理服务器！"_s, u"验证结果"_s } }));
    EXPECT_EQ(m_proxy.requestCount(), 1u);
    QTest::mouseClick(c.cancelButton, Qt::LeftButton);
    // A passing check stores what it tested, so cancelling afterwards does not undo it.
    EXPECT_EQ(proxyInForce.get(), tested);
}

TEST_F(NetworkSettingsWindowTest, a_wrong_password_shows_the_failure)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    c.proxyType->setCurrentIndex(1);
    const ProxySettings tested = proxyAt(u"wrong"_s);
    fill(c, tested.address, tested.port, tested.user, tested.password);
    runCheck(c);
    EXPECT_EQ(m_fakes.messageBoxes->shown,
        (QList<MessageBoxEntry> {
            { MessageBoxKind::Error, u"无法连接到代理服务器！"_s, u"验证结果"_s } }));
    // The proxy rejects the wrong password, so nothing reaches the site.
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(NetworkSettingsWindowTest, a_port_that_is_no_number_fails_without_traffic)
{
    const OpenWindow w = open();
    const Controls &c = w.c;
    c.proxyType->setCurrentIndex(1);
    // OK would store "abc" as typed, but the check runs in the background, fails with the usual
    // failure message and sends nothing.
    fill(c, u"127.0.0.1"_s, u"abc"_s, u"traveller"_s, u"s3cret"_s);
    runCheck(c);
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(m_fakes.messageBoxes->shown[0].text, u"无法连接到代理服务器！"_s);
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

} // namespace
