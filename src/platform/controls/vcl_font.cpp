#include "platform/controls/vcl_font.h"

#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace brovix::platform {

int pointsToPixels(int points) {
    // points * 96 / 72, rounded to the nearest pixel (halves up).
    return (points * 96 + 36) / 72;
}

QStringList substituteFamilies(std::string_view family) {
    const QString name = QString::fromUtf8(family);
    if (name.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    if (name.compare(u"Comic Sans MS", Qt::CaseInsensitive) == 0)
        // Left to fontconfig the name matches a calligraphic italic face;
        // Comic Neue is the close casual face the set-up installs.
        return {QStringLiteral("Comic Neue"), QStringLiteral("Liberation Sans"),
                QStringLiteral("DejaVu Sans")};
    return {name};
}

QFont vclFont(std::string_view family, int points, FontStyles styles) {
    QFont font;
    font.setFamilies(substituteFamilies(family));
    font.setPixelSize(pointsToPixels(points));
    font.setBold((styles & fsBold) != 0);
    font.setItalic((styles & fsItalic) != 0);
    font.setUnderline((styles & fsUnderline) != 0);
    font.setStrikeOut((styles & fsStrikeOut) != 0);
    return font;
}

void setFontColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, color);
    widget.setPalette(palette);
}

} // namespace brovix::platform
