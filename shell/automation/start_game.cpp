/*
 * Turns the lobby's calls into table settings and registry entries, and acts at once in
 * ShowWindow, Join_Team and the two chat calls. ShowWindow opens the window if there is none and
 * connects through it; the chat calls need that window to exist already. Record text is handed on
 * as bytes, and only Join_Team converts it, from GBK, for the question it shows.
 */
#include "shell/automation/start_game.h"

#include "platform/gbk.h"
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "protocol/connection/frame_connection.h"
#include "protocol/connection/frame_host.h"

#include <algorithm>
#include <cstring>

namespace tavlero {

namespace {

constexpr const char* kInvitation = "%1 邀请你加入他的团队，你同意吗？";

// A record left out becomes empty text, so setters using this overwrite an older value instead of
// keeping it.
template <class Record> std::string TextOf(const Record* record) {
    return record != nullptr ? record->Text() : std::string();
}

} // namespace

// With no zero byte in the record, find returns the end and the whole array is the text: 100
// characters for a GAMESTR.
template <std::size_t N> std::string FixedText<N>::Text() const {
    const auto end = std::find(str.begin(), str.end(), '\0');
    return std::string(str.begin(), end);
}

// The limit of N - 1 leaves at least one zero byte at the end, because the array starts zeroed: a
// GAMESTR takes at most 99 bytes of text.
template <std::size_t N> FixedText<N> FixedText<N>::From(const std::string& text) {
    FixedText record;
    const std::string_view fit = CutGbk(text, N - 1);
    std::copy(fit.begin(), fit.end(), record.str.begin());
    return record;
}

// The member bodies are visible only in this file, so other sources link against these two
// instantiations; a further size needs its own line here.
template struct FixedText<100>;
template struct FixedText<500>;

StartGame::StartGame(TableContext& table, CPlayerManager& players, TableWindowPort& window, FrameHost& host)
    : m_table(table), m_players(players), m_window(window), m_host(host) {}

void StartGame::ShowWindow() {
    // A repeated call keeps the open table and only shows and connects it again.
    if (!m_window.TableExists()) {
        m_window.OpenTable();
    }
    m_window.ShowAndUpdate();
    // Every call connects anew (nothing happens in offline review).
    if (CFrameConnection* connection = m_window.Connection()) {
        connection->ConnectToServer();
    }
    m_window.ShowAndUpdate();
}

void StartGame::AddPerson(const PERSON* per) {
    if (per != nullptr) {
        m_players.AddFromLobby(*per);
    }
}

void StartGame::SetMe(const GAMESTR* str) {
    if (str != nullptr) {
        m_players.SetMeByName(str->Text());
    }
}

void StartGame::SetSeatNum(std::int16_t num) {
    m_table.Lobby.seatCount = num;
}

void StartGame::SetGameSockIp(const GAMESTR* ipstr, std::int16_t port) {
    m_table.Lobby.serverAddress = TextOf(ipstr);
    m_table.Lobby.serverPort = port; // kept signed; the connection widens it with its sign
}

void StartGame::SetChatSockIp(const GAMESTR*, std::int16_t) {}

void StartGame::AddRoomInfo(std::int16_t deskno, std::int16_t, const std::int16_t* levels) {
    m_table.Lobby.tableNumber = deskno;
    // Only the first level is read, whatever the level count says; without levels the room number
    // keeps its earlier value.
    if (levels != nullptr) {
        m_table.Lobby.roomNumber = levels[0];
    }
}

// Both fields are written on each call, so the last call decides: 1 gives a watcher, 2 an offline
// review with kPlayer, and any other value, such as 0, an online player.
void StartGame::SetWatchStyle(std::int16_t iswatch) {
    m_table.OfflineReview = iswatch == 2;
    m_table.WatchMode = iswatch == 1 ? WatchMode::kWatcher : WatchMode::kPlayer;
}

void StartGame::SetFontFactor(const GAMESTR*, std::int32_t) {}

void StartGame::SetSubType(std::int16_t servicetype, std::int16_t gametype, std::int16_t subtype,
                           std::int16_t) {
    m_table.Lobby.servicetype = servicetype;
    m_table.Lobby.gametype = gametype;
    m_table.Lobby.subtype = subtype;
}

void StartGame::SetAdvUrl(const GAMESTR* gameadv, const GAMESTR*) {
    m_table.Lobby.advertUrl = TextOf(gameadv);
}

void StartGame::SetProxyStyle(std::int16_t isuseproxy, std::int16_t issock4, std::int16_t ispasswd) {
    m_table.Lobby.useProxy = isuseproxy != 0;
    m_table.Lobby.proxyStyle = issock4;
    m_table.Lobby.proxyHasPassword = ispasswd != 0;
}

void StartGame::SetProxy(const GAMESTR* ipstr, std::int16_t port, const GAMESTR* username,
                         const GAMESTR* passwd) {
    m_table.Lobby.proxyAddress = TextOf(ipstr);
    m_table.Lobby.proxyPort = port;
    // User and password are stored as a pair: if either is left out, both keep their earlier
    // values, while address and port above are replaced in any case.
    if (username != nullptr && passwd != nullptr) {
        m_table.Lobby.proxyUser = username->Text();
        m_table.Lobby.proxyPassword = passwd->Text();
    }
}

void StartGame::SetListHead(const BIG_GAMESTR*, std::int16_t) {}
void StartGame::SetComInfo(const GAMESTR*) {}
void StartGame::SetReviewFileName(const GAMESTR*) {}
void StartGame::SetDoubleStyle(std::int16_t) {}
void StartGame::SetDllFileName(const GAMESTR*) {}
void StartGame::SetCurrentDirectory(const GAMESTR*) {}

void StartGame::Join_Team(const GAMESTR* username, std::int32_t joined_id) {
    const QString text = QString::fromUtf8(kInvitation).arg(FromGbk(TextOf(username)));
    // A refusal ends here without an event, so the listener hears only of agreement.
    if (!m_host.Verify(text, QString(), QString())) {
        return;
    }
    if (m_events != nullptr) {
        // Before the lobby named the local user his id is 0, and so is the room number sent.
        const std::uint32_t me = m_players.GetMyId();
        // Only the low 16 bits of the id fit the parameter: 70000 is sent as 4464, and 40000 turns
        // negative, as -25536.
        m_events->AgreeOrNot(static_cast<std::int16_t>(me & 0xFFFFu), 1, joined_id);
    }
}

void StartGame::SetAdvMessage(const BIG_GAMESTR* chatinfo, std::int16_t, const GAMESTR* linkstr,
                              const BIG_GAMESTR* chatstr) {
    // A line that comes before the table is open is dropped, not kept for later.
    if (!m_window.TableExists()) {
        return;
    }
    LobbyChatLine line;
    line.kind = LobbyChatLine::Kind::kAdvert;
    if (chatinfo != nullptr) {
        // Copied as raw bytes because the format record may hold zeros, where Text() would stop.
        // Only the first 44 of the 500 bytes are used, and a record left out leaves the format all
        // zero.
        std::memcpy(line.format.data(), chatinfo->str.data(), LobbyChatLine::kFormatSize);
    }
    line.link = TextOf(linkstr);
    line.text = TextOf(chatstr);
    m_window.QueueChat(std::move(line));
}

void StartGame::SetLevel(std::int32_t) {}
void StartGame::AddLevelInfo(const GAMESTR*) {}

void StartGame::AddRoomInfo1(std::int16_t deskno, std::int16_t, std::int16_t roomid) {
    m_table.Lobby.tableNumber = deskno;
    m_table.Lobby.roomNumber = roomid;
}

void StartGame::SetMyID(std::int32_t id) {
    m_players.SetMyId(static_cast<std::uint32_t>(id));
}

void StartGame::ShowInstantMessage(std::int32_t, std::int32_t, const BIG_GAMESTR* message, std::int16_t) {
    if (!m_window.TableExists()) {
        return;
    }
    LobbyChatLine line;
    line.kind = LobbyChatLine::Kind::kNotice;
    // The std::string is built in the same expression as the cut, while the temporary text that
    // CutGbk works on still exists.
    line.text = std::string(CutGbk(TextOf(message), kInstantMessageBytes));
    m_window.QueueChat(std::move(line));
}

void StartGame::SetPageUrl(const GAMESTR*, const GAMESTR* helpurl) {
    m_table.Lobby.helpUrl = TextOf(helpurl);
}

} // namespace tavlero
