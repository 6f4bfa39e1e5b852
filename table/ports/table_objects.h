#pragma once
// The table's long-lived objects that the ports and the windows work with: the sequence numbers, the
// player registry, the one outgoing path, the clock settings, the settings file's values, the skin record
// and what the bitmap buttons share. CTableObjectSet owns them; everybody else gets these references
// through its constructor.

namespace tavlero {

class CBitmapButtonShared;
class CCommunicationLayer;
class CPlayerManager;
class CPlayerTimeControl;
class CSkinManager;
class ProtocolState;
struct TableSettings;

struct TableObjects {
    ProtocolState& protocol;
    CPlayerManager& players;
    CCommunicationLayer& outgoing;
    CPlayerTimeControl& clockSettings;
    TableSettings& settings;
    // Read from the skin folder when the table window opens (CTableObjectSet::LoadedSkin); until then
    // an empty record, whose title is the table's plain caption.
    CSkinManager& skin;
    CBitmapButtonShared& buttons;
};

} // namespace tavlero
