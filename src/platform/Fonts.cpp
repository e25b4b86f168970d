#include "platform/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

void installDesignFonts()
{
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
    QFont::insertSubstitution("MS Sans Serif", QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QFont design("MS Sans Serif");
    design.setPointSizeF(8.25);
    QApplication::setFont(design);
}
