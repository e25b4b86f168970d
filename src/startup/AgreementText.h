#pragma once

#include <QString>

// The end-user licence agreement, with the program's title put in its places.
QString agreementText(const QString &title);
