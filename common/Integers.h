#pragma once

// Reading the integers that come as text: a proxy port, a count of minutes or days.

#include <QStringView>

// A decimal integer with an optional sign and nothing else, within 32 bits. Raises
// platform::ConvertError for any other text.
int readDecimalInteger(QStringView s);
