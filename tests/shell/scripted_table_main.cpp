// The table program with a scripted user, for the tests that drive a whole table process: its dialogs
// are answered from TAVLERO_TEST_DIALOG_ANSWERS (command ids, comma-separated, in order), and at the end
// it writes what the table holds to TAVLERO_TEST_STATE_FILE as JSON.

#include "platform/gbk.h"
#include "platform/table_context.h"
#include "players/player_manager.h"
#include "shell/program/table_program.h"
#include "table/ports/table_objects.h"
#include "tests/support/scripted_prompter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// main queues the scripted answers, hands the prompter to RunTableProgram and adds an exit hook.
// The hook passes the table's context, its players and the same prompter to Describe, which turns
// them into one JSON object. The prompter thus serves both ways: it supplies the answers during
// the run and reports afterwards which dialogs came up.
QJsonObject Describe(tavlero::TableContext& table, const tavlero::CPlayerManager& players,
                     const tavlero::test::ScriptedPrompter& prompter) {
    const auto& lobby = table.Lobby;
    QJsonObject out;
    out["serverAddress"] = tavlero::FromGbk(lobby.serverAddress);
    out["serverPort"] = lobby.serverPort;
    out["useProxy"] = lobby.useProxy;
    out["proxyStyle"] = lobby.proxyStyle;
    // Only whether a password is set goes into the file, not the password.
    out["proxyHasPassword"] = lobby.proxyHasPassword;
    out["proxyAddress"] = tavlero::FromGbk(lobby.proxyAddress);
    out["proxyPort"] = lobby.proxyPort;
    out["proxyUser"] = tavlero::FromGbk(lobby.proxyUser);
    out["seatCount"] = lobby.seatCount;
    out["tableNumber"] = lobby.tableNumber;
    out["roomNumber"] = lobby.roomNumber;
    out["servicetype"] = lobby.servicetype;
    out["gametype"] = lobby.gametype;
    out["subtype"] = lobby.subtype;
    out["advertUrl"] = tavlero::FromGbk(lobby.advertUrl);
    out["helpUrl"] = tavlero::FromGbk(lobby.helpUrl);
    out["watchMode"] = static_cast<int>(table.WatchMode);
    out["offlineReview"] = table.OfflineReview;
    // The cast selects QJsonValue's 64-bit integer form for the player id.
    out["myId"] = static_cast<qint64>(players.GetMyId());
    out["mySeat"] = players.GetMySeat();
    QJsonArray seated;
    for (const auto& [seat, person] : players.Seated()) {
        // The seat is written out because the array index does not give it: with only seat 1
        // taken, that player is entry 0.
        seated.append(QJsonObject{{"seat", seat},
                                  {"id", static_cast<qint64>(person.id)},
                                  {"username", tavlero::FromGbk(person.username)},
                                  {"nickname", tavlero::FromGbk(person.nickname)}});
    }
    out["seated"] = seated;
    QJsonArray prompts;
    for (const auto& prompt : prompter.prompts()) {
        prompts.append(
            QJsonObject{{"name", prompt.dialogName}, {"text", prompt.text}, {"result", prompt.result}});
    }
    out["prompts"] = prompts;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    tavlero::test::ScriptedPrompter prompter;
    // An unset variable gives no answers, and empty parts are skipped: "1,,2" queues 1 and then 2.
    // A part that is not a number becomes 0.
    for (const QString& answer :
         qEnvironmentVariable("TAVLERO_TEST_DIALOG_ANSWERS").split(',', Qt::SkipEmptyParts)) {
        prompter.answerDialog(answer.toInt());
    }
    tavlero::TableProgramOptions options;
    // Passed by address, and captured by reference below, so the prompter has to outlive the run;
    // as a local of main it does.
    options.prompter = &prompter;
    options.atExit = [&prompter](tavlero::TableContext& table, const tavlero::TableObjects& objects) {
        const QString path = qEnvironmentVariable("TAVLERO_TEST_STATE_FILE");
        // Without the variable the program runs as usual and leaves no state file.
        if (path.isEmpty()) {
            return;
        }
        QFile file(path);
        // Opening for writing empties an earlier file, so the state is that of this run alone. If
        // it cannot be opened, nothing is written and the exit code stays the same.
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(Describe(table, objects.players, prompter)).toJson());
        }
    };
    return tavlero::RunTableProgram(argc, argv, options);
}
