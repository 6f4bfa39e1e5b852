#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog) in the program's language: the table
// speaks Chinese whatever the user's locale, so Qt's dialogs inside it do too.

#include <QString>

class QCoreApplication;

namespace tavlero {

// Installs Qt's Chinese catalogue from `folder` (Qt's translations folder when empty) into the
// application, which owns it from then on. False when the catalogue is not there: Qt's texts then
// stay English, and nothing else changes.
bool InstallQtTranslations(QCoreApplication& app, const QString& folder = QString());

} // namespace tavlero
