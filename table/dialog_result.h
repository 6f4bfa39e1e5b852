#pragma once
// The end of a game: a headline and one row per seat with the points of this game, the total score and
// the won, lost and drawn games. It closes itself after 30 seconds.

#include "platform/messages.h"
#include "platform/timers.h"
#include "protocol/game_records.h"
#include "model/flow_ports.h"

#include <QFont>
#include <QLabel>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

namespace tavlero {

class CBitmapButtonShared;
class CBitmapViewer;
class TableContext;

class CDialogResult final : public QWidget, public platform::TimerReceiver, public platform::MessageReceiver {
public:
    static constexpr int kTimerId = 9001;
    static constexpr int kCountdown = 30;
    static constexpr int kRowHeight = 22;
    static constexpr int kHeaderTop = 38;
    static constexpr int kCloseCommand = 8003;

    struct Column {
        QString title;
        int width;
    };
    struct Row {
        QString name;
        std::array<std::int32_t, 5> values{};
    };

    CDialogResult(TableContext& context, CBitmapButtonShared& buttons, const SeatsPort& seats,
                  const ScoreBlock& scores);

    void SetHeadline(const QString& text) { m_headline = text; }
    // Lays the window out, starts the countdown and shows it; the dialog destroys itself when closed.
    void ShowModeless();
    void Close();

    const std::vector<Row>& Rows() const { return m_rows; }
    QString Headline() const { return m_headline; }
    QString CountText() const { return m_count ? m_count->text() : QString(); }
    CBitmapViewer* CloseButton() const { return m_button; }
    bool Closed() const { return m_closed; }

    void onTimer(int id) override;
    // The closing button's press arrives as a posted button-down message.
    void onMessage(const platform::Message& message) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    TableContext& m_context;
    CBitmapButtonShared& m_buttonShared;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    QString m_headline;
    std::array<QImage, 3> m_band;
    QFont m_tableFont;
    int m_elapsed = 0;
    bool m_closed = false;
    QLabel* m_count = nullptr;
    CBitmapViewer* m_button = nullptr;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

// A name cell holds at most 31 bytes of the record's text: a longer nickname is cut at a whole character.
QString FitNameCell(const QString& name);

} // namespace tavlero
