#include "platform/table_context.h"

#include <string>

namespace tavlero {

namespace {
TableContext* g_current = nullptr;
} // namespace

void TableContext::NoService(const char* name) {
    throw TableContextError(std::string("no ") + name + " is installed in the table context");
}

TableContext& CurrentTable() {
    if (g_current == nullptr) {
        // Lives as long as the process; a program that never opens a scope uses this one.
        static TableContext processContext;
        g_current = &processContext;
    }
    return *g_current;
}

ScopedTableContext::ScopedTableContext() : ScopedTableContext(CurrentTable().Services()) {}

ScopedTableContext::ScopedTableContext(const PlatformServices& services)
    : m_previous(&CurrentTable()), m_context(std::make_unique<TableContext>(services)) {
    g_current = m_context.get();
}

ScopedTableContext::~ScopedTableContext() {
    g_current = m_previous;
}

} // namespace tavlero
