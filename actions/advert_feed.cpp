/*
 * Turns the advertisement XML into a list of items in document order. ReadAdvertFeed bounds the
 * bytes taken from disk and hands them to ParseAdvertFeed, which walks the tokens once and gathers
 * an item for an ITEMINFO met while AVATARADV is open. Trouble shows only as a shorter or empty
 * list and a log line, never as an error value.
 */
#include "actions/advert_feed.h"

#include "platform/read_at_most.h"

#include <QFile>
#include <QLoggingCategory>
#include <QXmlStreamReader>

namespace tavlero {
namespace {

Q_LOGGING_CATEGORY(feedLog, "tavlero.actions", QtWarningMsg)

int Attribute(const QXmlStreamAttributes& a, const char* name, int fallback) {
    // An absent attribute and an unreadable one differ: without showlen an item gets 5, with
    // showlen="abc" it gets 0, which CAdvertView::TimerMs later replaces by its own fallback.
    if (!a.hasAttribute(QLatin1String(name))) {
        return fallback;
    }
    bool ok = false;
    const int v = a.value(QLatin1String(name)).toInt(&ok);
    return ok ? v : 0; // as the classic number reading: no digits, nothing
}

} // namespace

std::vector<AdvertItem> ParseAdvertFeed(const QByteArray& xml) {
    std::vector<AdvertItem> items;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    bool inFeed = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            qCInfo(feedLog) << "the advertisement feed declares a document type; it is not read";
            return {};
        }
        if (token == QXmlStreamReader::EntityReference) {
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == QLatin1String("AVATARADV")) {
                inFeed = true;
            } else if (inFeed && reader.name() == QLatin1String("ITEMINFO")) {
                const QXmlStreamAttributes a = reader.attributes();
                AdvertItem item;
                item.type = Attribute(a, "type", 1);
                item.showlen = Attribute(a, "showlen", 5);
                item.intervel = Attribute(a, "intervel", 20);
                item.url = a.value(QLatin1String("url")).toString();
                // This moves the reader on to the closing ITEMINFO tag, so the attributes have to
                // be taken before it. An item cut off in its text is not added.
                item.fileName = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                if (reader.hasError()) {
                    break;
                }
                items.push_back(item);
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("AVATARADV")) {
            inFeed = false;
        }
    }
    if (reader.hasError()) {
        qCInfo(feedLog) << "the advertisement feed breaks off after" << items.size() << "items:" << reader.errorString();
    }
    return items;
}

std::vector<AdvertItem> ReadAdvertFeed(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A longer file is cut at 1048576 bytes, usually in the middle of an element; the parser then
    // returns the items completed before the cut.
    return ParseAdvertFeed(platform::ReadAtMost(file, kLargestFeed).left(qsizetype(kLargestFeed)));
}

} // namespace tavlero
