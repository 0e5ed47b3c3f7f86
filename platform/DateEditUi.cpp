#include "platform/DateEdit.h"
