#pragma once
// Reads a picture file of the skin. Most of the skin's bitmaps are uncompressed 24-bit BMP files, the
// table background the largest of them; those are unpacked here straight from the mapped file, in one
// pass, as the image decoder would give them (RGB32). Every other file, and a BMP file whose header does
// not describe its own bytes exactly, goes to Qt's image decoders as before.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace tavlero {

// No skin picture is larger than a screen; a header that claims more is refused before anything is
// made for it.
inline constexpr int kMaxSkinPictureMegabytes = 64;

// A missing or unreadable file gives a null image.
QImage LoadSkinPicture(const QString& path);

// The same for the bytes of a file.
QImage DecodeSkinPicture(QByteArrayView bytes);

// Decoding in a format known beforehand ("png", "bmp", "gif") by Qt's decoder for that format alone.
// Left to guess, Qt's image reader loads every image format plugin to ask it about the bytes.
QImage DecodePictureAs(QByteArrayView bytes, const char* format);
// The format a file's name suggests ("gif" for "knight.gif"), for a reader or movie to try first: it then
// loads that format's decoder alone, and asks the others only when the bytes are of another format.
QByteArray PictureFormatHint(const QString& path);
// The picture's size from its header, invalid when the header is not one of that format.
QSize PictureSizeAs(QByteArrayView bytes, const char* format);

} // namespace tavlero
