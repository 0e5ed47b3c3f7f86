// The network settings window: its boxes, OK and Cancel, and the connectivity test.

#include "foundation/Define.h"
#include "foundation/Sites.h"
#include "platform/Worker.h"
#include "tests/support/Fakes.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "windows/UnitConfig.h"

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

class ConfigWindow : public ::testing::Test
{
protected:
    // The fixture proxy is set to require these credentials, so the connectivity tests below pass
    // or fail on the password typed in.
    void SetUp() override
    {
        resetSharedState();
        m_site.addSite(fixture::registerAllSites);
        setCurrentSites(fixture::fixtureSites(m_site.base()));
        m_proxy.enableProxy("traveller", "s3cret");
    }
    void TearDown() override
    {
        // The connectivity test runs on worker threads, so they are allowed to finish before the
        // fixture servers are destroyed.
        EXPECT_TRUE(platform::waitForWorkers(10s));
        setCurrentSites(Sites::defaults());
    }

    std::unique_ptr<TFormConfig> open()
    {
        auto window = std::make_unique<TFormConfig>(m_fakes.services(), nullptr);
        window->show();
        return window;
    }

    // Each box is cleared first so that the typed keys replace any stored value; keyClicks types
    // character by character, as a user would.
    static void fill(TFormConfig &w, const QString &address, const QString &port,
        const QString &user, const QString &password)
    {
        for (QLineEdit *box : { w.text_address, w.text_post, w.text_user, w.text_password })
            box->clear();
        QTest::keyClicks(w.text_address, address);
        QTest::keyClicks(w.text_post, port);
        QTest::keyClicks(w.text_user, user);
        QTest::keyClicks(w.text_password, password);
    }

    // Settings that point at the fixture proxy on the loopback address and its port, with the
    // proxy's user; any password other than the default one fails the test.
    TInfo_Proxy proxyAt(QString password = u"s3cret"_s) const
    {
        return { 1, u"127.0.0.1"_s, QString::number(m_proxy.port()), u"traveller"_s,
            std::move(password) };
    }

    // The test button stays off while a test runs and comes back on once the result box has
    // appeared, within ten seconds.
    void runTest(TFormConfig &w)
    {
        QTest::mouseClick(w.btn_test, Qt::LeftButton);
        EXPECT_FALSE(w.btn_test->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fakes.messageBoxes->shown.isEmpty(); }, 10000));
        EXPECT_TRUE(w.btn_test->isEnabled());
    }

    FakeServices m_fakes;
    fixture::FixtureServer m_site;
    fixture::FixtureServer m_proxy;
};

TEST_F(ConfigWindow, shows_a_stored_http_proxy_with_its_port)
{
    proxyInfo.set({ 1, u"proxy.example"_s, u"8080"_s, u"bob"_s, u"hunter2"_s });
    auto w = open();
    EXPECT_EQ(w->Text2->text(), u"Ambrolin-网络设置"_s);
    EXPECT_EQ(w->Text1->text(), u"Ambrolin - 网络设置"_s);
    // Stored type 1 selects the HTTP proxy entry at index 1, and the stored fields fill the boxes.
    EXPECT_EQ(w->poxType->currentIndex(), 1);
    EXPECT_EQ(w->poxType->currentText(), u"HTTP代理"_s);
    EXPECT_EQ(w->text_address->text(), u"proxy.example"_s);
    EXPECT_EQ(w->text_post->text(), u"8080"_s);
    EXPECT_EQ(w->text_user->text(), u"bob"_s);
    for (QLineEdit *box : { w->text_address, w->text_post, w->text_user, w->text_password })
        EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(w->btn_test->isEnabled());
    EXPECT_EQ(w->btn_test->text(), u"测   试"_s);
    EXPECT_EQ(w->Button2->text(), u"确   定"_s);
    EXPECT_EQ(w->Button3->text(), u"取   消"_s);
}

TEST_F(ConfigWindow, never_shows_the_password)
{
    proxyInfo.set({ 1, u"p"_s, u"80"_s, u"bob"_s, u"hunter2"_s });
    auto w = open();
    EXPECT_EQ(w->text_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->text_password->text(), u"hunter2"_s);
    EXPECT_FALSE(w->text_password->displayText().contains(u"hunter2"_s));
    // The seven-character password is shown as seven mask characters.
    EXPECT_EQ(w->text_password->displayText().size(), 7);
}

TEST_F(ConfigWindow, without_a_proxy_the_boxes_and_the_test_are_disabled)
{
    auto w = open();
    EXPECT_EQ(w->poxType->currentText(), u"不使用代理"_s);
    for (QLineEdit *box : { w->text_address, w->text_post, w->text_user, w->text_password }) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->text().isEmpty());
    }
    EXPECT_FALSE(w->btn_test->isEnabled());
}

TEST_F(ConfigWindow, an_unknown_stored_type_selects_nothing_and_allows_no_test)
{
    proxyInfo.set({ 2, u"p"_s, u"81"_s, {}, {} });
    auto w = open();
    // Stored type 2 matches no entry, so nothing is selected and the boxes and the test stay off.
    EXPECT_EQ(w->poxType->currentIndex(), -1);
    EXPECT_FALSE(w->text_address->isEnabled());
    EXPECT_FALSE(w->btn_test->isEnabled());
}

TEST_F(ConfigWindow, choosing_http_presets_port_80_and_choosing_none_empties_the_boxes)
{
    proxyInfo.set({ 1, u"proxy.example"_s, u"8080"_s, u"bob"_s, u"pw"_s });
    auto w = open();
    w->poxType->setCurrentIndex(0);
    for (QLineEdit *box : { w->text_address, w->text_post, w->text_user, w->text_password }) {
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(w->btn_test->isEnabled());
    w->poxType->setCurrentIndex(1);
    // Choosing HTTP again presets port 80 but does not bring back the address that was stored.
    EXPECT_EQ(w->text_post->text(), u"80"_s);
    EXPECT_TRUE(w->text_address->text().isEmpty());
    EXPECT_TRUE(w->text_address->isEnabled());
    EXPECT_TRUE(w->btn_test->isEnabled());

    w->poxType->setCurrentIndex(0);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // OK with no proxy chosen stores a default-constructed value, which drops every stored field.
    EXPECT_EQ(proxyInfo.get(), TInfo_Proxy {});
}

TEST_F(ConfigWindow, ok_stores_the_settings_as_typed)
{
    auto w = open();
    w->poxType->setCurrentIndex(1);
    fill(*w, u"proxy.example"_s, u"80a"_s, u"bob"_s, u"p w"_s);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    // The port 80a and the password containing a space are stored exactly as typed, so OK does not
    // check their form.
    EXPECT_EQ(
        proxyInfo.get(), (TInfo_Proxy { 1, u"proxy.example"_s, u"80a"_s, u"bob"_s, u"p w"_s }));
    EXPECT_TRUE(m_fakes.messageBoxes->shown.isEmpty());
}

TEST_F(ConfigWindow, cancel_and_the_close_button_store_nothing)
{
    const TInfo_Proxy stored { 1, u"a"_s, u"1"_s, u"u"_s, u"p"_s };
    proxyInfo.set(stored);
    auto w = open();
    w->poxType->setCurrentIndex(0);
    // Cancel closes the window without storing anything, and so does the close button below.
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(proxyInfo.get(), stored);

    auto again = open();
    again->poxType->setCurrentIndex(0);
    QTest::mouseClick(again->CloseButton1, Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(proxyInfo.get(), stored);
}

TEST_F(ConfigWindow, an_address_with_a_scheme_is_refused_with_a_message)
{
    auto w = open();
    w->poxType->setCurrentIndex(1);
    fill(*w, u"http://127.0.0.1"_s, QString::number(m_proxy.port()), {}, {});
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    // The test is refused at once: the button is still on right after the click and no worker
    // starts, which gives the second error box.
    QTest::mouseClick(w->btn_test, Qt::LeftButton);
    EXPECT_TRUE(w->btn_test->isEnabled());
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 2);
    EXPECT_EQ(m_fakes.messageBoxes->shown[0].kind, MessageBoxKind::Error);
    EXPECT_TRUE(m_fakes.messageBoxes->shown[0].text.contains(u"://"_s));
    EXPECT_EQ(proxyInfo.get(), TInfo_Proxy {});
    // Nothing is stored and no request reaches the proxy.
    EXPECT_EQ(m_proxy.requestCount(), 0u);
}

TEST_F(ConfigWindow, a_proxy_without_an_address_is_refused_by_the_test_and_ok)
{
    auto w = open();
    w->poxType->setCurrentIndex(1);
    fill(*w, QString(), QString::number(m_proxy.port()), u"traveller"_s, u"s3cret"_s);
    QTest::mouseClick(w->btn_test, Qt::LeftButton);
    EXPECT_TRUE(w->btn_test->isEnabled());
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    const MessageBoxEntry refused { MessageBoxKind::Error,
        u"使用HTTP代理时，请填写代理服务器地址（主机名或IP地址）。"_s, {} };
    // The test and OK give the same error, once each.
    EXPECT_EQ(m_fakes.messageBoxes->shown, (QList<MessageBoxEntry> { refused, refused }));
    EXPECT_EQ(proxyInfo.get(), TInfo_Proxy {});
    // Nothing went out, through the proxy or directly.
    EXPECT_TRUE(platform::waitForWorkers(10s));
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ConfigWindow, a_passing_test_shows_success_and_keeps_the_tested_settings_after_cancel)
{
    auto w = open();
    w->poxType->setCurrentIndex(1);
    const TInfo_Proxy tested = proxyAt();
    fill(*w, tested.proxyAddress, tested.proxyPost, tested.proxyUser, tested.proxyPassword);
    runTest(*w);
    EXPECT_EQ(m_fakes.messageBoxes->shown,
        (QList<MessageBoxEntry> {
            { MessageBoxKind::Information, u"成功连接到代理服务器！"_s, u"验证结果"_s } }));
    // Exactly one request reached the proxy.
    EXPECT_EQ(m_proxy.requestCount(), 1u);
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    // The stored value equals the tested settings even after Cancel, so a test stores the settings
    // it tried.
    EXPECT_EQ(proxyInfo.get(), tested);
}

TEST_F(ConfigWindow, a_wrong_password_shows_the_failure)
{
    auto w = open();
    w->poxType->setCurrentIndex(1);
    const TInfo_Proxy tested = proxyAt(u"wrong"_s);
    fill(*w, tested.proxyAddress, tested.proxyPost, tested.proxyUser, tested.proxyPassword);
    runTest(*w);
    EXPECT_EQ(m_fakes.messageBoxes->shown,
        (QList<MessageBoxEntry> {
            { MessageBoxKind::Error, u"无法连接到代理服务器！"_s, u"验证结果"_s } }));
    // A refused proxy does not fall back to a direct request to the site.
    EXPECT_EQ(m_site.requestCount(), 0u);
}

TEST_F(ConfigWindow, a_port_that_is_no_number_fails_without_traffic)
{
    auto w = open();
    w->poxType->setCurrentIndex(1);
    fill(*w, u"127.0.0.1"_s, u"abc"_s, u"traveller"_s, u"s3cret"_s);
    // A port that is not a number fails the test without any request to the proxy or the site.
    runTest(*w);
    ASSERT_EQ(m_fakes.messageBoxes->shown.size(), 1);
    EXPECT_EQ(m_fakes.messageBoxes->shown[0].text, u"无法连接到代理服务器！"_s);
    EXPECT_EQ(m_proxy.requestCount(), 0u);
    EXPECT_EQ(m_site.requestCount(), 0u);
}

} // namespace
