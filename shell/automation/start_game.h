#pragma once
// The object through which the lobby sets the table up and opens it: the people, the local user, the
// server and proxy, the table's numbers and parameters, and at last ShowWindow, which opens the table
// and connects. Later calls bring instant messages, advertisement lines and team invitations. The
// methods keep the lobby's names and order; the automation service in front of this object passes its
// calls on unchanged.
//
// Every text parameter is a fixed-size record read up to its first zero byte and never beyond its size;
// a null record is the lobby leaving the parameter out.

#include "platform/lobby_settings.h"
#include "shell/automation/table_window_port.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlero {

class CPlayerManager;
class FrameHost;
class TableContext;
struct PERSON;

template <std::size_t N> struct FixedText {
    static constexpr std::size_t kSize = N;
    std::array<char, N> str{};

    // The text up to the first zero byte, at most N bytes.
    std::string Text() const;
    static FixedText From(const std::string& text);
};
using GAMESTR = FixedText<100>;
using BIG_GAMESTR = FixedText<500>;

// The object's one event.
class StartGameEvents {
public:
    virtual ~StartGameEvents() = default;
    virtual void AgreeOrNot(std::int16_t roomno, std::int16_t isagree, std::int32_t joined_id) = 0;
};

class StartGame {
public:
    // The window port opens the table; the host asks the user (the team invitation); the lobby's people
    // go into the table's player registry.
    StartGame(TableContext& table, CPlayerManager& players, TableWindowPort& window, FrameHost& host);

    void SetEvents(StartGameEvents* events) { m_events = events; }

    void ShowWindow();                                                                        // 1
    void AddPerson(const PERSON* per);                                                        // 2
    void SetMe(const GAMESTR* str);                                                           // 3
    void SetSeatNum(std::int16_t num);                                                        // 4
    void SetGameSockIp(const GAMESTR* ipstr, std::int16_t port);                              // 5
    void SetChatSockIp(const GAMESTR* ipstr, std::int16_t port);                              // 6
    void AddRoomInfo(std::int16_t deskno, std::int16_t levelnum, const std::int16_t* levels); // 7
    void SetWatchStyle(std::int16_t iswatch);                                                 // 8
    void SetFontFactor(const GAMESTR* fontstr, std::int32_t fontcharset);                     // 9
    void SetSubType(std::int16_t servicetype, std::int16_t gametype, std::int16_t subtype,
                    std::int16_t termtype);                                                   // 10
    void SetAdvUrl(const GAMESTR* gameadv, const GAMESTR* tableadv);                          // 11
    void SetProxyStyle(std::int16_t isuseproxy, std::int16_t issock4, std::int16_t ispasswd); // 12
    void SetProxy(const GAMESTR* ipstr, std::int16_t port, const GAMESTR* username,
                  const GAMESTR* passwd);                             // 13
    void SetListHead(const BIG_GAMESTR* listhead, std::int16_t size); // 14
    void SetComInfo(const GAMESTR* cominfo);                          // 15
    void SetReviewFileName(const GAMESTR* filename);                  // 16
    void SetDoubleStyle(std::int16_t isdouble);                       // 17
    void SetDllFileName(const GAMESTR* filename);                     // 18
    void SetCurrentDirectory(const GAMESTR* filename);                // 19
    void Join_Team(const GAMESTR* username, std::int32_t joined_id);  // 20
    void SetAdvMessage(const BIG_GAMESTR* chatinfo, std::int16_t size, const GAMESTR* linkstr,
                       const BIG_GAMESTR* chatstr);                                     // 21
    void SetLevel(std::int32_t score_per_level);                                        // 22
    void AddLevelInfo(const GAMESTR* info);                                             // 23
    void AddRoomInfo1(std::int16_t deskno, std::int16_t sendtime, std::int16_t roomid); // 24
    void SetMyID(std::int32_t id);                                                      // 25
    void ShowInstantMessage(std::int32_t fromid, std::int32_t toid, const BIG_GAMESTR* message,
                            std::int16_t size);                      // 26
    void SetPageUrl(const GAMESTR* pageurl, const GAMESTR* helpurl); // 27

    // The longest instant message the chat takes, in bytes.
    static constexpr std::size_t kInstantMessageBytes = 199;

private:
    TableContext& m_table;
    CPlayerManager& m_players;
    TableWindowPort& m_window;
    FrameHost& m_host;
    StartGameEvents* m_events = nullptr;
};

} // namespace tavlero
