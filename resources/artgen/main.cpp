// Draws the table's artwork at build time.
//
//   tavlero-artgen SOURCE SKIN_OUT RESOURCE_OUT [--preview DIR]
//   tavlero-artgen --icons ICON_OUT
//
// SOURCE is the resources folder; its skin/image/<resolution>/config*.ini are the hand-written skin
// files, and every picture is placed where they say. SKIN_OUT receives the skin folder as the program
// reads it (the skin files converted to GBK, backgrounds, pieces, marks, window buttons, the study
// board); RESOURCE_OUT the program's numbered bitmaps and waves with the resource list for rcc, and
// in headpica/ the sample lobby's head-picture library with its own resource list.
// With --icons, ICON_OUT receives the desktop icons as an icon theme's folders:
// hicolor/<n>x<n>/apps/tavlero-table.png and hicolor/<n>x<n>/mimetypes/application-x-dra.png.

#include "control_art.h"
#include "head_art.h"
#include "icon_art.h"
#include "piece_art.h"
#include "skin/skin_draw.h"
#include "skin/skin_manager.h"
#include "table_art.h"
#include "wave_synth.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

using namespace tavlero;
using namespace tavlero::art;

// Set to false by Fail and never set back. A failure does not stop the run, so one build reports
// as many problems as it can, and main turns this flag into the exit code at the end.
bool g_ok = true;

void Fail(const QString& what) {
    std::fprintf(stderr, "tavlero-artgen: %s\n", qPrintable(what));
    g_ok = false;
}

// The format is named from the suffix, and anything other than .bmp is written as PNG. Missing
// folders are made first; if that does not work, the save itself fails and is reported.
void Save(const QImage& image, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    const char* format = path.endsWith(".bmp") ? "BMP" : "PNG";
    if (image.isNull() || !image.save(path, format)) {
        Fail("cannot write " + path);
    }
}

// Empty content counts as a failure and is caught before the file is opened, so it neither creates
// an empty file nor truncates an existing one. A short write is reported as well.
void SaveBytes(const QByteArray& bytes, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        Fail("cannot write " + path);
    }
}

// Skin files are read by the program as GBK bytes; they are kept as UTF-8 in the source tree.
QByteArray ToGbk(const QByteArray& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    // GBK needs at most two bytes a character, and a character that takes two in GBK takes at
    // least two in UTF-8, so the output cannot outgrow this buffer. The two characters of "开始"
    // shrink from 6 bytes to 4.
    std::string out(std::size_t(utf8.size()) * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* dst = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // A character without a GBK form or a sequence cut off at the end makes the whole conversion
    // fail. The empty result is the error signal, so an empty input looks like a failure to the
    // caller too.
    if (rc == std::size_t(-1) || inLeft != 0) {
        return {};
    }
    return QByteArray(out.data(), qsizetype(out.size() - outLeft));
}

void ConvertSkinFile(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + from);
        return;
    }
    QByteArray text = in.readAll();
    // Going through plain \n first keeps existing \r\n pairs from turning into \r\r\n, so a source
    // file with either kind of line ending, or a mix, comes out the same.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    const QByteArray gbk = ToGbk(text);
    if (gbk.isEmpty()) {
        Fail("cannot convert " + from + " to GBK");
        return;
    }
    SaveBytes(gbk, to);
}

// A look at the table as a player sees it, for whoever works on the artwork.
void Preview(const CSkinManager& skin, int lines, const QImage& background, const QImage& pieces,
             const QImage& target, const QImage& frame, const QString& path) {
    QImage image = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const QPoint board = skin.chessboardrect.ToQRect().topLeft();
    const int step = skin.pieceintervalsize.cx, cell = skin.piecesize.cx;
    // Gives the middle of a square, not its corner: chessoffset is measured from the board's top
    // left to the centre of square (0, 0), and the pictures below are shifted back by half their
    // own size.
    const auto centre = [&](int x, int y) {
        return board + QPoint(skin.chessoffset.x + x * step, skin.chessoffset.y + y * step);
    };
    // Rows of men a side: four on the 10x10 board make 20 men, three on the 8x8 board make 12.
    const int rows = lines == 10 ? 4 : 3;
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < lines; ++x) {
            if ((x & 1) == (y & 1)) {
                continue;
            }
            // The index is a cell of the piece strip, -1 for an empty square. The top side uses
            // cells 2 and 3, the bottom side 0 and 1; one square a side takes the odd cell, so all
            // four pictures can be checked.
            int index = -1;
            if (y < rows) {
                index = (x == 2 && y == 1) ? 3 : 2;
            } else if (y >= lines - rows) {
                index = (x == 5 && y == lines - 2) ? 1 : 0;
            }
            const QPoint c = centre(x, y);
            if (y == rows && x == 1) {
                // The frame and target pictures were made for the distance between squares, so
                // they go back by half a step; the pieces further down go back by half a cell,
                // which centres both on the same point.
                p.drawImage(c - QPoint(step / 2, step / 2), frame);
            }
            if (y == lines - rows - 1 && (x == 2 || x == 4)) {
                p.drawImage(c - QPoint(step / 2, step / 2), target);
            }
            if (index >= 0) {
                p.drawImage(c - QPoint(cell / 2, cell / 2), pieces, QRect(index * cell, 0, cell, cell));
            }
        }
    }
    // A strip holds a button's states side by side, each as wide as the button's rectangle in the
    // skin, so state 2 starts at twice that width. The m_bmp pictures must have been filled in
    // before Preview is called, as main does.
    const auto button = [&](const QImage& strip, const SkinRect& r, int frameIndex) {
        p.drawImage(r.ToQRect().topLeft(), strip, QRect(frameIndex * r.Width(), 0, r.Width(), r.Height()));
    };
    button(skin.m_bmpClose, skin.sysbtnexit, 0);
    button(skin.m_bmpMin, skin.sysbtnmin, 2);
    button(skin.m_bmpHall, skin.m_hallButtonRect, 0);
    button(skin.m_bmpSet, skin.m_setButtonRect, 0);
    button(skin.m_bmpHelp, skin.m_helpButtonRect, 2);
    button(skin.m_bmpExit, skin.m_exitButtonRect, 0);
    p.drawImage(skin.actionbuttonrect.ToQRect().topLeft(), skin.m_bmpAction);
    // The same strip cells as the men on the board above, scaled to the small colour markers: cell
    // 2 for the top player, cell 0 for the bottom one.
    p.drawImage(skin.topcolorrect.ToQRect(), pieces, QRect(2 * cell, 0, cell, cell));
    p.drawImage(skin.bottomcolorrect.ToQRect(), pieces, QRect(0, 0, cell, cell));
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(ToQColor(skin.titlecolor));
    p.drawText(QRect(skin.titlexoffset, skin.titleyoffset, 400, 14), Qt::AlignVCenter,
               QString::fromUtf8(skin.title.c_str()));
    p.setPen(ToQColor(skin.nicknamecolor));
    // The painter keeps its own copy of the font, so a new pixel size has no effect until setFont
    // is called again.
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(skin.topnicknamerect.ToQRect(), Qt::AlignVCenter, "Opponent");
    p.drawText(skin.bottomnicknamerect.ToQRect(), Qt::AlignVCenter, "Me");
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(ToQColor(skin.timeinfocolor));
    p.drawText(skin.toptotaltimerect.ToQRect(), Qt::AlignVCenter, "14:32");
    p.drawText(skin.toppacetimerect.ToQRect(), Qt::AlignVCenter, "01:00");
    p.drawText(skin.toppacenumrect.ToQRect(), Qt::AlignVCenter, "12");
    p.drawText(skin.toppiececount.ToQRect(), Qt::AlignVCenter, "18");
    p.setPen(ToQColor(skin.hotinfocolor));
    p.drawText(skin.bottomtotaltimerect.ToQRect(), Qt::AlignVCenter, "13:05");
    p.drawText(skin.bottompacetimerect.ToQRect(), Qt::AlignVCenter, "00:41");
    p.setPen(ToQColor(skin.timeinfocolor));
    p.drawText(skin.totaltimerect.ToQRect(), Qt::AlignVCenter, QString::fromUtf8("15分00秒"));
    p.drawText(skin.pacetimerect.ToQRect(), Qt::AlignVCenter, QString::fromUtf8("01分00秒"));
    p.drawText(skin.paceaddtimerect.ToQRect(), Qt::AlignVCenter, "3");
    const QImage face = ButtonFace(ButtonLook::Normal), hover = ButtonFace(ButtonLook::Hover),
                 off = ButtonFace(ButtonLook::Pressed);
    for (int i = 0; i < 8; ++i) {
        const QPoint at =
            skin.buttonboardrect.ToQRect().topLeft() + QPoint(i * skin.buttonintervalsize.cx, 0);
        const QImage& look = i == 0 ? face : i == 1 ? hover : off;
        QImage keyed = look.convertToFormat(QImage::Format_ARGB32);
        for (int yy = 0; yy < keyed.height(); ++yy) {
            auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(yy));
            for (int xx = 0; xx < keyed.width(); ++xx) {
                // Does for the preview what the black key stands for: pure black becomes fully
                // transparent, and a colour one step away from it stays. The conversion above is
                // needed because this loop reads and writes 32-bit pixels with an alpha byte.
                if ((line[xx] & 0xFFFFFF) == 0) {
                    line[xx] = 0;
                }
            }
        }
        p.drawImage(at, keyed);
        p.setPen(i == 0 ? QColor(0, 0, 100) : i == 1 ? QColor(200, 20, 20) : QColor(150, 150, 150));
        p.drawText(QRect(at, QSize(58, 28)), Qt::AlignCenter, QString::fromUtf8("开始"));
    }
    p.end();
    Save(image, path);
}

// The dialogs as the table paints them: the tiled frame with its title, close box and answer buttons;
// the result dialog's band; the study dialog's pattern with the study board.
void PreviewDialogs(const QString& skinOut, const QString& path) {
    // Fixed layout: the two framed dialogs at the left, the result dialog at (310, 10) and the
    // study pattern below it from (310, 190) to (750, 410). Moving or enlarging one part means
    // checking the others and the sheet's size.
    QImage sheet(760, 420, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(60, 60, 60));
    QPainter p(&sheet);
    const auto keyed = [](const QImage& image) {
        QImage out = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                if ((line[x] & 0xFFFFFF) == 0) {
                    line[x] = 0;
                }
            }
        }
        return out;
    };
    QFont font("WenQuanYi Zen Hei");
    font.setPixelSize(14);
    p.setFont(font);
    // A 280 x 115 exit dialog with its white title, and the same frame with the close box active and
    // the route dialog's heading in its blue.
    {
        const QImage frame = DialogFrame();
        const int W = 280, H = 115;
        // One pass per variant: false gives the exit dialog at y = 10, true the route dialog at y
        // = 140. With a height of 115 that leaves 15 pixels between them.
        for (const bool route : {false, true}) {
            QImage dlg(W, H, QImage::Format_RGB32);
            QPainter d(&dlg);
            DrawTiledFrame(d, dlg.size(), frame);
            d.setFont(font);
            if (route) {
                d.setPen(QColor(6, 122, 212));
                d.drawText(QRect(10, 10, 140, 20), Qt::AlignLeft | Qt::AlignTop,
                           QString::fromUtf8("请选择行棋路线"));
                d.drawText(QRect(150, 10, 60, 20), Qt::AlignLeft | Qt::AlignTop, "[25]");
            } else {
                d.setPen(Qt::white);
                // This form of drawText takes the baseline and not the top of the text, hence the
                // font's 14 pixels added to the top margin of 8. The calls with a rectangle need
                // no such step.
                d.drawText(10, 8 + 14, QString::fromUtf8("关 闭"));
            }
            d.setPen(QColor(6, 121, 212));
            d.drawText(QRect(0, 40, W, 30), Qt::AlignHCenter, QString::fromUtf8("您真的要结束本局游戏么？"));
            d.drawImage(W - 40, 3, keyed(CloseBox(route)));
            // The dialogs' buttons rest on the pressed look and light up with the hover look.
            const QImage normal = keyed(ButtonFace(ButtonLook::Pressed)),
                         hover = keyed(ButtonFace(ButtonLook::Hover));
            QFont small("WenQuanYi Zen Hei");
            small.setPixelSize(12);
            d.setFont(small);
            for (int i = 0; i < 3; ++i) {
                // For W = 280 the buttons start at 36, 106 and 176. They are 58 wide, so 12 pixels
                // lie between neighbours.
                const int left = (W - 70 * 3 + 2) / 2 + 70 * i;
                d.drawImage(left, H - 45, i == 1 ? hover : normal);
                d.setPen(i == 1 ? QColor(200, 200, 200) : QColor(10, 10, 140));
                d.drawText(QRect(left, H - 45, 58, 28), Qt::AlignCenter,
                           QString::fromUtf8(i == 0   ? "强退"
                                             : i == 1 ? "请求退出"
                                                      : "取消"));
            }
            d.end();
            p.drawImage(10, route ? 140 : 10, dlg);
        }
    }
    // The result dialog, 290 x 166.
    {
        const int W = 290, H = 166;
        QImage dlg(W, H, QImage::Format_RGB32);
        QPainter d(&dlg);
        d.fillRect(dlg.rect(), QColor(195, 193, 84));
        d.fillRect(QRect(0, 38, W - 1, H - 38), QColor(200, 214, 161));
        // A heading strip 22 high right under the band, which ends at 38. The lines drawn further
        // down continue at the same spacing, at 82, 104 and 126, and so close three rows below the
        // strip; the button at 131 clears the last line.
        d.fillRect(QRect(0, 38, W - 1, 22), QColor(194, 193, 84));
        const QImage l = keyed(ResultBand(0)), m = ResultBand(1), r = keyed(ResultBand(2));
        d.drawImage(0, 38 - l.height(), l);
        // The middle part is stretched over whatever width the two ends leave, so the band fits
        // any dialog wider than both ends together. Subtracting the heights from 38 sets all three
        // parts on the same lower edge.
        d.drawImage(QRect(l.width(), 38 - m.height(), W - l.width() - r.width(), m.height()), m);
        d.drawImage(W - r.width(), 38 - r.height(), r);
        QFont small("WenQuanYi Zen Hei");
        small.setPixelSize(12);
        d.setFont(small);
        d.setPen(QColor(145, 45, 45));
        d.drawText(QRect(0, 38, W, 22), Qt::AlignCenter, QString::fromUtf8("重复走棋三次，和棋！"));
        d.setPen(QColor(118, 142, 84));
        for (int k = 1; k <= 3; ++k) {
            d.drawLine(0, 38 + 22 * (k + 1), W, 38 + 22 * (k + 1));
        }
        const QImage normal = keyed(ButtonFace(ButtonLook::Pressed));
        d.drawImage((W - 60) / 2, H - 35, normal);
        d.setPen(QColor(10, 10, 140));
        d.drawText(QRect((W - 60) / 2, H - 35, 58, 28), Qt::AlignCenter, QString::fromUtf8("关闭"));
        d.end();
        p.drawImage(310, 10, dlg);
    }
    // The study dialog's pattern and the 8x8 study board with pieces.
    {
        const QImage pattern = StudyPattern();
        p.fillRect(QRect(310, 190, 440, 220), QBrush(pattern));
        // The study pictures are read back from the skin folder and not drawn again, so the sheet
        // shows the files as written. main therefore has to save them before it calls this
        // function.
        const QImage board(skinOut + "study/board64.bmp");
        const QImage pieces(skinOut + "study/piece64.png");
        const QImage small = board.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(320, 200, small);
        const QImage board10(skinOut + "study/board100.bmp");
        QImage b10 = board10.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter bp(&b10);
        const QImage pieces10(skinOut + "study/piece100.png");
        for (int n = 0; n < 10; ++n) {
            // Square centres on this board lie at 28 + 33 * column, and 15 is half a piece cell.
            // The top row fills odd columns and the bottom row even ones, which are the dark
            // squares there; column 3 at the top gives x = 28 + 99 - 15 = 112.
            bp.drawImage(QPoint(28 + 33 * (2 * (n % 5) + 1) - 15, 28 - 15), pieces10, QRect(60, 0, 30, 30));
            bp.drawImage(QPoint(28 + 33 * (2 * (n % 5)) - 15, 28 + 33 * 9 - 15), pieces10,
                         QRect(0, 0, 30, 30));
        }
        bp.end();
        p.drawImage(530, 200, b10.scaled(210, 210, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        p.drawImage(320, 405 - pieces.height(), pieces);
    }
    p.end();
    Save(sheet, path);
}

void WriteIcons(const QString& out) {
    for (const int size : kIconSizes) {
        // Both %1 marks are replaced by the one argument, so 48 gives hicolor/48x48/. The folder
        // in `out` must already end in a slash, since names are simply appended to it.
        const QString folder = out + QStringLiteral("hicolor/%1x%1/").arg(size);
        Save(ProgramIcon(size), folder + "apps/tavlero-table.png");
        Save(RecordIcon(size), folder + "mimetypes/application-x-dra.png");
    }
}

// The lobby's head-picture library as rcc bundles it: the count as the text file strings/1 and the
// pictures as icons/IDI_<n>.png.
void WriteHeadPictures(const QString& out, const QString& previewDir) {
    // The resource list grows alongside the files: each picture is named in it by the same
    // relative path it is saved under, so the list has to be written into the same folder `out`.
    QByteArray qrc = "<RCC>\n  <qresource prefix=\"/\">\n    <file>strings/1</file>\n";
    SaveBytes(QByteArray::number(kHeadPictureCount), out + "strings/1");
    std::vector<QImage> pictures;
    for (int i = 0; i < kHeadPictureCount; ++i) {
        const QString name = "icons/IDI_" + QString::number(i) + ".png";
        // Kept in memory for the preview sheet, which then needs neither a second drawing nor a
        // read from disk.
        pictures.push_back(HeadPicture(i));
        Save(pictures.back(), out + name);
        qrc += "    <file>" + name.toUtf8() + "</file>\n";
    }
    qrc += "  </qresource>\n</RCC>\n";
    SaveBytes(qrc, out + "headpica.qrc");
    if (previewDir.isEmpty()) {
        return;
    }
    // Every picture at the panels' size and at the list's, on the list's background.
    const int columns = 8;
    // The row count is rounded up so that a last, partly filled row still gets its place: 32
    // pictures in 8 columns make 4 rows, a sheet of 448 x 160.
    QImage sheet(columns * 56, (kHeadPictureCount + columns - 1) / columns * 40, QImage::Format_RGB32);
    sheet.fill(QColor(251, 246, 234));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < kHeadPictureCount; ++i) {
        // Picture 9 is in column 1 of row 1 and lands at (58, 44). The small copy starts 36 to the
        // right, 4 past the large one, and 8 lower, which centres its 16 pixels on the large one's
        // 32.
        const QPoint at(i % columns * 56 + 2, i / columns * 40 + 4);
        p.drawImage(at, pictures[std::size_t(i)]);
        p.drawImage(QRect(at + QPoint(36, 8), QSize(16, 16)),
                    pictures[std::size_t(i)].scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    p.end();
    Save(sheet, previewDir + "/head_pictures.png");
}

} // namespace

int main(int argc, char** argv) {
    // Must happen before the application object is created, because Qt picks its platform plugin
    // there. The offscreen plugin lets the build run without a display; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--icons") {
        WriteIcons(QDir(args[2]).absolutePath() + "/");
        return g_ok ? 0 : 1;
    }
    QString previewDir;
    // The option and its folder are taken out wherever they appear, so the count below sees the
    // program name and three folders. A trailing --preview with no folder stays in the list and
    // leads to the usage text when three folders are given.
    if (const qsizetype i = args.indexOf("--preview"); i >= 0 && i + 1 < args.size()) {
        previewDir = args[i + 1];
        args.remove(i, 2);
    }
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tavlero-artgen SOURCE SKIN_OUT RESOURCE_OUT [--preview DIR]\n"
                             "       tavlero-artgen --icons ICON_OUT\n");
        // Wrong usage gives 2, so a build script can tell it from 1, which means that some output
        // failed.
        return 2;
    }
    // The trailing slash is part of the value: the paths below are built by plain concatenation.
    const QString source = QDir(args[1]).absolutePath() + "/";
    const QString skinOut = QDir(args[2]).absolutePath() + "/";
    const QString resourceOut = QDir(args[3]).absolutePath() + "/";

    for (const int width : {1024, 800}) {
        const QString folder = QString::number(width) + "/";
        // Subtype 1 is the 10x10 board with the file tag 100, subtype 2 the 8x8 board with the tag
        // 64. Together with the two widths this makes four skins.
        for (const int subtype : {1, 2}) {
            const int lines = subtype == 1 ? 10 : 8;
            const QString tag = subtype == 1 ? "100" : "64";
            CSkinManager skin;
            // Sizes and rectangles for the pictures below come from this skin, so without it the
            // combination is skipped. The others are still drawn, and the run ends with exit code
            // 1.
            if (!skin.LoadSkin({subtype, source.toStdString(), width})) {
                Fail("cannot read the skin file " + folder + "config" + tag + ".ini");
                continue;
            }
            ConvertSkinFile(source + "skin/image/" + folder + "config" + tag + ".ini",
                            skinOut + folder + "config" + tag + ".ini");
            const QImage background = TableBackground(skin, lines);
            Save(background, skinOut + folder + "back" + tag + ".bmp");
            const QImage pieces = PieceStrip(skin.piecesize.cx);
            const QImage target = TargetMark(skin.pieceintervalsize.cx);
            const QImage frame = MoveFrame(skin.pieceintervalsize.cx);
            Save(pieces, skinOut + folder + "piece" + tag + ".png");
            Save(target, skinOut + folder + "target" + tag + ".png");
            Save(frame, skinOut + folder + "frame" + tag + ".png");
            // The window buttons lie outside the board, so either background serves.
            skin.m_bmpMin = WindowButton(background, skin.sysbtnmin, Glyph::Minimise);
            skin.m_bmpClose = WindowButton(background, skin.sysbtnexit, Glyph::Close);
            skin.m_bmpHall = WindowButton(background, skin.m_hallButtonRect, Glyph::Hall);
            skin.m_bmpSet = WindowButton(background, skin.m_setButtonRect, Glyph::Settings);
            skin.m_bmpHelp = WindowButton(background, skin.m_helpButtonRect, Glyph::Help);
            skin.m_bmpExit = WindowButton(background, skin.m_exitButtonRect, Glyph::Exit);
            skin.m_bmpAction = ActionButton(background, skin.actionbuttonrect);
            // These names carry no board tag, so both boards of a resolution share one set,
            // written once from the 10x10 pass. The 8x8 pass still makes its own in memory for its
            // preview.
            if (subtype == 1) {
                Save(skin.m_bmpMin, skinOut + folder + "min.bmp");
                Save(skin.m_bmpClose, skinOut + folder + "close.bmp");
                Save(skin.m_bmpHall, skinOut + folder + "hallbtn.bmp");
                Save(skin.m_bmpSet, skinOut + folder + "setbtn.bmp");
                Save(skin.m_bmpHelp, skinOut + folder + "helpbtn.bmp");
                Save(skin.m_bmpExit, skinOut + folder + "exitbtn.bmp");
                Save(skin.m_bmpAction, skinOut + folder + "actionbtn.bmp");
            }
            if (!previewDir.isEmpty()) {
                Preview(skin, lines, background, pieces, target, frame,
                        previewDir + "/table" + QString::number(width) + "_" + tag + ".png");
            }
        }
    }
    for (const int lines : {10, 8}) {
        const QString tag = lines == 10 ? "100" : "64";
        Save(StudyBoard(lines), skinOut + "study/board" + tag + ".bmp");
        Save(StudyPieces(lines), skinOut + "study/piece" + tag + ".png");
    }

    struct Numbered {
        int id;
        QImage image;
    };
    // The number becomes the file name, bitmap/<id>.bmp, and through the resource list also the
    // path under /tavlero, so changing an id here changes the path under which the bitmap is
    // found.
    const std::vector<Numbered> bitmaps = {
        {149, StudyPattern()},
        {207, ButtonFace(ButtonLook::Normal)},
        {208, ButtonFace(ButtonLook::Hover)},
        {209, ButtonFace(ButtonLook::Pressed)},
        {2023, DialogFrame()},
        {2024, CloseBox(false)},
        {2025, CloseBox(true)},
        {2030, ResultBand(0)},
        {2031, ResultBand(1)},
        {2032, ResultBand(2)},
    };
    // Names are listed relative to RESOURCE_OUT, where the list itself is saved further down. A
    // picture or wave that failed to save is listed all the same; the exit code tells of the
    // failure.
    QByteArray qrc = "<RCC>\n  <qresource prefix=\"/tavlero\">\n";
    for (const auto& b : bitmaps) {
        const QString name = "bitmap/" + QString::number(b.id) + ".bmp";
        Save(b.image, resourceOut + name);
        qrc += "    <file>" + name.toUtf8() + "</file>\n";
    }
    for (const int id : {501, 502, 503, 504}) {
        const QString name = "wave/" + QString::number(id) + ".wav";
        SaveBytes(SynthesiseWave(id), resourceOut + name);
        qrc += "    <file>" + name.toUtf8() + "</file>\n";
    }
    qrc += "  </qresource>\n</RCC>\n";
    SaveBytes(qrc, resourceOut + "tavlero_art.qrc");
    WriteHeadPictures(resourceOut + "headpica/", previewDir);
    if (!previewDir.isEmpty()) {
        // Last, because it loads the study boards and pieces that the loop over 10 and 8 lines has
        // saved.
        PreviewDialogs(skinOut, previewDir + "/dialogs.png");
    }
    return g_ok ? 0 : 1;
}
