#pragma once
// The companions' log (quiet unless QT_LOGGING_RULES turns it on).

#include <QLoggingCategory>

namespace tavlero {
Q_DECLARE_LOGGING_CATEGORY(lcCompanions)
}
