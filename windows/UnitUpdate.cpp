#include "windows/UnitUpdate.h"

#include "foundation/Define.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormUpdate *FormUpdate = nullptr;

TFormUpdate::TFormUpdate(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FormUpdate"));
    setWindowTitle(applicationTitle);
    updateText = new QLabel(this);
    updateText->setObjectName(QStringLiteral("updateText"));
    updateText->setWordWrap(true);
    updateText->setText(
        QStringLiteral("发现新版本：") + updateName + QStringLiteral("\n\n") + updateDescription);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(updateText);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    resize(420, 220);
}

void showUpdateWindow(QWidget *owner)
{
    TFormUpdate window(owner);
    FormUpdate = &window;
    window.exec();
    FormUpdate = nullptr;
}
