/*
 * Builds module paths and looks up entry functions in them. QLibrary::resolve loads the file on
 * demand, so one null check covers both a module that fails to load and one without the entry.
 */
#include "platform/module_entry.h"

#include <QCoreApplication>
#include <cstdio>

namespace tavlero::platform {

QString ModuleBesideProgram(const QString& fileName) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/modules/") + fileName;
}

QFunctionPointer ModuleEntry(QLibrary& module, const QString& path, const char* entry, const char* lost) {
    module.setFileName(path);
    const QFunctionPointer function = module.resolve(entry);
    if (function == nullptr) {
        std::fprintf(stderr, "tavlero: %s: %s\n", lost, module.errorString().toLocal8Bit().constData());
    }
    return function;
}

} // namespace tavlero::platform
