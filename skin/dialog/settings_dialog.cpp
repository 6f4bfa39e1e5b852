#include "skin/dialog/settings_dialog.h"

#include "platform/table_context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <vector>

namespace tavlero {
namespace {

// Dialog units of the layout: 1.5 pixels each way.
int Du(int units) {
    return units * 3 / 2;
}

QString U8(const char* text) {
    return QString::fromUtf8(text);
}

// The dialog's positions were drawn for a smaller system font. At the fonts in use here, each column of
// controls in a group starts below the group's title, every control gets at least the size its text
// needs, a control never overlaps the one above it, and the group and the dialog grow to hold them.
// `column` is top to bottom; `below` are the group's controls that follow the column's last one.
void FitColumn(QGroupBox* group, const std::vector<QWidget*>& column) {
    group->ensurePolished();
    const QRect contents = group->contentsRect().translated(group->pos());
    int next = contents.top() + 2;
    for (QWidget* w : column) {
        w->ensurePolished();
        const QSize need = w->sizeHint();
        QRect r = w->geometry();
        r.setWidth(std::max(r.width(), std::min(need.width(), contents.right() - r.left())));
        r.setHeight(std::max(r.height(), need.height()));
        r.moveTop(std::max(r.top(), next));
        w->setGeometry(r);
        next = r.bottom() + 3;
    }
    const int margin = group->height() - group->contentsRect().bottom();
    if (next - 3 + margin > group->geometry().bottom()) {
        group->resize(group->width(), next - 3 + margin - group->y() + 1);
    }
}

} // namespace

void SetWindowTopmost(QWidget* window, bool topmost) {
    if (window == nullptr) {
        return;
    }
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    window->setGeometry(geometry);
    window->show();
}

CDialogSet::CDialogSet(TableSettings& settings, QString title, QWidget* mainWindow, QWidget* parent,
                       SettingsPlaces places)
    : QDialog(parent), m_settings(settings), m_title(std::move(title)), m_mainWindow(mainWindow),
      m_places(std::move(places)), m_saveType(new QButtonGroup(this)) {
    setFixedSize(Du(176), Du(135));
    // Group boxes first, so the controls drawn over them stay on top.
    auto* settingsGroup = new QGroupBox(U8("设置"), this);
    settingsGroup->setGeometry(Du(8), Du(8), Du(104), Du(53));
    auto* saveGroup = new QGroupBox(U8("棋谱保存:"), this);
    saveGroup->setGeometry(Du(6), Du(64), Du(163), Du(64));

    auto* ok = static_cast<QPushButton*>(Add(new QPushButton(U8("确定"), this), IDOK, 123, 12, 46, 14));
    ok->setDefault(true);
    Add(new QPushButton(U8("取消"), this), IDCANCEL, 123, 29, 46, 14);
    Add(new QCheckBox(U8("声音效果"), this), kSound, 32, 18, 52, 12);
    Add(new QCheckBox(U8("棋盘总在最上面"), this), kOnTop, 32, 31, 68, 12);
    Add(new QCheckBox(U8("显示棋盘格编号"), this), kNumbers, 32, 44, 68, 12);
    Add(new QRadioButton(U8("自动保存"), this), kAuto, 17, 83, 44, 8);
    Add(new QRadioButton(U8("提示保存"), this), kAsk, 17, 93, 50, 8);
    Add(new QRadioButton(U8("不保存"), this), kNever, 17, 104, 43, 8);
    auto* hint = new QLabel(U8("单击\"保存到文件夹\"更改或查看棋谱保存的位置"), this);
    hint->setWordWrap(true);
    hint->setGeometry(Du(80), Du(81), Du(85), Du(20));
    Add(new QPushButton(U8("保存到文件夹"), this), kSaveFolder, 90, 104, 60, 14);
    // The low-time warning, beside the settings group under the two buttons.
    m_lowTime = new QSpinBox(this);
    m_lowTime->setRange(0, kMaxLowTime);
    m_lowTime->setPrefix(U8("低时 "));
    m_lowTime->setSuffix(U8(" 秒"));
    m_lowTime->setSpecialValueText(U8("低时 不提醒"));
    m_lowTime->setToolTip(U8("剩余时间到此秒数时响声并闪烁时钟（0 不提醒）"));
    m_lowTime->setAccessibleName(U8("低时提醒秒数"));
    m_lowTime->setGeometry(Du(114), Du(46), Du(55), Du(14));

    FitColumn(settingsGroup, {Control(kSound), Control(kOnTop), Control(kNumbers)});
    FitColumn(saveGroup, {Control(kAuto), Control(kAsk), Control(kNever)});
    // The hint wraps in its width and takes the lines it needs; the folder button follows it.
    hint->ensurePolished();
    hint->resize(hint->width(), std::max(hint->height(), hint->heightForWidth(hint->width())));
    FitColumn(saveGroup, {hint, Control(kSaveFolder)});
    setFixedSize(width(), std::max(height(), saveGroup->geometry().bottom() + Du(7)));
    // The dialog has no caption text; an empty title would let the desktop show the program's name.
    setWindowTitle(QStringLiteral(" "));
    for (int id : {kAuto, kAsk, kNever}) {
        m_saveType->addButton(Control(id), id);
    }

    const TableSettings& s = m_settings;
    // Any other savetype selects no radio button, and confirming keeps it.
    if (s.savetype >= 1 && s.savetype <= 3) {
        Control(kAuto + s.savetype - 1)->setChecked(true);
    }
    Control(kSound)->setChecked(s.sound != 0);
    Control(kOnTop)->setChecked(s.showontop != 0);
    Control(kNumbers)->setChecked(s.shownumber != 0);
    m_lowTime->setValue(s.lowtime);

    connect(Control(IDOK), &QAbstractButton::clicked, this, &CDialogSet::accept);
    connect(Control(IDCANCEL), &QAbstractButton::clicked, this, &CDialogSet::reject);
    connect(Control(kSaveFolder), &QAbstractButton::clicked, this, &CDialogSet::OnSaveFolder);
}

QAbstractButton* CDialogSet::Add(QAbstractButton* button, int id, int x, int y, int w, int h) {
    button->setGeometry(Du(x), Du(y), Du(w), Du(h));
    m_controls[id] = button;
    return button;
}

QAbstractButton* CDialogSet::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

int CDialogSet::finishModal(int command) {
    if (command == IDOK) {
        accept();
        return IDOK;
    }
    if (command == kSaveFolder) {
        OnSaveFolder();
        return 0;
    }
    reject(); // "取消" and the close box
    return IDCANCEL;
}

void CDialogSet::accept() {
    TableSettings& s = m_settings;
    if (Control(kAuto)->isChecked()) {
        s.savetype = 1;
    } else if (Control(kAsk)->isChecked()) {
        s.savetype = 2;
    } else if (Control(kNever)->isChecked()) {
        s.savetype = 3;
    }
    s.sound = Control(kSound)->isChecked();
    s.shownumber = Control(kNumbers)->isChecked();
    s.lowtime = static_cast<std::int16_t>(m_lowTime->value());
    const bool onTop = Control(kOnTop)->isChecked();
    if (onTop != (s.showontop != 0)) {
        s.showontop = onTop;
        SetWindowTopmost(m_mainWindow, onTop);
    }
    SaveSettings(s, m_places, m_title);
    QDialog::accept();
}

void CDialogSet::OnSaveFolder() {
    TableSettings& s = m_settings;
    const QString start = s.manualpath.empty()
                              ? QFile::decodeName(QByteArray::fromStdString(m_places.programFolder))
                              : SettingsText(s.manualpath);
    const std::optional<QString> chosen =
        CurrentTable().GetPrompter().browseFolder(U8("棋谱保存位置"), start, this);
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    QString folder = *chosen;
    if (!folder.endsWith('/')) {
        folder += '/';
    }
    s.manualpath = SettingsBytes(folder);
    SaveSettings(s, m_places, m_title);
}

} // namespace tavlero
