#pragma once
// The lobby's catalogue of magic actions (config/actionconfig.ini of its folder), read the way the
// classic private-profile functions read it: every value cut to its buffer, numbers as far as they are
// digits, a missing file or key leaving the default. Texts stay GBK bytes.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlero {

struct ActionItem {
    std::int32_t id = 0;
    std::int16_t typeIndex = 0;
    std::string name;
    std::string defaultTip; // "%s" stands for the sender's nick name
    QString previewPath;
    QString animationPath;
    std::string priceTip;
    QByteArray preview; // the preview file's bytes; empty when it could not be read
    std::int32_t tipMaxLen = 0;
    std::int32_t windowless = 1;
    std::int32_t showType = 0;
    QSize showSize;
    std::int32_t showPos = 0;
};

struct ActionType {
    std::string name;
    std::int32_t itemCount = 0;
};

struct ActionCatalogue {
    QSize previewPicSize;          // empty when the catalogue names none
    QSize boardSize{400, 300};
    QSize showSize{250, 250};
    std::vector<ActionType> types;
    std::vector<ActionItem> items; // in type order, then item order

    const ActionItem* Find(std::int32_t typeIndex, std::int32_t id) const;
    std::vector<const ActionItem*> ItemsOfType(std::int32_t typeIndex) const;
};

// "a,b" gives (a, b); without a comma the first number is 0 and the whole value is the second.
QSize ReadNumberPair(const std::string& value);

// The catalogue under appPath (the lobby's folder): its config/actionconfig.ini, the animations and
// previews in QXMagicAction/. Never fails: what could be read is kept.
ActionCatalogue ReadActionCatalogue(const QString& appPath);

} // namespace tavlero
