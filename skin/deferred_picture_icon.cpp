/*
 * Wraps the bytes of a picture file in an icon engine that decodes them on first use. Painting,
 * size queries and pixmap requests go through Decoded(), which replaces the bytes with an ordinary
 * icon and afterwards hands that out. The list of available sizes comes from the stored size and
 * causes no decoding.
 */
#include "skin/deferred_picture_icon.h"

#include "skin/picture_file.h"

#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <optional>

namespace tavlero {
namespace {

class DeferredPictureEngine final : public QIconEngine {
public:
    DeferredPictureEngine(QByteArray bytes, QSize size, const char* format)
        : m_bytes(std::move(bytes)), m_size(size), m_format(format) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Decoded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Decoded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Decoded().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_size}; }
    QString key() const override { return QStringLiteral("tavlero.deferred-picture"); }
    // A copy made before decoding holds the bytes and decodes for itself later; one made
    // afterwards takes the finished icon along.
    QIconEngine* clone() const override { return new DeferredPictureEngine(*this); }

private:
    const QIcon& Decoded() {
        if (!m_icon) {
            QImage image = DecodePictureAs(m_bytes, m_format);
            // A failed decode is stored as a null icon, so m_icon is set either way and the file
            // is not tried again.
            m_icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(std::move(image)));
            m_bytes.clear();
        }
        return *m_icon;
    }

    QByteArray m_bytes;
    QSize m_size;
    // Only the pointer is kept, so the text must outlive the engine and its clones, as a string
    // literal does.
    const char* m_format;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon DeferredPictureIcon(QByteArray bytes, QSize size, const char* format) {
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredPictureEngine(std::move(bytes), size, format));
}

} // namespace tavlero
