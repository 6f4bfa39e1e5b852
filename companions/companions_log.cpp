/*
 * Defines the companions' logging category, which by default passes only critical messages and
 * worse.
 */
#include "companions/companions_log.h"

namespace tavlero {
Q_LOGGING_CATEGORY(lcCompanions, "tavlero.companions", QtCriticalMsg)
}
