#pragma once

// The phone directory: ticket agencies narrowed by province, city, county and keyword,
// and railway stations by bureau and keyword, read from the local database.

#include "platform/Services.h"
#include "windows/TelQueries.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace platform {
class Database;
} // namespace platform

class TFormTel final : public QDialog
{
    Q_OBJECT
public:
    TFormTel(platform::Services services, QWidget *owner);
    ~TFormTel() override;

    // Controls, by their names in the window's layout.
    QLabel *Text_Title = nullptr;
    QToolButton *CloseButton1 = nullptr;
    QToolButton *Button2 = nullptr; // agencies
    QToolButton *Button1 = nullptr; // stations
    QWidget *LayoutDSD = nullptr;
    QWidget *LayoutHCZ = nullptr;
    QComboBox *sheng = nullptr;
    QComboBox *shi = nullptr;
    QComboBox *xian = nullptr;
    QLineEdit *keyWord_DSD = nullptr;
    QPushButton *BitmapButton2 = nullptr;
    QTableWidget *StringGrid_DSD = nullptr;
    QListWidget *ListBox_ju = nullptr;
    QWidget *Expander1 = nullptr;
    QLineEdit *keyWord_HCZ = nullptr;
    QPushButton *BitmapButton1 = nullptr;
    QTableWidget *StringGrid_HCZ = nullptr;

    void Button2Click();
    void Button1Click();
    void shengChange();
    void shiChange();
    void xianChange();
    void BitmapButton2Click();
    void BitmapButton1Click();
    void ListBox_juClick();

    void getDSD(const AgencyFilter &filter);
    void getHCZ(const StationFilter &filter);

private:
    void FormCreate();
    void buildLayout();
    QWidget *buildTitleBar();
    QWidget *buildTabButtons();
    QWidget *buildAgencyTab();
    QWidget *buildStationTab();
    // The connection, opened on first use: read-only, and an error when the file is missing.
    platform::Database &FDB();
    // The stored name of the bureau selected in the list; none when none is selected.
    std::optional<QString> selectedBureau() const;
    // Runs a handler; a database error it raises goes to the program's error box.
    void guarded(const std::function<void()> &handler);

    platform::Services m_services;
    std::unique_ptr<platform::Database> m_db;
    QString ShengCode;
    QString ShiCode;
    // The agencies' area prefix; none until a city or county has been chosen.
    std::optional<QString> DsdCondition;
};

// Shows the directory modally over its owner and frees it when it closes.
void showTelForm(QWidget *owner, const platform::Services &services);
