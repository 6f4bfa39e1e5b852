/*
 * Catches SocketControlError around Qt's own event delivery, logs its text and reports the event
 * as not handled; other exceptions pass through.
 */
#include "shell/program/table_application.h"

#include "model/table_log.h"
#include "protocol/socket_control.h"

namespace tavlero {

bool TableApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const SocketControlError& failure) {
        qCWarning(TableLog) << "the socket control failed:" << failure.what();
        return false;
    }
}

} // namespace tavlero
