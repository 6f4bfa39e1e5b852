#include "platform/table_context.h"

#include <algorithm>
#include <string>

namespace tavlero {

namespace {
TableContext* g_current = nullptr;
} // namespace

void TableContext::Release() {
    // Pop before destroying, so an object's destructor still finds the ones created before it, and a
    // fresh object made from a destructor is released by a later round of the loop.
    while (!m_singles.empty()) {
        Slot slot = std::move(m_singles.back());
        m_singles.pop_back();
        slot.object.reset();
    }
}

void* TableContext::Find(Key key) const {
    for (const Slot& slot : m_singles) {
        if (slot.key == key) {
            return slot.object.get();
        }
    }
    return nullptr;
}

void TableContext::BeginCreate(Key key) {
    if (std::find(m_creating.begin(), m_creating.end(), key) != m_creating.end()) {
        throw TableContextError("a single object asked for itself while it was being created");
    }
    m_creating.push_back(key);
}

void TableContext::EndCreate(Key key) {
    auto it = std::find(m_creating.begin(), m_creating.end(), key);
    if (it != m_creating.end()) {
        m_creating.erase(it);
    }
}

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
    // Release while still in force: destructors of single objects that read CurrentTable() see this one.
    m_context->Release();
    g_current = m_previous;
}

} // namespace tavlero
