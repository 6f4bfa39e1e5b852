#pragma once
// The lobby's head-picture library in its form on this system: a resource bundle (see lobby_folder.h).

#include "skin/head_pictures.h"
#include "skin/resource_bundle.h"

#include <memory>
#include <string>

namespace tavlero {

class BundleHeadPictureLibrary final : public HeadPictureLibrary {
public:
    // A picture larger than this on either side is not a head picture and is not decoded.
    static constexpr int kMaxPictureSide = 256;

    explicit BundleHeadPictureLibrary(ResourceBundle bundle) : m_bundle(std::move(bundle)) {}

    // The text file /strings/<id> (UTF-8), cut to maxChars characters.
    std::optional<QString> String(int id, std::size_t maxChars) const override;
    // /icons/<name>.png; a null icon when it is missing or is not a picture this side can decode.
    QIcon Icon(const QString& name) const override;

private:
    ResourceBundle m_bundle;
};

// Opens the bundle at the path (GBK/file-system bytes); nothing when it is missing or damaged, which
// is logged with the reason.
std::unique_ptr<HeadPictureLibrary> OpenHeadPictureBundle(const std::string& path);

} // namespace tavlero
