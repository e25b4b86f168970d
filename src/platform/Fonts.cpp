#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>

void installFontSubstitutions()
{
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
    QFont::insertSubstitution("MS Sans Serif", QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}
