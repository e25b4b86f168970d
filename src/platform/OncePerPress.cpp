/*
 * A flag shared with the click handler marks a run under way, so a click delivered inside the
 * operation returns at once; the rollback clears the flag however the operation ends.
 */
#include "platform/OncePerPress.h"

#include <QAbstractButton>
#include <QScopedValueRollback>

#include <memory>

void connectOncePerPress(QAbstractButton *button, std::function<void()> operation)
{
    auto running = std::make_shared<bool>(false);
    QObject::connect(button, &QAbstractButton::clicked, button, [running, operation = std::move(operation)] {
        if (*running)
            return;
        const QScopedValueRollback underWay(*running, true);
        operation();
    });
}
