#pragma once
// The table's long-lived objects that the ports and the windows work with: the player registry, the one
// outgoing path, the clock settings and the settings file's values. They are taken from the table
// context once, here, and handed on through constructors.

namespace tavlero {

class CCommunicationLayer;
class CPlayerManager;
class CPlayerTimeControl;
class TableContext;
struct TableSettings;

struct TableObjects {
    CPlayerManager& players;
    CCommunicationLayer& outgoing;
    CPlayerTimeControl& clockSettings;
    TableSettings& settings;
};

// The objects of this table (made on first use).
TableObjects TableObjectsOf(TableContext& table);

} // namespace tavlero
