#pragma once
// Everything a test of table behaviour needs, in one object: fresh XDG folders, a fresh table context in
// force, and the fakes installed in it (virtual clock for time and timers, scripted prompter, a registry
// store in the temporary config folder, recorded sounds). Make one per test, as a fixture member.
//
// The fake socket control lives in fake_socket_control.h beside this file, with the connection.

#include "platform/ini_registry.h"
#include "platform/table_context.h"
#include "tests/support/recording_sound.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_xdg.h"
#include "tests/support/virtual_clock.h"

#include <memory>

namespace tavlero::test {

class TestTable {
public:
    TestTable();
    TestTable(const TestTable&) = delete;
    TestTable& operator=(const TestTable&) = delete;
    ~TestTable();

    TableContext& context() { return m_scope.get(); }
    VirtualClock& clock() { return m_clock; }
    ScriptedPrompter& prompter() { return m_prompter; }
    platform::IniRegistry& registry() { return *m_registry; }
    RecordingSound& sound() { return m_sound; }
    const TempXdg& folders() const { return m_xdg; }

private:
    // Declared in the order they must exist: the folders before the store in them, the fakes before the
    // context that points at them; destroyed the other way round.
    TempXdg m_xdg;
    VirtualClock m_clock;
    ScriptedPrompter m_prompter;
    RecordingSound m_sound;
    std::unique_ptr<platform::IniRegistry> m_registry;
    ScopedTableContext m_scope;
};

} // namespace tavlero::test
