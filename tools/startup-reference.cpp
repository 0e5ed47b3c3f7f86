// The yardstick for the program's idle memory: a minimal Qt Widgets window with a Chinese
// label and an empty 50x14 table. tools/measure-startup.sh compares the program with it.

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("余票查询"), &window));
    layout->addWidget(new QTableWidget(50, 14, &window));
    window.show();
    return QApplication::exec();
}
