#pragma once

// The program's style: the platform's own, with the line edits' clear button drawn in code.
// Qt's built-in clear icon is a picture file, and reading it makes Qt load every image
// format plugin it has (with their libraries) at start-up, for one small glyph.

#include <QProxyStyle>

class ProgramStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};
