#include "platform/MessageBoxes.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace platform {

namespace {

// Plain modal boxes captioned with the program's title.
class QtMessageBoxes final : public MessageBoxes
{
public:
    void information(QWidget *parent, const QString &text) override
    {
        show(parent, QMessageBox::Information, text);
    }

    void error(QWidget *parent, const QString &text) override
    {
        show(parent, QMessageBox::Critical, text);
    }

private:
    static void show(QWidget *parent, QMessageBox::Icon icon, const QString &text)
    {
        QMessageBox box(
            icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
        box.exec();
    }
};

} // namespace

std::unique_ptr<MessageBoxes> createQtMessageBoxes()
{
    return std::make_unique<QtMessageBoxes>();
}

} // namespace platform
