#pragma once
// A board panel on a fresh table: the real skin and artwork of the build, the game flow's port fakes, a
// prompter that lets a test work the route choice dialog while it is open, and helpers that click and
// hover at the pixels where the board draws a square.
//
// Scenarios are written for a player of side 0, who sees the board unrotated. For a player of side 1
// the fixture mirrors them: every square n becomes S + 1 - n and the sides swap, so the same scenario
// must give the same result on the rotated board, at the same pixels.

#include "protocol/connection/message_rev.h"
#include "protocol/move_wire_record.h"
#include "rules/fen.h"
#include "skin/settings.h"
#include "skin/skin_manager.h"
#include "table/board/board_imp.h"
#include "table/board/promote_dlg.h"
#include "tests/support/test_table.h"
#include "tests/support/test_mouse.h"
#include "tests/support/received_envelope.h"
#include "tests/support/table_fakes.h"
#include "tests/support/test_table.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tavlero::test {

// Forwards to the scripted prompter; a modal dialog is first handed to the test's hook.
class HookedPrompter final : public platform::Prompter {
public:
    explicit HookedPrompter(ScriptedPrompter& scripted) : m_scripted(scripted) {}
    using Prompter::messageBox;

    std::function<void(platform::ModalDialog&)> onModal;

    platform::Answer messageBox(const platform::MessageBoxRequest& r) override {
        return m_scripted.messageBox(r);
    }
    std::optional<QString> openFile(const platform::FileRequest& r) override {
        return m_scripted.openFile(r);
    }
    std::optional<QString> saveFile(const platform::FileRequest& r) override {
        return m_scripted.saveFile(r);
    }
    std::optional<QString> browseFolder(const QString& t, const QString& f, QObject* o) override {
        return m_scripted.browseFolder(t, f, o);
    }
    int runModal(platform::ModalDialog& dialog) override {
        if (onModal) {
            onModal(dialog);
        }
        return m_scripted.runModal(dialog);
    }

private:
    ScriptedPrompter& m_scripted;
};

struct BoardCase {
    std::int16_t subtype;   // 1 the 10x10 board, 2 the 8x8 board
    std::int16_t localSeat; // seat 0 plays side 0 (unrotated), seat 1 side 1 (rotated)
};

inline std::string CaseName(const BoardCase& c) {
    return std::string(c.subtype == 2 ? "8x8" : "10x10") + (c.localSeat == 0 ? "_Unrotated" : "_Rotated");
}

class BoardTable {
public:
    explicit BoardTable(BoardCase c) : m_case(c), prompter(env.prompter()) {
        TableContext& t = env.context();
        t.Lobby.subtype = c.subtype;
        t.Services().prompter = &prompter;
        // The build's skin folder, as the program finds it beside its executable.
        CSkinManager& skin = env.skin();
        if (!skin.LoadSkin(SkinEnvironment{c.subtype, TAVLERO_TEST_PROGRAM_DIR, 1024})) {
            throw std::runtime_error("the build's skin is missing: build tavlero_artwork first");
        }
        env.settings().sound = 1;
        env.settings().shownumber = 0;
        seats.localSeat = c.localSeat;
        model = std::make_unique<CTableModel>(t, seats, env.players(), env.clockSettings());
        model->Connect(TableModelPorts{outgoing, tablePort, dialogs});
        panel = std::make_unique<CChnChessBoardImp>(
            t, *model, BoardPorts{seats, outgoing, tablePort, dialogs, env.settings(), skin, env.buttons()});
        const SkinRect r = skin.chessboardrect;
        owner->resize(r.Width(), r.Height());
        panel->Attach(owner.get(), owner.get());
        panel->Layout(0, 0, r.Width(), r.Height());
        board().KeepFrames();
        owner->show();
        QApplication::processEvents();
    }
    ~BoardTable() {
        prompter.onModal = nullptr;
        panel.reset();
    }

    CDraughtsBoard& board() { return *panel->Board(); }
    TableContext& context() { return env.context(); }
    const Dimension& dim() { return board().GetBoardDimension(); }
    int S() { return dim().GetSquareCount(); }
    int localSide() const { return m_case.localSeat; }
    bool rotated() const { return m_case.localSeat != 0; }

    // A square of the side-0 scenario as this player sees it.
    int Sq(int n) { return rotated() ? S() + 1 - n : n; }
    int Side(int side) const { return rotated() ? 1 - side : side; }
    Snapshot Scenario(const std::string& fen) {
        auto parsed = ParseFen(fen, dim());
        if (!parsed) {
            throw std::runtime_error("bad test position " + fen);
        }
        if (!rotated()) {
            return parsed->board;
        }
        Snapshot mirrored;
        for (int n = 1; n <= S(); ++n) {
            const std::uint8_t b = parsed->board[n];
            mirrored[S() + 1 - n] = b == kEmpty ? kEmpty : static_cast<std::uint8_t>(b ^ 0x10);
        }
        return mirrored;
    }

    // The pixel where the board draws square n, worked out the way the board does.
    QPoint Pixel(int square) {
        const int viewer = seats.LocalSide();
        return board().BoardToPixel(
            board().MapToView(context().BottomSide, viewer, dim().SquareToPoint(square)));
    }
    void Click(QPoint at) {
        QTest::mouseClick(&board(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void ClickSquare(int square) { Click(Pixel(square)); }
    void Hover(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(board().mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&board(), &move);
    }
    void HoverSquare(int square) { Hover(Pixel(square)); }

    // A server message as the frame broadcasts it: posted to the table model as 1223.
    void Deliver(MessageType type, const std::vector<std::uint8_t>& body) {
        if (auto message = EnvelopeOf(type, body)) {
            PostEnvelope(model.get(), std::make_shared<const CMessageRev>(std::move(*message)));
        }
        env.clock().advance(0);
    }
    template <class Record> void Deliver(MessageType type, const Record& record) {
        Deliver(type, Bytes(record));
    }

    // 627 with the given seat to move: the game is on, from the starting position.
    void BeginGame(std::int16_t seatToMove = 0) { Deliver(MSG_GAME_BEGIN, GameBegin{seatToMove, 0}); }
    // The position on the board and the moves of the side to move.
    void SetPosition(const Snapshot& position, int sideToMove) {
        board().GetPosition().Current() = position;
        board().Rules().GenerateMoves(position, sideToMove);
        seats.seatToMove = static_cast<std::int16_t>(sideToMove); // seat n plays side n here
        board().repaint();
    }
    // A move relayed by the server, in the current position.
    void Relay(int from, int to, int side, int routeIndex = 0) {
        MoveRecord m;
        m.from = from;
        m.to = to;
        m.side = static_cast<std::int16_t>(side);
        m.pieceKind = kPieceKindMan;
        m.routeIndex = static_cast<std::int16_t>(routeIndex);
        Deliver(MSG_MOVE, MoveWireRecord{m});
    }

    // One tick of the board's 50 ms timer, and the repaint the board asks for. The test paints it at
    // once, where the window system would a little later: a repaint leaves nothing for Qt's own pass,
    // so every frame is painted exactly once and the animation steps exactly once per tick.
    void Frame() {
        env.clock().advance(kBoardTimerMs);
        Flush();
    }
    void Flush() {
        if (board().RepaintPending()) {
            board().repaint();
        }
    }

    std::vector<MoveRecord> SentMoves() const {
        std::vector<MoveRecord> out;
        for (const auto& s : outgoing.sent) {
            if (s.type == MSG_MOVE) {
                auto decoded = MoveWireRecord::Decode(s.body);
                if (decoded) {
                    out.push_back(decoded->move);
                }
            }
        }
        return out;
    }
    const std::vector<int>& Sounds() { return env.sound().played(); }

    BoardCase m_case;
    ObjectsTable env;
    HookedPrompter prompter;
    TestMouse mouse;
    FakeSeats seats;
    FakeOutgoing outgoing;
    FakeTablePort tablePort;
    FakeDialogs dialogs;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    std::unique_ptr<CTableModel> model;
    std::unique_ptr<CChnChessBoardImp> panel;
};

// The colour a frame shows at a pixel, and colours that agree to within a few steps per channel.
inline QColor At(const QImage& image, QPoint p) {
    return image.pixelColor(p);
}
inline bool Near(QColor a, QColor b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace tavlero::test
