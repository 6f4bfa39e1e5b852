#pragma once
// The settings dialog: sound effects, the window on top, square numbers, and how and where finished
// games are saved. Opened modally from the table's settings button; every change is saved at once.

#include "platform/prompter.h"
#include "skin/settings.h"

#include <QDialog>
#include <map>

class QAbstractButton;
class QButtonGroup;
class QSpinBox;

namespace tavlero {

// Puts the window above all others or back among normal windows, keeping its place and size.
void SetWindowTopmost(QWidget* window, bool topmost);

class CDialogSet : public QDialog, public platform::ModalDialog {
public:
    // Control ids of the dialog.
    enum : int {
        IDOK = 1,
        IDCANCEL = 2,
        kSaveFolder = 228,
        kSound = 230,
        kOnTop = 231,
        kAuto = 232,
        kAsk = 233,
        kNever = 234,
        kNumbers = 235
    };

    // The dialog shows and changes these settings; mainWindow is the table window whose on-top state
    // the dialog switches, and title the caption of the box that says the file could not be written.
    CDialogSet(TableSettings& settings, QString title, QWidget* mainWindow, QWidget* parent = nullptr,
               SettingsPlaces places = SettingsPlaces::Current());

    QAbstractButton* Control(int id) const;
    // The seconds of the low-time warning.
    QSpinBox* LowTimeBox() const { return m_lowTime; }

    QString promptName() const override { return QStringLiteral("CDialogSet"); }
    QString promptText() const override { return {}; }
    int execModal() override { return exec(); }
    int finishModal(int command) override;

    void accept() override; // "确定"

private:
    void OnSaveFolder();
    QAbstractButton* Add(QAbstractButton* button, int id, int x, int y, int w, int h);

    TableSettings& m_settings;
    QString m_title;
    QWidget* m_mainWindow;
    SettingsPlaces m_places;
    QButtonGroup* m_saveType;
    std::map<int, QAbstractButton*> m_controls;
    QSpinBox* m_lowTime = nullptr; // seconds of the low-time warning
};

} // namespace tavlero
