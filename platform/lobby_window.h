#pragma once
// Bringing the lobby's main window to the front, for the table's hall button. The lobby is another
// program: the table asks it to come forward, and finds its window by one of the lobby's titles where
// the desktop lets one program raise another's window. Nothing happens when no lobby answers.

#include <QString>
#include <QStringList>

namespace tavlero::platform {

// The titles a lobby's main window goes by, one per partner platform; a setting of the registry store
// ("|" between the titles), these when it is not set.
inline constexpr const char* kLobbyTitlesKey = "SoftWare/Vessmark/LobbyTitles";
QStringList DefaultLobbyTitles();

class LobbyWindow {
public:
    virtual ~LobbyWindow() = default;
    virtual void Raise() = 0;
};

class RecordingLobbyWindow final : public LobbyWindow {
public:
    int raised() const { return m_raised; }
    void Raise() override { ++m_raised; }

private:
    int m_raised = 0;
};

} // namespace tavlero::platform
