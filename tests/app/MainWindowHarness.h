#pragma once

// A main window on fake services, with its data folder in a temporary folder, for the
// window tests of the tickets layer.

#include "app/ui/MainWindow.h"
#include "common/DataFiles.h"
#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "listings/ListingStore.h"
#include "resources/EmbeddedResources.h"
#include "tests/app/MainWindowControls.h"
#include "tests/support/Fakes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class MainWindowHarness : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    FakeServices fakes;
    // The real station list (from the embedded data files) instead of a one-name list.
    bool realStations = false;
    FetchLimits fetchLimits = htmlFetchLimits;
    FetchLimits directFetchLimits = rawFetchLimits;
    std::chrono::milliseconds listingLoopInterval { 5000 };
    // The window made last.
    MainWindow *current = nullptr;

    void SetUp() override
    {
        proxyInForce.set({});
        qputenv("TEMP", temp.path().toUtf8());
    }

    void TearDown() override { setCurrentSites(Sites::defaults()); }

    std::unique_ptr<MainWindow> newWindow()
    {
        MainWindowSetup setup;
        setup.services = fakes.services();
        setup.protectionKeyFolder = temp.filePath(QStringLiteral("keys"));
        setup.fetchLimits = fetchLimits;
        setup.directFetchLimits = directFetchLimits;
        setup.listingLoopInterval = listingLoopInterval;
        setup.unpackDataFiles = [this](const QString &dir, QStringList &stations) {
            if (!realStations) {
                stations = QStringList { QStringLiteral("北京") };
                return;
            }
            registerProgramResources();
            unpackDataFiles(dir, stations);
        };
        auto window = std::make_unique<MainWindow>(std::move(setup));
        window->show();
        current = window.get();
        return window;
    }

    ListingStore &store() const { return *current->listingStore(); }
    // Whether no listing fetch is in flight.
    bool noFetchInFlight() const { return !ui::listingsTab(*current)->collector().anyInFlight(); }

    // A window that has had its first tick and has the focus.
    std::unique_ptr<MainWindow> newActiveWindow()
    {
        auto window = newWindow();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isStarted(); }, 5000));
        return window;
    }

    // Waits (from the event loop of a modal window) for the modal window opened next, hands
    // it to `inspect` and closes it.
    static void closeModalWhenShown(std::function<void(QWidget *)> inspect)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect = std::move(inspect)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timer->stop();
            timer->deleteLater();
            inspect(modal);
            modal->close();
        });
        timer->start();
    }
};
