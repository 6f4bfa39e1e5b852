/*
 * Fills the action skin from one folder under the program's: the bitmaps, the default preview and
 * the layout numbers. Load runs straight through and returns nothing, so a caller learns what was
 * found only from the fields. The pictures do not depend on config.ini, and the layout does not
 * depend on the pictures.
 */
#include "actions/action_skin.h"

#include "platform/read_at_most.h"
#include "skin/picture_file.h"

#include <QFile>

namespace tavlero {

void CActionSkin::Load(const QString& programFolder) {
    const QString folder = programFolder + QStringLiteral("/actionskin/");
    auto image = [&](const char* name) { return LoadSkinPicture(folder + QLatin1String(name)); };
    topbtn = image("topbtn.bmp");
    worddlg = image("worddlg.bmp");
    worddlgmask = image("worddlgmask.bmp");
    btnPreview = image("btnPreview.bmp");
    btnSend = image("btnSend.bmp");
    btnclose = image("btnclose.bmp");
    list = image("list.bmp");
    QFile gif(folder + QStringLiteral("defaultPreview.gif"));
    constexpr qint64 kLargest = 4 * 1024 * 1024;
    // The file is opened before its size is asked. One that cannot be opened or exceeds 4 MiB
    // leaves the preview empty; exactly 4 MiB is still taken.
    defaultPreview = gif.open(QIODevice::ReadOnly) && gif.size() <= kLargest
                         ? platform::ReadAtMost(gif, kLargest).left(qsizetype(kLargest))
                         : QByteArray();

    const std::string ini = QFile::encodeName(folder + QStringLiteral("config.ini")).toStdString();
    const char* s = "actionboard";
    ReadProfileInt(s, "topbtninterval", topbtninterval, ini);
    ReadProfileInt(s, "btmbtnheigh", btmbtnheigh, ini);
    ReadProfileSize(s, "topbtnsize", topbtnsize, ini);
    ReadProfilePoint(s, "topbtnoffset", topbtnoffset, ini);
    ReadProfileSize(s, "btmbtnsize", btmbtnsize, ini);
    // Each key is paired with the address of this object's field, so a further rectangle needs
    // only a row here.
    const std::pair<const char*, SkinRect*> rects[] = {
        {"previewrect", &previewrect},       {"pricetiprect", &pricetiprect}, {"actionnamerect", &actionnamerect},
        {"recvrect", &recvrect},             {"recvlistrect", &recvlistrect}, {"wordrect", &wordrect},
        {"wordlenrect", &wordlenrect},       {"previewbtnrect", &previewbtnrect},
        {"sendbtnrect", &sendbtnrect},       {"closebtnrect", &closebtnrect}, {"privaterect", &privaterect},
        {"hiderect", &hiderect}};
    for (const auto& [key, rect] : rects) {
        ReadProfileRect(s, key, *rect, ini);
    }
}

} // namespace tavlero
