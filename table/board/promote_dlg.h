#pragma once
// The route choice: when more than one capture route leads from the selected piece to the clicked
// square, the player picks one from a list while the board previews it. The dialog always ends with
// the route selected at that moment, however it ends (the button, Enter, Escape, the countdown).

#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/timers.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QListWidget;

namespace tavlero {

class CBaseBoard;
class CBitmapButtonShared;
class CBitmapViewer;
class TableContext;

inline constexpr int kRouteCountdownSeconds = 25;
inline constexpr int kRouteTimerId = 0;
inline constexpr int kRouteConfirmCommand = 8003;
inline constexpr const char* kRouteChoiceText = "请选择行棋路线";

class CPromoteDlg final : public QDialog,
                          public platform::TimerReceiver,
                          public platform::MessageReceiver,
                          public platform::ModalDialog {
public:
    // Opens at once: the list filled and its first route selected and previewed, the countdown running.
    CPromoteDlg(TableContext& table, CBitmapButtonShared& buttons, std::vector<std::vector<int>> routes,
                CBaseBoard& board, QWidget* parent = nullptr);
    // The same for any board that can show a route: `preview` is given the route selected.
    CPromoteDlg(TableContext& table, CBitmapButtonShared& buttons, std::vector<std::vector<int>> routes,
                std::function<void(const std::vector<int>&)> preview, QWidget* parent = nullptr);
    ~CPromoteDlg() override;

    QString promptName() const override { return QStringLiteral("CPromoteDlg"); }
    QString promptText() const override;
    int execModal() override;
    // Every command ends the dialog with the selected route, unless it has ended already.
    int finishModal(int command) override;
    void onTimer(int id) override;
    // The confirm button's press arrives as a posted button-down message carrying 8003.
    void onMessage(const platform::Message& message) override;

    int SelectedIndex() const;
    void Select(int index);
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    int RouteCountdown() const { return m_countdown; }
    QString CountdownText() const { return QStringLiteral("[%1]").arg(m_countdown); }
    QStringList Notations() const;
    QListWidget* List() const { return m_list; }
    CBitmapViewer* ConfirmButton() const { return m_confirm; }

    void accept() override { End(); }
    void reject() override { End(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void End();
    void Preview();

    TableContext& m_table;
    std::vector<std::vector<int>> m_routes;
    std::function<void(const std::vector<int>&)> m_preview;
    int m_countdown = kRouteCountdownSeconds;
    bool m_dragging = false;
    QPoint m_lastMouse;
    bool m_ended = false;
    int m_result = 0;
    QListWidget* m_list = nullptr;
    CBitmapViewer* m_confirm = nullptr;
};

} // namespace tavlero
