#pragma once

// The about box: the program's name, its version, a short description and a disclaimer.

#include "platform/Services.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;

// The description, five lines joined by CR LF; `forumHost` names the maker's forum.
QString aboutDescription(const QString &forumHost);
// The disclaimer, fifteen lines joined by CR LF; its paragraphs are numbered 1 to 5 and 7.
QString aboutDisclaimer();
// A text as the box shows it: one line break for each CR LF, the indent as blank space.
QString aboutTextForDisplay(QString text);

class TFormAbout final : public QDialog
{
    Q_OBJECT
public:
    TFormAbout(const platform::Services &services, QWidget *owner);

    // Controls, named as the program's parts refer to them.
    QLabel *Image1 = nullptr;
    QLabel *Text1 = nullptr;
    QLabel *Text_version = nullptr;
    QLabel *Text3 = nullptr; // the description
    QScrollArea *VertScrollBox1 = nullptr;
    QLabel *Text5 = nullptr; // the disclaimer
    QPushButton *Button1 = nullptr;
    QLabel *Text6 = nullptr; // footer

private:
    void buildLayout();
    void FormCreate();
    void Button1Click();

    platform::Services m_services;
};
