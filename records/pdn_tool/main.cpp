// tavlero-pdn: converts between the table's game records and PDN text.
//   tavlero-pdn export FILE.dra           the game as PDN on standard output (UTF-8)
//   tavlero-pdn import FILE.pdn OUT.dra   the one game of the PDN file as a record
//   tavlero-pdn import FILE.pdn OUTDIR/   every game of the file, one record each
//   tavlero-pdn list FILE.pdn             the games of the file, one line each
// A refused input ends with a non-zero status and the reason.

#include "cli/standard_options.h"
#include "records/pdn_file.h"
#include "records/pdn_reader.h"
#include "records/pdn_record_name.h"
#include "records/pdn_text.h"
#include "records/pdn_writer.h"
#include "records/record_file.h"
#include "records/record_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Returns 1 so that a caller can end with "return Refuse(...)". The text goes to stderr, which
// leaves standard output to the PDN of an export.
int Refuse(const std::string& reason) {
    std::fprintf(stderr, "tavlero-pdn: %s\n", reason.c_str());
    return 1;
}

void Say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
}

constexpr const char* kProgram = "tavlero-pdn";
constexpr const char* kUsage =
    "Usage: tavlero-pdn export FILE.dra\n"
    "       tavlero-pdn import [--encoding=ENC] FILE.pdn OUT.dra|OUTDIR/\n"
    "       tavlero-pdn list [--encoding=ENC] FILE.pdn\n"
    "Converts between the draughts table's game records and PDN text.\n"
    "\n"
    "Commands:\n"
    "  export FILE.dra          write the game as PDN (UTF-8) to standard output\n"
    "  import FILE.pdn OUT.dra  write the one game of the PDN file as a record\n"
    "  import FILE.pdn OUTDIR/  write every game of the file as a record of its own, named\n"
    "                           as the table names its saves (White_Black_yyMMdd_HHmm.dra),\n"
    "                           and print one line per game: imported, or refused with the\n"
    "                           move and the reason; the status is 1 when any was refused\n"
    "  list FILE.pdn            print the games of the file, one line each\n"
    "\n"
    "Options:\n"
    "  --encoding=ENC           how FILE.pdn is written: auto (the default: UTF-8 with or\n"
    "                           without a byte-order mark, else GBK or Windows-1252 by\n"
    "                           its bytes), utf-8, latin-1 (windows-1252) or gbk\n"
    "  --help                   show this help and end\n"
    "  --version                show the version and end\n";

// Each note brings its own "; " in front, so the result can follow a file name directly and is
// empty when there are no notes.
std::string Joined(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) {
        text += "; " + note;
    }
    return text;
}

// Works in three stages, file to record, record to PdnGame, PdnGame to text, and each can refuse.
// Nothing goes to standard output before the last has passed, so a refusal there leaves no partial
// game behind.
int Export(const QString& path) {
    auto read = tavlero::ReadRecordFile(path);
    if (!read) {
        return Refuse(path.toStdString() + ": " + tavlero::DescribeRecordError(read.error()));
    }
    const tavlero::GameRecord& record = *read;
    std::string error;
    auto game = tavlero::PdnGameFromRecord(record, &error);
    if (!game) {
        return Refuse(path.toStdString() + ": " + error);
    }
    // The record keeps no date of its own; the name the table saved it under does.
    const QDateTime stamp = tavlero::TimeStampOfRecordName(QFileInfo(path).fileName());
    // A name without a valid stamp just gives no Date tag; the export goes on.
    if (stamp.isValid()) {
        game->otherTags.push_back({"Date", stamp.toString(QStringLiteral("yyyy.MM.dd")).toStdString()});
    }
    const auto text = tavlero::WritePdn(*game, &error);
    if (!text) {
        return Refuse(path.toStdString() + ": " + error);
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    // Standard output is buffered, so a failed write may show only at the flush.
    return std::fflush(stdout) == 0 ? 0 : Refuse("cannot write standard output");
}

bool IsFolderTarget(const QString& out) {
    // The slash decides for a folder that does not exist yet; "games" without one is taken for a
    // file unless such a folder is there.
    return out.endsWith(u'/') || QFileInfo(out).isDir();
}

// Takes a file with exactly one game, so it refuses none or several before it looks at the game.
// The output is written only after the game has become a record.
int ImportOne(const QString& in, const std::vector<tavlero::PdnEntry>& entries, const QString& out) {
    if (entries.empty()) {
        return Refuse(in.toStdString() + ": " + tavlero::DescribePdnError(tavlero::PdnError::kNoGame));
    }
    if (entries.size() > 1) {
        return Refuse(in.toStdString() + " holds " + std::to_string(entries.size()) +
                      " games: give a folder to import each as a record of its own");
    }
    const tavlero::PdnEntry& entry = entries.front();
    if (!entry.game) {
        return Refuse(in.toStdString() + ": " + tavlero::Describe(entry.game.error()));
    }
    std::vector<std::string> notes;
    const auto record = tavlero::RecordFromPdnGame(*entry.game, &notes);
    if (!record) {
        return Refuse(in.toStdString() + ": " + tavlero::Describe(record.error()));
    }
    if (!tavlero::WriteRecordFile(out, *record)) {
        return Refuse("cannot write " + out.toStdString());
    }
    // The notes tell of losses, not of failure: the record is written and the status stays 0.
    for (const std::string& note : notes) {
        std::fprintf(stderr, "tavlero-pdn: %s: %s\n", in.toStdString().c_str(), note.c_str());
    }
    return 0;
}

// One bad game does not stop the rest: a refusal is printed and counted and the loop goes on, so
// the folder can hold the records of the good games even when the status is 1.
int ImportAll(const std::vector<tavlero::PdnEntry>& entries, const QString& out) {
    QDir folder(out);
    if (!folder.exists() && !QDir().mkpath(out)) {
        return Refuse("cannot make the folder " + out.toStdString());
    }
    // One namer serves the whole run, since it remembers the names already given; a fresh one per
    // game could give two games the same name.
    tavlero::PdnRecordNamer namer;
    int refused = 0;
    for (const tavlero::PdnEntry& entry : entries) {
        const std::string head = "game " + std::to_string(entry.number) + " (" + entry.Title() + "): ";
        std::vector<std::string> notes;
        // The reader's error is wrapped as a record result so that both branches have one type,
        // and a game refused by the reader or by RecordFromPdnGame is reported at the same place
        // below.
        auto record = entry.game ? tavlero::RecordFromPdnGame(*entry.game, &notes)
                                 : tavlero::PdnResult<tavlero::GameRecord>(entry.game.error());
        if (!record) {
            Say(head + "refused: " + tavlero::Describe(record.error()));
            ++refused;
            continue;
        }
        const std::string date = entry.Tag("Date");
        const auto playedAt = tavlero::PdnPlayedAt(date, entry.Tag("Time"));
        if (!playedAt && !date.empty() && date != "????.??.??") {
            notes.push_back("date " + date +
                            " not kept (a record's name holds whole dates of the last 100 years)");
        }
        // Reached only with a record in hand, so entry.game is known to hold a game. A refused
        // game takes no name, yet the number passed is still the game's place in the file.
        const QString name = namer.Next(QString::fromStdString(entry.game->white),
                                        QString::fromStdString(entry.game->black), playedAt, entry.number);
        const QString path = folder.filePath(name);
        if (!tavlero::WriteRecordFile(path, *record)) {
            Say(head + "refused: cannot write " + path.toStdString());
            ++refused;
            continue;
        }
        Say(head + "imported as " + path.toStdString() + Joined(notes));
    }
    // Refused games and failed writes both count: 10 entries with 3 refused give 7 imported.
    Say(std::to_string(entries.size()) + " games read, " + std::to_string(entries.size() - refused) +
        " imported, " + std::to_string(refused) + " refused");
    std::fflush(stdout);
    return refused == 0 ? 0 : 1;
}

// An unreadable game gets its line with the reason like the others and does not change the status.
int List(const std::vector<tavlero::PdnEntry>& entries) {
    for (const tavlero::PdnEntry& entry : entries) {
        std::string line = std::to_string(entry.number) + ". " + entry.Title() + ": ";
        if (!entry.game) {
            line += "unreadable: " + tavlero::Describe(entry.game.error());
        } else {
            line += std::to_string(entry.game->moves.size()) + " moves, " + entry.game->result;
            if (!entry.game->StartsFromOpening()) {
                line += ", from a set-up position";
            }
        }
        Say(line);
    }
    return std::fflush(stdout) == 0 ? 0 : Refuse("cannot write standard output");
}

} // namespace

int main(int argc, char** argv) {
    if (const auto code = tavlero::cli::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *code;
    }
    std::vector<std::string> words;
    tavlero::PdnEncoding encoding = tavlero::PdnEncoding::kAuto;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::optional<std::string> name;
        if (arg.rfind("--encoding=", 0) == 0) {
            // 11 is the length of "--encoding=".
            name = arg.substr(11);
        } else if (arg == "--encoding" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // An "--encoding" with no word after it ends here as well.
            return tavlero::cli::RefuseUsage(kProgram, "unknown option " + arg, kUsage);
        } else {
            words.push_back(arg);
        }
        if (name) {
            const auto chosen = tavlero::PdnEncodingByName(*name);
            if (!chosen) {
                return tavlero::cli::RefuseUsage(kProgram, "unknown encoding " + *name, kUsage);
            }
            // With the option given twice, the last one counts.
            encoding = *chosen;
        }
    }
    // Takes words[i] without a check, so the number of words must be tested first, as the uses
    // below do.
    const auto path = [&](std::size_t i) { return QFile::decodeName(words[i].c_str()); };
    if (words.size() == 2 && words[0] == "export") {
        return Export(path(1));
    }
    // Both commands read the file the same way and part only once the entries are there. Refused
    // games are among the entries, so both can report them.
    if ((words.size() == 3 && words[0] == "import") || (words.size() == 2 && words[0] == "list")) {
        const auto text = tavlero::ReadPdnText(path(1), encoding);
        if (!text) {
            return Refuse(words[1] + ": " + tavlero::Describe(text.error()));
        }
        const std::vector<tavlero::PdnEntry> entries = tavlero::ReadPdnCollection(text->utf8);
        if (words[0] == "list") {
            return List(entries);
        }
        // Only import, with its three words, gets this far, so path(2) exists.
        return IsFolderTarget(path(2)) ? ImportAll(entries, path(2)) : ImportOne(path(1), entries, path(2));
    }
    return tavlero::cli::RefuseUsage(kProgram, "a command and its files are needed", kUsage);
}
