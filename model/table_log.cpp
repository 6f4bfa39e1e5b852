#include "model/table_log.h"

namespace tavlero {

namespace {

// Informational notes only: warnings and above are shown, the notes when the rules ask for them.
Q_LOGGING_CATEGORY(lcTable, "tavlero.table", QtWarningMsg)

} // namespace

const QLoggingCategory& TableLog() {
    return lcTable();
}

void LogRefusedCommand(const char* command, const char* why) {
    qCInfo(lcTable).nospace() << "refused command " << command << ": " << why;
}

} // namespace tavlero
