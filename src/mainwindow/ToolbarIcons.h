#pragma once

#include <QIcon>
#include <QString>

// The 32 x 32 picture of a button-bar image-list key, painted in code; a null icon for a key
// the image list does not hold.
QIcon toolbarIcon(const QString &imageKey);
