#pragma once

// The update window: tells the user that a newer version exists.

#include <QDialog>

class QLabel;
class QPushButton;

class TFormUpdate final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormUpdate(QWidget *owner);

    QLabel *updateText = nullptr;
    QPushButton *btnClose = nullptr;
};

// The open update window, while it is shown.
extern TFormUpdate *FormUpdate;

// Shows the update window modally over its owner and releases it when it closes.
void showUpdateWindow(QWidget *owner);
