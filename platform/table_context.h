#pragma once
// The table context: what one table holds process-wide, in one place.
//
// - The table-wide values, as plain fields.
// - The platform services in force (prompter, timers, clock, registry, sound), not owned: the program
//   installs its Qt implementations once, a test installs its fakes.
//
// The table's long-lived objects (player registry, clock settings, outgoing path, settings, skin record)
// are not kept here: the program makes them at its start and hands them on through constructors.
//
// The program uses the process-wide context; a test opens a ScopedTableContext so that no value leaks
// from one test into the next.

#include "platform/lobby_settings.h"
#include "platform/table_state.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tavlero {

class CTableModel;
class CGameFlow;
namespace test {
class TableSetUp;
}

namespace platform {
class Clock;
class Prompter;
class Registry;
class Sound;
class Timers;
} // namespace platform

struct PlatformServices {
    platform::Prompter* prompter = nullptr;
    platform::Timers* timers = nullptr;
    platform::Clock* clock = nullptr;
    platform::Registry* registry = nullptr;
    platform::Sound* sound = nullptr;
};

// Asking for a service nobody installed.
class TableContextError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TableContext {
public:
    TableContext() = default;
    explicit TableContext(const PlatformServices& services) : m_services(services) {}
    TableContext(const TableContext&) = delete;
    TableContext& operator=(const TableContext&) = delete;

    // --- Table-wide values ---------------------------------------------------------------------------
    // The values a game changes as it goes, read-only here: the table model is their one writer
    // (model/table_model.h), and nothing else can change them.
    const tavlero::TableState& TableState = m_tableState;
    const std::int16_t& BottomSide = m_bottomSide;
    const std::int16_t& RestorePhase = m_restorePhase; // 2 while a game is restored, 1 when complete
    const std::int16_t& TakeBackCount = m_takeBackCount;
    const std::int16_t& TakeBackLimit = m_takeBackLimit;
    const bool& OpponentDropped = m_opponentDropped; // the opponent's line went while he sat
    // What the lobby and the connection set.
    tavlero::WatchMode WatchMode = tavlero::WatchMode::kPlayer;
    bool OfflineReview = false;
    QString ReviewFile; // the record or PDN file an offline review was started on
    std::int16_t ConnectionDown = 0;
    LobbySettings Lobby;

    // --- Platform services ---------------------------------------------------------------------------
    PlatformServices& Services() { return m_services; }
    const PlatformServices& Services() const { return m_services; }
    // Each throws TableContextError when the service was not installed.
    platform::Prompter& GetPrompter() const { return Need(m_services.prompter, "prompter"); }
    platform::Timers& GetTimers() const { return Need(m_services.timers, "timers"); }
    platform::Clock& GetClock() const { return Need(m_services.clock, "clock"); }
    platform::Registry& GetRegistry() const { return Need(m_services.registry, "registry"); }
    platform::Sound& GetSound() const { return Need(m_services.sound, "sound"); }

private:
    // The writers of the game's values: the table model and its game flow, and a test's set-up.
    friend class CTableModel;
    friend class CGameFlow;
    friend class test::TableSetUp;

    void SetTableState(tavlero::TableState state) { m_tableState = state; }
    void SetBottomSide(std::int16_t side) { m_bottomSide = side; }
    void SetRestorePhase(std::int16_t phase) { m_restorePhase = phase; }
    void SetTakeBackCount(std::int16_t count) { m_takeBackCount = count; }
    void SetTakeBackLimit(std::int16_t limit) { m_takeBackLimit = limit; }
    void SetOpponentDropped(bool dropped) { m_opponentDropped = dropped; }

    tavlero::TableState m_tableState = tavlero::TableState::kWaiting;
    std::int16_t m_bottomSide = 0;
    std::int16_t m_restorePhase = 0;
    std::int16_t m_takeBackCount = 0;
    std::int16_t m_takeBackLimit = 0;
    bool m_opponentDropped = false;

    template <class S> static S& Need(S* service, const char* name) {
        if (service == nullptr) {
            NoService(name);
        }
        return *service;
    }
    [[noreturn]] static void NoService(const char* name);

    PlatformServices m_services;
};

// The context in force. Before any context is opened this is a process-wide one made on first use.
TableContext& CurrentTable();

// Opens a fresh context and puts it in force; on destruction restores the one that was in force
// before. Scopes nest. The new context starts with the services of the one it replaces.
class ScopedTableContext {
public:
    ScopedTableContext();
    explicit ScopedTableContext(const PlatformServices& services);
    ScopedTableContext(const ScopedTableContext&) = delete;
    ScopedTableContext& operator=(const ScopedTableContext&) = delete;
    ~ScopedTableContext();

    TableContext& get() { return *m_context; }
    TableContext& operator*() { return *m_context; }
    TableContext* operator->() { return m_context.get(); }

private:
    TableContext* m_previous;
    std::unique_ptr<TableContext> m_context;
};

} // namespace tavlero
