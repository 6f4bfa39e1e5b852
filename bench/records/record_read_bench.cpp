// Reading a record file of 1,000 moves, against the floor: the same file read whole and its move
// entries unpacked by hand, with no checks. The ratio of the two is what the record reader costs.
#include "records/record_file.h"
#include "records/record_layout.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace tavlero;

constexpr int kMoves = 1000;

// One record of kMoves moves in a temporary folder, written once for all benchmarks.
const QString& RecordPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        GameRecord record;
        record.names = {"player one", "player two"};
        record.saverSeat = 0;
        record.userIds = {1001, 1002};
        record.sides = {0, 1};
        for (int i = 0; i < kMoves; ++i) {
            MoveRecord m;
            m.from = 31 + i % 20;
            m.to = 26 + i % 20;
            m.side = static_cast<std::int16_t>(i % 2);
            m.pieceKind = kPieceKindMan;
            m.moveNumber = static_cast<std::int16_t>(i / 2 + 1);
            m.clock = static_cast<std::int16_t>(i % 60);
            record.moves.push_back(m);
        }
        const QString p = dir.filePath("bench.dra");
        if (!WriteRecordFile(p, record)) {
            std::fprintf(stderr, "cannot write the benchmark record\n");
            std::abort();
        }
        return p;
    }();
    return path;
}

void ReadRecordFile(benchmark::State& state) {
    const QString& path = RecordPath();
    for (auto _ : state) {
        const auto record = tavlero::ReadRecordFile(path);
        if (!record || record->moves.size() != kMoves) {
            state.SkipWithError("the record did not read back");
            return;
        }
        benchmark::DoNotOptimize(record->moves.data());
    }
}
BENCHMARK(ReadRecordFile)->Unit(benchmark::kMicrosecond);

template <typename T> T Little(const char* p) {
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<std::make_unsigned_t<T>>(
            u | (static_cast<std::make_unsigned_t<T>>(static_cast<std::uint8_t>(p[i])) << (8 * i)));
    }
    return static_cast<T>(u);
}

// The floor: open, read everything, unpack the move entries that end the file.
void PlainReadAndUnpack(benchmark::State& state) {
    const QString& path = RecordPath();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the record");
            return;
        }
        const QByteArray bytes = file.readAll();
        const char* p = bytes.constData() + bytes.size() - kMoves * kMoveEntryBytes;
        std::vector<MoveRecord> moves(kMoves);
        for (MoveRecord& m : moves) {
            m.routeIndex = Little<std::int16_t>(p);
            m.side = Little<std::int16_t>(p + 2);
            m.pieceKind = Little<std::int16_t>(p + 4);
            m.from = Little<std::int32_t>(p + 6);
            m.to = Little<std::int32_t>(p + 10);
            m.moveNumber = Little<std::int16_t>(p + 14);
            m.clock = Little<std::int16_t>(p + 16);
            p += kMoveEntryBytes;
        }
        benchmark::DoNotOptimize(moves.data());
    }
}
BENCHMARK(PlainReadAndUnpack)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
