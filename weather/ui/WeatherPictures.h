#pragma once

// The sixteen weather pictures of the forecast, drawn by the program itself on a
// transparent background: 0 any other weather, 1 sunny, 2 cloudy, 3 overcast, 4 shower,
// 5 thunder shower, 6 light or moderate rain, 7 heavy rain, 8 thunderstorm, 9 sleet and
// light snow, 10 moderate snow, 11 rainstorm and heavy snow, 12 freezing rain, 13 fog,
// 14 dust and blowing sand, 15 sandstorm.

#include <QImage>
#include <QSize>

inline constexpr QSize weatherPictureSize { 175, 120 };

// Picture `index`; an index outside 0 to 15 gives picture 0.
QImage weatherPicture(int index);
