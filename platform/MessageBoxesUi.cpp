#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace platform {

namespace {

// A box knows its size only once it shows; Qt then places it over its parent, but 10 pixels
// left of and 40 above the centre when the windows have no frames (centreOver).
class CentredMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        centreOver(*this, parentWidget());
    }
};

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

    void titled(QWidget *parent, Kind kind, const QString &title, const QString &text) override
    {
        show(parent, kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information, text,
            title);
    }

private:
    static void show(
        QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &title = {})
    {
        CentredMessageBox box(icon,
            title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, text,
            QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
};

} // namespace

std::unique_ptr<MessageBoxes> createQtMessageBoxes()
{
    return std::make_unique<QtMessageBoxes>();
}

} // namespace platform
