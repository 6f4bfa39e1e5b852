// tavlero-pdn: converts between the table's game records and PDN text.
//   tavlero-pdn export FILE.dra          the game as PDN on standard output (UTF-8)
//   tavlero-pdn import FILE.pdn OUT.dra  the first game of the PDN file as a record
// A refused input ends with a non-zero status and the reason on standard error.

#include "cli/standard_options.h"
#include "records/pdn_reader.h"
#include "records/pdn_writer.h"
#include "records/record_file.h"
#include "records/record_names.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <string>

namespace {

// Far beyond any single game; a larger file is not read into memory.
constexpr qint64 kMaxPdnBytes = 16 * 1024 * 1024;

int Refuse(const std::string& reason) {
    std::fprintf(stderr, "tavlero-pdn: %s\n", reason.c_str());
    return 1;
}

constexpr const char* kProgram = "tavlero-pdn";
constexpr const char* kUsage = "Usage: tavlero-pdn export FILE.dra\n"
                               "       tavlero-pdn import FILE.pdn OUT.dra\n"
                               "Converts between the draughts table's game records and PDN text.\n"
                               "\n"
                               "Commands:\n"
                               "  export FILE.dra          write the game as PDN (UTF-8) to standard output\n"
                               "  import FILE.pdn OUT.dra  write the first game of the PDN file as a record\n"
                               "\n"
                               "Options:\n"
                               "  --help                   show this help and end\n"
                               "  --version                show the version and end\n";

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
    if (stamp.isValid()) {
        game->otherTags.push_back({"Date", stamp.toString(QStringLiteral("yyyy.MM.dd")).toStdString()});
    }
    const auto text = tavlero::WritePdn(*game, &error);
    if (!text) {
        return Refuse(path.toStdString() + ": " + error);
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Refuse("cannot write standard output");
}

int Import(const QString& in, const QString& out) {
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refuse("cannot open " + in.toStdString());
    }
    if (file.size() > kMaxPdnBytes) {
        return Refuse(in.toStdString() + " is too large for a single game");
    }
    const QByteArray bytes = file.read(kMaxPdnBytes + 1);
    if (bytes.size() > kMaxPdnBytes) {
        return Refuse(in.toStdString() + " is too large for a single game");
    }
    std::string error;
    const auto record = tavlero::ImportPdnToRecord(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &error);
    if (!record) {
        return Refuse(in.toStdString() + ": " + error);
    }
    if (!tavlero::WriteRecordFile(out, *record)) {
        return Refuse("cannot write " + out.toStdString());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto code = tavlero::cli::AnswerHelpOrVersion(argc, argv, kProgram, kUsage)) {
        return *code;
    }
    if (argc == 3 && std::string(argv[1]) == "export") {
        return Export(QFile::decodeName(argv[2]));
    }
    if (argc == 4 && std::string(argv[1]) == "import") {
        return Import(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    }
    const std::string complaint = argc > 1 && argv[1][0] == '-'
                                      ? "unknown option " + std::string(argv[1])
                                      : std::string("a command and its files are needed");
    return tavlero::cli::RefuseUsage(kProgram, complaint, kUsage);
}
