/*
 * Serves head pictures and texts out of a resource bundle, looking each up by a path made of a
 * folder constant and an id or a name. An icon is checked for its size at once, while its pixels
 * are left to the deferred icon. A missing or refused entry gives an empty result and leaves the
 * other entries usable.
 */
#include "skin/bundle_head_pictures.h"

#include "skin/deferred_picture_icon.h"
#include "skin/lobby_folder.h"
#include "skin/picture_file.h"

#include <QFile>
#include <QLoggingCategory>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(lcSkin, "tavlero.skin", QtWarningMsg)

} // namespace

std::optional<QString> BundleHeadPictureLibrary::String(int id, std::size_t maxChars) const {
    const auto bytes = m_bundle.File(QString::fromLatin1(lobby_folder::kStringsFolder) + QString::number(id));
    if (!bytes) {
        return std::nullopt;
    }
    // Cut after decoding, so the limit counts UTF-16 units and not the bytes of the file.
    return QString::fromUtf8(*bytes).left(qsizetype(maxChars));
}

QIcon BundleHeadPictureLibrary::Icon(const QString& name) const {
    const auto bytes = m_bundle.File(QString::fromLatin1(lobby_folder::kIconsFolder) + name +
                                     QString::fromLatin1(lobby_folder::kIconSuffix));
    if (!bytes) {
        return {};
    }
    // The size is checked before the deferred icon is made, so an oversized picture is never
    // decoded: 256 by 256 passes, 257 on either side does not.
    const QSize size = PictureSizeAs(*bytes, "png");
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        qCInfo(lcSkin) << "head picture" << name << "refused: not a picture of a usable size";
        return {};
    }
    // Decoded when it is first drawn: a table shows a few of the library's pictures.
    return DeferredPictureIcon(*bytes, size, "png");
}

std::unique_ptr<HeadPictureLibrary> OpenHeadPictureBundle(const std::string& path) {
    BundleResult bundle = ResourceBundle::FromFile(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!bundle) {
        qCWarning(lcSkin) << "head-picture library refused:" << DescribeBundleError(bundle.error());
        // CHeadPictureSet::Load takes the null pointer as "no library" and keeps its set empty.
        return nullptr;
    }
    return std::make_unique<BundleHeadPictureLibrary>(std::move(bundle).value());
}

} // namespace tavlero
