#pragma once

// The about box: the program's name, its version, a short description and a disclaimer.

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

class AboutBox final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *owner);

private:
    void buildLayout();
    void showTexts();

    QLabel *m_picture = nullptr;
    QLabel *m_programName = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_description = nullptr;
    QScrollArea *m_disclaimerScrollArea = nullptr;
    QLabel *m_disclaimer = nullptr;
    QPushButton *m_okButton = nullptr;
    QLabel *m_footer = nullptr;
};

// Opens the about box over `owner`, modal, and frees it when it closes.
void showAboutBox(QWidget *owner);
