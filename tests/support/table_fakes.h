#pragma once
// The tests' table graph with fakes: fakes of the seats and of the ports the table model and the button
// panel act through, and FlowTable, which builds the real table model over them as the program's graph
// does (CTableGraph) over the real ones: messages go in as the frame hands them to the model, the fake
// board and the button panel observe the model, and everything the flow sends or posts can be looped back
// the way the outgoing path and the main frame do. The board's tests put the board window over the same
// fakes; tests of the real ports and windows build CTableGraph itself, over the table's objects of an
// ObjectsTable, which owns them as the program's start-up does.

#include "model/game_flow.h"
#include "model/table_model.h"
#include "protocol/connection/message_rev.h"
#include "protocol/game_messages.h"
#include "protocol/move_wire_record.h"
#include "rules/geometry.h"
#include "table/button_panel_logic.h"
#include "table/ports/table_object_set.h"
#include "table/ports/table_object_set.h"
#include "tests/support/received_envelope.h"
#include "tests/support/test_table.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <set>
#include <vector>

namespace tavlero::test {

struct Sent {
    MessageType type;
    std::vector<std::uint8_t> body;
};

class FakeBoard final : public BoardPort, public BoardCommands {
public:
    void ResetMarks() override { ++resets; }
    void ClearSelection() override { ++selectionClears; }
    void SetLastMove(std::optional<std::pair<int, int>> fromTo) override { lastMove = fromTo; }
    void AnimateMove(const AppliedMove& move) override { animated.push_back(move.notation); }
    void Repaint() override { ++repaints; }
    void StartPosition() override {
        if (flow) {
            flow->StartPosition();
        }
    }
    void OpenRecordStudy() override {}

    CGameFlow* flow = nullptr;
    int resets = 0, selectionClears = 0, repaints = 0;
    std::optional<std::pair<int, int>> lastMove;
    std::vector<std::string> animated;
};

struct FakePlayer {
    std::uint32_t userId = 0;
    QString nickname, username;
    std::int16_t side = 0;
};

class FakeSeats final : public SeatsPort {
public:
    std::int16_t LocalSeat() const override { return localSeat; }
    std::int16_t LocalSide() const override {
        const auto it = players.find(localSeat);
        return it == players.end() ? -1 : it->second.side;
    }
    std::int16_t NextSeat(std::int16_t seat) const override {
        return static_cast<std::int16_t>((seat + 1) % 2);
    }
    std::int16_t FirstMoveSeat() const override { return firstMoveSeat; }
    void SetFirstMoveSeat(std::int16_t seat) override { firstMoveSeat = seat; }
    std::int16_t SeatToMove() const override { return seatToMove; }
    void SetSeatToMove(std::int16_t seat) override { seatToMove = seat; }
    void AssignSides(std::int16_t s) override {
        if (auto it = players.find(firstMoveSeat); it != players.end()) {
            it->second.side = static_cast<std::int16_t>(s % 2);
        }
        if (auto it = players.find(NextSeat(firstMoveSeat)); it != players.end()) {
            it->second.side = static_cast<std::int16_t>((s + 1) % 2);
        }
    }
    std::optional<std::int16_t> SeatOfSide(std::int16_t side) const override {
        for (const auto& [seat, p] : players) {
            if (p.side == side) {
                return seat;
            }
        }
        return std::nullopt;
    }
    std::optional<std::int16_t> SeatOfUser(std::uint32_t userId) const override {
        for (const auto& [seat, p] : players) {
            if (p.userId == userId) {
                return seat;
            }
        }
        return std::nullopt;
    }
    std::optional<std::uint32_t> UserInSeat(std::int16_t seat) const override {
        const auto it = players.find(seat);
        return it == players.end() ? std::nullopt : std::optional<std::uint32_t>(it->second.userId);
    }
    void SetSideOfUser(std::uint32_t userId, std::int16_t side) override {
        for (auto& [seat, p] : players) {
            if (p.userId == userId) {
                p.side = side;
            }
        }
    }
    std::optional<QString> Nickname(std::int16_t seat) const override {
        const auto it = players.find(seat);
        return it == players.end() ? std::nullopt : std::optional<QString>(it->second.nickname);
    }
    std::optional<QString> Username(std::int16_t seat) const override {
        const auto it = players.find(seat);
        return it == players.end() ? std::nullopt : std::optional<QString>(it->second.username);
    }

    std::int16_t localSeat = 0;
    std::int16_t firstMoveSeat = 0;
    std::int16_t seatToMove = 0;
    std::map<std::int16_t, FakePlayer> players{{0, {1001, "小明", "ming", 0}},
                                               {1, {1002, "小红", "hong", 1}}};
};

class FakeOutgoing final : public OutgoingPort {
public:
    void Send(MessageType type, std::span<const std::uint8_t> body) override {
        sent.push_back({type, {body.begin(), body.end()}});
    }
    void PostToFrame(MessageType type, std::vector<std::uint8_t> body) override {
        posted.push_back({type, std::move(body)});
    }
    std::vector<MessageType> SentTypes() const {
        std::vector<MessageType> out;
        for (const auto& s : sent) {
            out.push_back(s.type);
        }
        return out;
    }
    std::vector<Sent> sent;
    std::vector<Sent> posted;
};

class FakeTablePort final : public TablePort {
public:
    void SetClockSettings(std::int16_t total, std::int16_t move, std::int16_t allowance) override {
        clock = {total, move, allowance};
    }
    void SaveGame(SaveMode mode) override { saves.push_back(mode); }
    bool SoundOn() const override { return sound; }
    QString SkinTitle() const override { return QStringLiteral("皮肤标题"); }

    std::array<std::int16_t, 3> clock{};
    std::vector<SaveMode> saves;
    bool sound = true;
};

class FakeDialogs final : public DialogsPort {
public:
    void ShowSwapAnswer(const QString& text) override { shown.push_back("swap:" + text); }
    void ShowTakeBackAnswer(const TakeBackRequest& r) override {
        shown.push_back(QStringLiteral("takeback:%1,%2,%3").arg(r.requester).arg(r.count).arg(r.third));
    }
    void ShowDrawAnswer(const QString& text, const DrawOffer&) override { shown.push_back("draw:" + text); }
    void ShowResumeAnswer(const QString& text) override { shown.push_back("resume:" + text); }
    void ShowAdjournAnswer(const QString& text) override { shown.push_back("adjourn:" + text); }
    void ShowInformation(const QString& text) override { shown.push_back("info:" + text); }
    void ShowResult(const ScoreBlock& s, const QString& headline) override {
        scores = s;
        shown.push_back("result:" + headline);
    }
    void OpenSwapRequest() override { shown.push_back("request:swap"); }
    void OpenTakeBackRequest() override { shown.push_back("request:takeback"); }
    void OpenDrawRequest() override { shown.push_back("request:draw"); }
    int Verify(const QString& text) override {
        shown.push_back("verify:" + text);
        return 0;
    }
    QStringList shown;
    ScoreBlock scores;
};

class FakeButtons final : public ButtonSwitches {
public:
    void EnableButton(int id, bool on) override {
        if (on) {
            enabled.insert(id);
        } else {
            enabled.erase(id);
        }
    }
    void DisableAll() override { enabled.clear(); }
    void RepaintPanel() override { ++repaints; }
    std::set<int> enabled;
    int repaints = 0;
};

// A test table (fresh folders, fakes, a fresh context) with the table's long-lived objects over it: the
// player registry, the clock settings, the outgoing path with its protocol state, the settings, an
// unread skin record and the bitmap buttons' shared part. They go before the context.
class ObjectsTable : public TestTable {
public:
    explicit ObjectsTable(const ProtocolSettings& protocol = ProtocolSettings::Defaults())
        : m_set(context(), protocol) {}

    TableObjects objects() { return m_set.Objects(); }
    CTableObjectSet& set() { return m_set; }
    ProtocolState& protocol() { return objects().protocol; }
    CPlayerManager& players() { return objects().players; }
    CPlayerTimeControl& clockSettings() { return objects().clockSettings; }
    CCommunicationLayer& outgoingPath() { return objects().outgoing; }
    TableSettings& settings() { return objects().settings; }
    CSkinManager& skin() { return objects().skin; }
    CBitmapButtonShared& buttons() { return objects().buttons; }

private:
    CTableObjectSet m_set;
};

template <class Record> std::vector<std::uint8_t> Bytes(const Record& record) {
    const auto b = record.Encode();
    return {b.begin(), b.end()};
}

// A table with the table model and the button panel wired to the fakes, on a fresh table context: the
// model over the fake seats and connected to the fake ports, the fake board observing the model, the
// panel's logic taking the model's server messages after it, as the program's windows do.
class FlowTable {
public:
    FlowTable()
        : model(env.context(), seats, env.players(), env.clockSettings()), diagram(model.Diagram()),
          rules(model.Rules()),
          flow((model.Connect(TableModelPorts{outgoing, tablePort, dialogs}), model.Flow())),
          panel(env.context(), diagram, model.PendingResume(),
                ButtonPanelPorts{buttons, board, seats, outgoing, tablePort, dialogs,
                                 [this](const QString& path) -> std::optional<GameRecord> {
                                     loadedPaths.push_back(path);
                                     return recordToLoad;
                                 }}) {
        board.flow = &flow;
        QObject::connect(&model, &CTableModel::marksReset, [this] { board.ResetMarks(); });
        QObject::connect(&model, &CTableModel::selectionCleared, [this] { board.ClearSelection(); });
        QObject::connect(&model, &CTableModel::lastMoveChanged,
                         [this](std::optional<std::pair<int, int>> fromTo) { board.SetLastMove(fromTo); });
        QObject::connect(&model, &CTableModel::moveApplied,
                         [this](const AppliedMove& m) { board.AnimateMove(m); });
        QObject::connect(&model, &CTableModel::positionChanged, [this] { board.Repaint(); });
        QObject::connect(&model, &CTableModel::serverMessage,
                         [this](const CMessageRev& m) { panel.OnServerMessage(m.Record()); });
        panel.InitialState();
    }

    TableContext& context() { return env.context(); }

    // A broadcast reaches the model, which acts on it and then hands it to the button panel.
    void Deliver(MessageType type, std::span<const std::uint8_t> body) {
        if (const auto message = test::EnvelopeOf(type, body)) {
            model.OnGameMessage(*message);
        }
    }
    template <class Record> void Deliver(MessageType type, const Record& record) {
        Deliver(type, Bytes(record));
    }
    void Deliver(MessageType type, const std::vector<std::uint8_t>& body) { Deliver(type, std::span(body)); }

    // Delivers what the flow posted to the frame and, in offline review, what it sent (the outgoing path
    // loops it back), oldest first, until nothing is left.
    void Pump() {
        for (int round = 0; round < 1000; ++round) {
            if (pumpedPosted < outgoing.posted.size()) {
                const Sent s = outgoing.posted[pumpedPosted++];
                Deliver(s.type, s.body);
            } else if (context().OfflineReview && pumpedSent < outgoing.sent.size()) {
                const Sent s = outgoing.sent[pumpedSent++];
                Deliver(s.type, s.body);
            } else {
                return;
            }
        }
    }

    // The first legal move of the side to move, as the board would send it.
    MoveRecord LegalMove(std::size_t pick = 0) {
        std::vector<int> pieces, targets;
        rules.GetMovablePieces(pieces);
        const int from = pieces.at(pick % pieces.size());
        rules.GetTargets(from, targets);
        MoveRecord m;
        m.from = from;
        m.to = targets.at(0);
        m.side = SideNibble(diagram.Current()[from]) == 0 ? 0 : 1;
        m.pieceKind = kPieceKindMan;
        return m;
    }
    // Plays a legal move as the server relays it.
    MoveRecord Relay(std::size_t pick = 0) {
        const MoveRecord m = LegalMove(pick);
        Deliver(MSG_MOVE, MoveWireRecord{m});
        return m;
    }
    // Both seats present and started, 627 with seat 0 to move.
    void BeginGame() {
        Deliver(MSG_TABLE_RESET, TableReset{});
        Deliver(MSG_RESET_ACK, ResetAck{0, 1});
        Deliver(MSG_RESET_ACK, ResetAck{1, 1});
        Deliver(MSG_START, StartRequest{0, 1});
        Deliver(MSG_START, StartRequest{1, 1});
        Deliver(MSG_GAME_BEGIN, GameBegin{0, 0});
    }

    ObjectsTable env;
    FakeBoard board;
    FakeSeats seats;
    FakeOutgoing outgoing;
    FakeTablePort tablePort;
    FakeDialogs dialogs;
    FakeButtons buttons;
    CTableModel model;
    CDraughtsDiagram& diagram;
    CDraughtsRules& rules;
    CGameFlow& flow;
    ButtonPanelLogic panel;
    std::optional<GameRecord> recordToLoad;
    std::vector<QString> loadedPaths;
    std::size_t pumpedPosted = 0;
    std::size_t pumpedSent = 0;
};

} // namespace tavlero::test
