#pragma once
// The table context: everything one table holds process-wide, in one place that owns it.
//
// - The table-wide values, as plain fields.
// - The table's single objects (position model, player registry, game clock, outgoing path, skin record,
//   ...). Their types belong to the layers above this one, so the context keeps them in typed slots it
//   knows nothing about: Single<T>() creates a T on first use and returns the same one afterwards, and
//   Release() destroys them all, the last created first. Each layer offers its own accessor
//   (GetPlayerManager() in players, and so on) that reads CurrentTable().Single<...>().
// - The platform services in force (prompter, timers, clock, registry, sound), not owned: the program
//   installs its Qt implementations once, a test installs its fakes.
//
// The program creates one context when the table starts; a test opens a ScopedTableContext so that no
// value or single object leaks from one test into the next.
//
// Values that are records of a higher layer (the pending resume request, the sequence numbers with
// HandshakeDone) are single objects of that layer, for example Single<std::optional<ResumeRequest>>().

#include "platform/lobby_settings.h"
#include "platform/table_state.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavlero {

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

// Asking for a service nobody installed, or a single object whose construction needs itself.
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
    ~TableContext() { Release(); }

    // --- Table-wide values ---------------------------------------------------------------------------
    // The game's phase; the table model is the one that changes it as the game goes.
    tavlero::TableState TableState = tavlero::TableState::kWaiting;
    tavlero::WatchMode WatchMode = tavlero::WatchMode::kPlayer;
    bool OfflineReview = false;
    std::int16_t BottomSide = 0;
    std::int16_t RestorePhase = 0; // 2 while a game is restored, 1 when the restore is complete
    std::int16_t TakeBackCount = 0;
    std::int16_t TakeBackLimit = 0;
    std::int16_t ConnectionDown = 0;
    bool OpponentDropped = false; // set and cleared by the chat view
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

    // --- Single objects ------------------------------------------------------------------------------
    // The table's T, created on first use: T(TableContext&) when T has that constructor, else T().
    template <class T> T& Single() {
        if (T* found = FindSingle<T>()) {
            return *found;
        }
        if constexpr (std::is_constructible_v<T, TableContext&>) {
            return Adopt<T>([this] { return std::make_unique<T>(*this); });
        } else {
            return Adopt<T>([] { return std::make_unique<T>(); });
        }
    }

    // Creates the table's T from these arguments; throws when a T exists already.
    template <class T, class... Args> T& EmplaceSingle(Args&&... args) {
        if (FindSingle<T>() != nullptr) {
            throw TableContextError("a single object of this type exists already");
        }
        return Adopt<T>([&] { return std::make_unique<T>(std::forward<Args>(args)...); });
    }

    // The table's T if it has been created, else nullptr; never creates.
    template <class T> T* FindSingle() const { return static_cast<T*>(Find(KeyOf<T>())); }

    // Destroys every single object, the last created first. An object whose destructor asks for another
    // one that no longer exists gets a fresh one, which is released in the same call.
    void Release();

    std::size_t SingleCount() const { return m_singles.size(); }

private:
    using Key = const void*;
    struct Slot {
        Key key;
        std::unique_ptr<void, void (*)(void*)> object;
    };

    template <class T> static Key KeyOf() {
        static const char tag = 0;
        return &tag;
    }

    template <class T, class Make> T& Adopt(Make make) {
        BeginCreate(KeyOf<T>());
        std::unique_ptr<T> made;
        try {
            made = make();
        } catch (...) {
            EndCreate(KeyOf<T>());
            throw;
        }
        EndCreate(KeyOf<T>());
        T& ref = *made;
        m_singles.push_back(Slot{KeyOf<T>(), {made.release(), [](void* p) { delete static_cast<T*>(p); }}});
        return ref;
    }

    void* Find(Key key) const;
    void BeginCreate(Key key);
    void EndCreate(Key key);

    template <class S> static S& Need(S* service, const char* name) {
        if (service == nullptr) {
            NoService(name);
        }
        return *service;
    }
    [[noreturn]] static void NoService(const char* name);

    PlatformServices m_services;
    std::vector<Slot> m_singles;
    std::vector<Key> m_creating;
};

// The context in force. Before any context is opened this is a process-wide one made on first use.
TableContext& CurrentTable();

// Opens a fresh context and puts it in force; on destruction releases it and restores the one that was
// in force before. Scopes nest. The new context starts with the services of the one it replaces.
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
