/*
 * Makes the registry store and hands the fakes to the scoped context; the virtual clock serves as
 * both clock and timers.
 */
#include "tests/support/test_table.h"

#include "tests/support/qt_app.h"

namespace tavlero::test {

TestTable::TestTable()
    : m_registry(std::make_unique<platform::IniRegistry>()),
      m_scope(PlatformServices{&m_prompter, &m_clock, &m_clock, m_registry.get(), &m_sound}) {
    EnsureQtApp();
}

TestTable::~TestTable() = default;

} // namespace tavlero::test
