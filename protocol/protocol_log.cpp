/*
 * Writes the protocol layer's refusals as log lines in their own category and lets a program
 * switch on the level they use. Both log functions take the message's name from MessageTypeName
 * and fall back to its number when that gives null.
 */
#include "protocol/protocol_log.h"

namespace tavlero {

// With QtWarningMsg as the threshold, the qCInfo lines below stay silent until a rule enables
// info.
Q_LOGGING_CATEGORY(lcProtocol, "tavlero.protocol", QtWarningMsg)

void LogRefusedBody(MessageType type, std::size_t size, ProtocolError error) {
    const char* name = MessageTypeName(type);
    const QString what = name != nullptr ? QString::fromLatin1(name) : QStringLiteral("message %1").arg(type);
    qCInfo(lcProtocol).noquote() << QStringLiteral("refused %1 (%2 bytes): %3")
                                        .arg(what)
                                        .arg(size)
                                        .arg(QLatin1String(DescribeProtocolError(error)));
}

void LogRefusedEntries(MessageType type, std::size_t kept, std::size_t refusedBytes, ProtocolError error) {
    const char* name = MessageTypeName(type);
    const QString what = name != nullptr ? QString::fromLatin1(name) : QStringLiteral("message %1").arg(type);
    qCInfo(lcProtocol).noquote() << QStringLiteral("refused %1 after its first %2 entries (%3 bytes): %4")
                                        .arg(what)
                                        .arg(kept)
                                        .arg(refusedBytes)
                                        .arg(QLatin1String(DescribeProtocolError(error)));
}

// setFilterRules replaces the rules of an earlier call, so a program with rules of its own must
// combine them with this one.
void EnableProgramLog() {
    // Rules given here rank below the environment's QT_LOGGING_RULES, which can still turn them off.
    QLoggingCategory::setFilterRules(QStringLiteral("tavlero.*.info=true"));
}

} // namespace tavlero
