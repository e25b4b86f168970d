#include "platform/Fonts.h"

#include <QApplication>
#include <QFont>

void installDesignFonts()
{
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
    // The designed widths were measured in MS Sans Serif; the usual sans faces
    // here run wider and cut labels off, Liberation Sans keeps them whole.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont design("MS Sans Serif");
    design.setPointSizeF(8.25);
    QApplication::setFont(design);
}
