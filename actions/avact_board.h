#pragma once
// One avatar window beside a player's panel: the player's picture (animated), a strip of five buttons
// along its bottom, a small and a large placement, and the advertisement view over it.

#include "platform/messages.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QMovie;

namespace tavlero {

class CAvactSkin;
class CAdvertView;

class CAvactBoard final : public QWidget, public platform::MessageReceiver {
public:
    enum Button { kSize, kBuy, kRefresh, kAction, kAccount, kButtonCount };
    // Whatever it carries, a copy-data message sends the window back to its small placement.
    static constexpr int WM_COPYDATA = 0x004A;

    struct Commands {
        std::function<void()> toggled;                     // after the placement changed
        std::function<void()> avatarPage;                  // the second button, or outside the buttons
        std::function<void(QPoint screenPoint)> actions;   // the fourth
        std::function<void()> accountPage;                 // the fifth
    };

    CAvactBoard(QWidget* view, std::uint32_t personId, const CAvactSkin& skin, Commands commands);
    ~CAvactBoard() override;

    std::uint32_t PersonId() const { return m_personId; }
    // An animated picture, or nothing; false when the file is no picture this window can show.
    bool ShowPicture(const QString& path);
    QString PicturePath() const { return m_path; }
    // Rounds of an animated picture played each time it starts.
    static constexpr int kRounds = 2;
    bool PictureRunning() const;
    void SetSizes(QSize origionSize, QRect coreRect) {
        m_origionSize = origionSize;
        m_coreRect = coreRect;
    }
    void SetPlacements(const QRect& small, const QRect& large);
    bool Large() const { return m_large; }
    void SetLarge(bool large);
    QRect ButtonRect(int button) const;
    QString ToolTipText(int button) const;
    void SetAdvertView(CAdvertView* view) { m_advert = view; }
    CAdvertView* AdvertView() const { return m_advert; }

    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int ButtonAt(QPoint p) const;
    void PlayPicture();

    std::uint32_t m_personId;
    const CAvactSkin& m_skin;
    Commands m_commands;
    QMovie* m_movie = nullptr;
    QString m_path;
    int m_roundsPlayed = 0;
    QSize m_origionSize;
    QRect m_coreRect;
    QRect m_small;
    QRect m_largeRect;
    bool m_large = false;
    int m_hot = -1;
    CAdvertView* m_advert = nullptr;
};

} // namespace tavlero
