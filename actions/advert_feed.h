#pragma once
// The advertisement feed (config/advrss.xml of the lobby's folder): "ITEMINFO" elements inside
// "AVATARADV", each naming a file of the QXADV folder. A broken document keeps the items read before
// the break; a document type declaration (and so any entity of one) refuses the whole feed, and only
// the first MiB of the file is read.

#include <QString>
#include <vector>

namespace tavlero {

struct AdvertItem {
    QString fileName;   // as the feed says; checked against the folder when it is shown
    int type = 1;       // 1 a movie, any other a picture
    int showlen = 5;    // seconds
    int intervel = 20;  // seconds
    QString url;

    bool operator==(const AdvertItem&) const = default;
};

inline constexpr qint64 kLargestFeed = 1024 * 1024;

std::vector<AdvertItem> ParseAdvertFeed(const QByteArray& xml);
std::vector<AdvertItem> ReadAdvertFeed(const QString& path);

} // namespace tavlero
