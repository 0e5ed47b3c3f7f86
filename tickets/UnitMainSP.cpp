// The transfer-listing tab's start and stop, as far as the shell reaches them: the Enter
// key in the arrival box and the tray item that ends a collection.

#include "platform/DateEdit.h"
#include "tickets/UnitMain.h"

#include <QAction>

void TFormMain::startSP()
{ }

void TFormMain::stop_SP()
{
    N6->setEnabled(false);
    for (QWidget *input : std::initializer_list<QWidget *> {
             Text_sp_StartStation, Text_sp_ArriveStation, text_train_sp, Text_sp_StartTime })
        input->setEnabled(true);
}
