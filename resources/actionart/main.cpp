// Draws the magic actions' artwork at build time.
//
//   tavlero-actionart PROGRAM_DIR LOBBY_DIR
//
// PROGRAM_DIR receives actionskin/ and avactskin/ (the look of the action board, the message dialog
// and the avatar windows' buttons) and the skins' animated magic-action button; LOBBY_DIR the lobby's
// side: the action catalogue with its animations and previews, the avatar settings with the default and
// a few users' avatars, and the advertisement feed with its items.

#include "animations.h"
#include "gif_writer.h"
#include "../artgen/wand_face.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

using namespace tavlero;
using namespace tavlero::art;

// Cleared by the first failure and never set again. Drawing carries on after a failure, so one run
// reports every file that could not be written, and main turns the flag into the exit code.
bool g_ok = true;

void Fail(const QString& what) {
    std::fprintf(stderr, "tavlero-actionart: %s\n", qPrintable(what));
    g_ok = false;
}

// Creates the target directory first, so callers can name paths in directories that do not exist
// yet. The suffix picks the format: .bmp gives BMP, which suits the opaque skins, and everything
// else is written as PNG.
void SaveImage(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    const char* format = path.endsWith(".bmp") ? "BMP" : "PNG";
    if (!image.save(path, format)) {
        Fail("cannot write " + path);
    }
}

// The delay is in hundredths of a second and applies to every frame alike.
void SaveGif(const std::vector<QImage>& frames, int delayCs, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    if (!WriteGif(path, frames, delayCs)) {
        Fail("cannot write " + path);
    }
}

// Profile files are GBK with CR LF line ends, as the lobby writes them.
void SaveProfile(const QString& text, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    // The text must come with bare LF line ends; one that already had CR LF would end up with a
    // doubled CR.
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const std::string bytes = ToGbk(crlf);
    QFile file(path);
    // A short write counts as a failure, just like a file that does not open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        Fail("cannot write " + path);
    }
}

// Sized in pixels rather than points, so that the text fits the fixed-size bitmaps whatever the
// screen resolution is.
QFont Font(int px, bool bold = false) {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Three looks side by side: normal, under the mouse, pressed.
QImage ThreeStates(QSize size, const QString& label, QColor base) {
    // The states share one bitmap, each a full size.width() wide: for a 64 x 22 button the strip
    // is 192 x 22 and the pressed look starts at x = 128.
    QImage image(size.width() * 3, size.height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 3; ++s) {
        // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it crisp
        // and inside its own third of the strip.
        const QRectF r(s * size.width() + 0.5, 0.5, size.width() - 1, size.height() - 1);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        const QColor c = s == 1 ? base.lighter(125) : s == 2 ? base.darker(120) : base;
        g.setColorAt(0, c.lighter(140));
        g.setColorAt(1, c);
        p.setBrush(g);
        p.setPen(QPen(c.darker(160), 1));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        p.setFont(Font(12, true));
        // The pressed label moves one pixel right and down, which makes the key look pushed in.
        p.drawText(r.translated(s == 2 ? 1 : 0, s == 2 ? 1 : 0), Qt::AlignCenter, label);
    }
    return image;
}

// Draws the action board's bitmaps and the message dialog, then writes the config.ini that
// describes their layout. The sizes and positions are typed in both places, so moving something in
// the drawing means changing the matching line of the profile as well.
void ActionSkin(const QString& out) {
    const QColor brown(0x8A, 0x5A, 0x2E);
    SaveImage(ThreeStates(QSize(64, 22), QString(), brown), out + "topbtn.bmp");
    SaveImage(ThreeStates(QSize(60, 24), QStringLiteral("预览"), QColor(0x2E, 0x6A, 0x9A)), out + "btnPreview.bmp");
    SaveImage(ThreeStates(QSize(60, 24), QStringLiteral("发送"), QColor(0x3A, 0x8A, 0x3A)), out + "btnSend.bmp");
    SaveImage(ThreeStates(QSize(60, 24), QStringLiteral("关闭"), brown), out + "btnclose.bmp");

    QImage list(18, 18, QImage::Format_RGB32);
    list.fill(QColor(0xE8, 0xDC, 0xC0));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&list);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(brown);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(14, 6), QPointF(9, 13)}));
    }
    SaveImage(list, out + "list.bmp");

    const QSize size(360, 240);
    QImage dialog(size, QImage::Format_RGB32);
    dialog.fill(Qt::black);
    // White where the dialog is solid and black outside its rounded corners, in the same size as
    // the dialog bitmap.
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter m(&mask);
        // Without antialiasing the mask holds pure black and white only, with no grey pixels along
        // the curve.
        m.setRenderHint(QPainter::Antialiasing, false);
        m.setBrush(Qt::white);
        m.setPen(Qt::NoPen);
        m.drawRoundedRect(QRect(0, 0, size.width(), size.height()), 10, 10);

        QPainter p(&dialog);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, QColor(0xFB, 0xF4, 0xE2));
        g.setColorAt(1, QColor(0xEC, 0xDC, 0xB8));
        p.setBrush(g);
        p.setPen(QPen(brown, 2));
        p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);
        p.fillRect(QRect(2, 2, size.width() - 4, 28), QColor(0x8A, 0x5A, 0x2E));
        p.setPen(Qt::white);
        p.setFont(Font(13, true));
        p.drawText(QRect(12, 2, 300, 28), Qt::AlignVCenter, QStringLiteral("魔法动作留言"));
        p.setPen(QColor(0x40, 0x2A, 0x14));
        p.setFont(Font(12));
        p.drawText(QRect(130, 40, 70, 18), Qt::AlignVCenter, QStringLiteral("接收者："));
        p.drawText(QRect(130, 64, 80, 18), Qt::AlignVCenter, QStringLiteral("留言字数："));
        p.drawText(QRect(262, 64, 60, 18), Qt::AlignVCenter, QStringLiteral("字以内"));
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0xB8, 0x9C, 0x70), 1));
        // These boxes frame the fields listed in the profile below and leave a small margin around
        // them. The picture box, for example, has its outline at 15..117 by 39..141, one pixel
        // outside previewrect=16,40,116,140. The first box surrounds both recvrect and
        // recvlistrect.
        p.drawRect(QRect(199, 39, 124, 20));
        p.drawRect(QRect(129, 87, 216, 94));
        p.drawRect(QRect(15, 39, 102, 102));
    }
    SaveImage(dialog, out + "worddlg.bmp");
    SaveImage(mask, out + "worddlgmask.bmp");
    SaveGif(QuestionFrames(), 20, out + "defaultPreview.gif");

    // The rectangles read left, top, right, bottom. Each button rectangle must match the bitmaps
    // drawn above: sendbtnrect runs from 202 to 262 and from 200 to 224, which is the 60 x 24 of
    // btmbtnsize.
    SaveProfile(QStringLiteral(
                    "[actionboard]\n"
                    "topbtninterval=4\n"
                    "btmbtnheigh=60\n"
                    "topbtnsize=64,22\n"
                    "topbtnoffset=8,8\n"
                    "btmbtnsize=60,24\n"
                    "previewrect=16,40,116,140\n"
                    "actionnamerect=16,146,116,164\n"
                    "pricetiprect=16,166,116,184\n"
                    "recvrect=204,40,300,58\n"
                    "recvlistrect=304,40,322,58\n"
                    "wordlenrect=206,64,260,82\n"
                    "wordrect=131,89,343,179\n"
                    "previewbtnrect=130,200,190,224\n"
                    "sendbtnrect=202,200,262,224\n"
                    "closebtnrect=274,200,334,224\n"
                    "privaterect=0,0,0,0\n"
                    "hiderect=0,0,0,0\n"),
                out + "config.ini");
}

// The table's magic-action button as an animated image (the skins' actionbuttonback): the wand's disc
// with sparks that come and go, on a see-through ground.
void ActionButtonArt(const QString& out, int side) {
    std::vector<QImage> frames;
    constexpr int kFrames = 8;
    for (int f = 0; f < kFrames; ++f) {
        QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(frame.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        DrawWandFace(p, box);
        const QPointF c = box.center();
        const double s = box.width();
        p.setPen(Qt::NoPen);
        // One full turn spread over the frames. Frame 8 would equal frame 0, so the animation
        // loops without a jump.
        const double phase = 2 * M_PI * f / kFrames;
        // Offsets from the centre of the disc as fractions of its width, so the sparks keep their
        // places at either button size.
        const QPointF sparks[] = {{0.2, -0.22}, {-0.05, -0.26}, {0.26, 0.04}};
        for (int i = 0; i < 3; ++i) {
            // Runs from 0 to 1. The 2.1 radians between sparks are about a third of a turn, so
            // they light up one after another. In frame 2 the first spark has phase pi/2 and glow
            // 1: full opacity and a radius of 0.12 of the width, or 4.2 pixels for a 38-pixel
            // button.
            const double glow = 0.5 + 0.5 * std::sin(phase + i * 2.1);
            p.setBrush(QColor(255, 226, 120, static_cast<int>(80 + 175 * glow)));
            const double r = s * (0.04 + 0.08 * glow);
            p.drawEllipse(c + QPointF(s * sparks[i].x(), s * sparks[i].y()), r, r);
        }
        p.end();
        frames.push_back(frame);
    }
    // Eight frames of a tenth of a second make a loop of 0.8 seconds.
    SaveGif(frames, 10, out + "actionbtn.gif");
}

// Writes the avatar window's buttons as two strips of five, one plain and one for the mouse over
// them. Each strip is saved twice: as a PNG with its transparency and as a BMP laid on black.
void AvatarSkin(const QString& out) {
    const QSize button(18, 18);
    const char* glyphs[] = {"↕", "购", "刷", "魔", "充"};
    for (const bool hot : {false, true}) {
        QImage strip(button.width() * 5, button.height(), QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 5; ++i) {
            // One pixel of margin on each side keeps the outline of a disc out of its neighbour's
            // 18-pixel cell.
            const QRectF r(i * button.width() + 1, 1, button.width() - 2, button.height() - 2);
            p.setBrush(hot ? QColor(0xF0, 0xB0, 0x40) : QColor(0x8A, 0x5A, 0x2E));
            p.setPen(QPen(QColor(0x40, 0x2A, 0x14), 1));
            p.drawEllipse(r);
            p.setPen(Qt::white);
            p.setFont(Font(11, true));
            p.drawText(r, Qt::AlignCenter, QString::fromUtf8(glyphs[i]));
        }
        p.end();
        const QString name = hot ? "avactbtn_mousemove" : "avactbtn";
        SaveImage(strip, out + name + ".png");
        // RGB32 has no alpha, so the strip is painted over black here; its soft edges blend into
        // that black.
        QImage flat(strip.size(), QImage::Format_RGB32);
        flat.fill(Qt::black);
        QPainter f(&flat);
        f.drawImage(0, 0, strip);
        f.end();
        SaveImage(flat, out + name + ".bmp");
    }
    SaveProfile(QStringLiteral("[avactboard]\navactbtnsize=18,18\n"), out + "config.ini");
}

// One row of the action table. The strings are UTF-8 literals and reach the profile as text.
struct Item {
    const char* name;
    // Base name of the output: "flower" becomes flower.gif and flower_s.gif.
    const char* file;
    Animation animation;
    const char* price;
    // Zero means the action has no message, and then no default tip is written either.
    int tipMaxLen;
    const char* tip;
    int showType;
    // Width and height as they appear in the profile; the animation itself is drawn at 160 x 160
    // regardless.
    const char* showSize;
    int showPos;
};

// Draws every action's animation and preview, and builds the profile that lists them. Items are
// numbered from 0 within their type, while the IDs run on across types: the first type takes 101
// to 105, the second 106 to 109.
void Catalogue(const QString& lobby) {
    // The rows have a fixed length of five, so a shorter type ends with an entry whose name is
    // null. The number of rows has to agree with typecount in the profile and with the names
    // below.
    const Item types[2][5] = {
        {{"送鲜花", "flower", Animation::Flower, "10泡点", 30, "%s送你一束花！", 1, "160,160", 0},
         {"爱心", "hearts", Animation::Hearts, "10泡点", 0, "", 1, "160,160", 0},
         {"放烟花", "fireworks", Animation::Fireworks, "20泡点", 40, "%s为大家放烟花，祝棋局精彩！", 0,
          "240,200", 1},
         {"点赞", "star", Animation::Star, "5泡点", 0, "", 1, "140,140", 0},
         {"生日蛋糕", "cake", Animation::Cake, "30泡点", 30, "生日快乐！", 1, "160,160", 0}},
        {{"扔番茄", "tomato", Animation::Tomato, "10泡点", 0, "", 1, "160,160", 0},
         {"炸弹", "bomb", Animation::Bomb, "15泡点", 20, "小心了！", 1, "160,160", 0},
         {"泼冷水", "water", Animation::Water, "10泡点", 0, "", 1, "160,160", 0},
         {"板砖", "brick", Animation::Brick, "10泡点", 0, "", 1, "150,150", 0},
         {nullptr, nullptr, Animation::Star, nullptr, 0, nullptr, 0, nullptr, 0}}};
    const char* typeNames[] = {"祝福", "整蛊"};
    QString ini = QStringLiteral("[PUBLIC]\npreviewpicsize=40,40\nboardsize=400,300\nshowsize=250,250\ntypecount=2\n");
    int id = 101;
    for (int t = 0; t < 2; ++t) {
        int count = 0;
        // Gathered apart from the profile because itemcount, known only after the loop, stands
        // before the items.
        QString items;
        for (const Item& item : types[t]) {
            if (item.name == nullptr) {
                break;
            }
            const int n = count++;
            const QString file = QString::fromLatin1(item.file);
            const std::vector<QImage> frames = AnimationFrames(item.animation, QSize(160, 160));
            SaveGif(frames, 8, lobby + "QXMagicAction/" + file + ".gif");
            // A list of one frame, so this GIF is a still without a loop block.
            SaveGif({PreviewOf(frames)}, 0, lobby + "QXMagicAction/" + file + "_s.gif");
            // Every %1 is replaced at once by the item's number. The first flower entry thus
            // becomes item0ID=101, item0swf=flower.gif and item0preview=flower_s.gif.
            items += QStringLiteral("item%1ID=%2\nitem%1name=%3\nitem%1swf=%4.gif\nitem%1preview=%4_s.gif\n"
                                    "item%1pricetip=%5\nitem%1tipmaxlen=%6\n")
                         .arg(n)
                         .arg(id++)
                         .arg(QString::fromUtf8(item.name), file, QString::fromUtf8(item.price))
                         .arg(item.tipMaxLen);
            if (item.tipMaxLen > 0) {
                // The tip goes in last, and its %s survives because arg() only looks for a percent
                // sign followed by a digit.
                items += QStringLiteral("item%1defaulttip=%2\n").arg(n).arg(QString::fromUtf8(item.tip));
            }
            items += QStringLiteral("item%1windowless=1\nitem%1showtype=%2\nitem%1showsize=%3\nitem%1showpos=%4\n")
                         .arg(n)
                         .arg(item.showType)
                         .arg(QString::fromLatin1(item.showSize))
                         .arg(item.showPos);
        }
        // The items are appended after the substitution, so nothing in their text can be taken for
        // a placeholder.
        ini += QStringLiteral("\n[TYPE%1]\nname=%2\nitemcount=%3\n").arg(t).arg(QString::fromUtf8(typeNames[t])).arg(count) +
               items;
    }
    SaveProfile(ini, lobby + "config/actionconfig.ini");
}

// The default avatars must keep the file names given in avatarconfig.ini, and the advertisements
// those listed in the feed.
void AvatarsAndAdverts(const QString& lobby) {
    const QSize avatar(120, 160);
    SaveGif(AvatarFrames(QColor(0xD8, 0x60, 0x90), false, avatar), 25, lobby + "QXShow/default_female.gif");
    SaveGif(AvatarFrames(QColor(0x40, 0x70, 0xC0), true, avatar), 25, lobby + "QXShow/default_male.gif");
    SaveGif(AvatarFrames(QColor(0x50, 0xA0, 0x50), true, avatar), 25, lobby + "QXShow/knight.gif");
    SaveGif(AvatarFrames(QColor(0xC0, 0x90, 0x30), false, avatar), 25, lobby + "QXShow/princess.gif");
    SaveProfile(QStringLiteral("[PUBLIC]\ndefaultavatarfemale=default_female.gif\ndefaultavatarmale=default_male.gif\n"
                               "buyurl=http://127.0.0.1/avatar/shop\nAvactOrigionSize=160,220\n"
                               "AvactCoreRect=10,10,110,150\n"),
                lobby + "config/avatarconfig.ini");
    const char* adverts[] = {"跳棋大赛报名中", "会员八折", "新手教室"};
    for (int i = 0; i < 3; ++i) {
        // The index also selects the look; files count from 1, giving adv1.gif to adv3.gif.
        SaveGif(AdvertFrames(QString::fromUtf8(adverts[i]), i, avatar), 30,
                lobby + QStringLiteral("QXADV/adv%1.gif").arg(i + 1));
    }
    // Nothing creates config/ here: the directory exists because the avatar profile was saved just
    // before.
    QFile feed(lobby + "config/advrss.xml");
    // Written as raw bytes, since the feed declares UTF-8 and must not pass through the GBK
    // conversion of SaveProfile.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AVATARADV>\n"
                           "  <ITEMINFO type=\"2\" showlen=\"5\" intervel=\"20\" url=\"http://127.0.0.1/adv/1\">adv1.gif</ITEMINFO>\n"
                           "  <ITEMINFO type=\"2\" showlen=\"5\" intervel=\"30\" url=\"http://127.0.0.1/adv/2\">adv2.gif</ITEMINFO>\n"
                           "  <ITEMINFO type=\"2\" showlen=\"4\" intervel=\"25\" url=\"http://127.0.0.1/adv/3\">adv3.gif</ITEMINFO>\n"
                           "</AVATARADV>\n";
    if (!feed.open(QIODevice::WriteOnly) || feed.write(xml) != xml.size()) {
        Fail("cannot write the feed");
    }
}

} // namespace

// Returns 0 when everything was written, 1 when some file failed and 2 for a wrong command line,
// so a build step can stop on it.
int main(int argc, char** argv) {
    // A build machine may have no display. The variable has to be set before the application
    // object is created, which is when Qt loads its platform plugin; a value from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Fonts, and so all text drawing, need a living QGuiApplication.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tavlero-actionart PROGRAM_DIR LOBBY_DIR\n");
        return 2;
    }
    // The slash is added because the functions below join paths by plain concatenation.
    const QString program = QDir(args[1]).absolutePath() + "/";
    const QString lobby = QDir(args[2]).absolutePath() + "/";
    ActionSkin(program + "actionskin/");
    AvatarSkin(program + "avactskin/");
    // The sizes of the skins' actionbuttonrect.
    ActionButtonArt(program + "skin/image/1024/", 38);
    ActionButtonArt(program + "skin/image/800/", 34);
    Catalogue(lobby);
    AvatarsAndAdverts(lobby);
    return g_ok ? 0 : 1;
}
