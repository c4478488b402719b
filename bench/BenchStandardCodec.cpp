// The channel codec on 1 MB messages: a listing of many small maps (the shape of a recordings page) and one
// picture's bytes (the shape of an upload).
#include "engine/StandardCodec.h"

#include <benchmark/benchmark.h>

#include <variant>

namespace {

// Times encoding and decoding apart, on one value rich in structure and one that is a single block
// of bytes, so the cost per element can be told from the cost of moving data. The builders make
// the values, two shared helpers hold the timed loops, and both report throughput against the
// encoded size.
constexpr qsizetype kMessageBytes = 1 << 20;

engine::Value row(int i)
{
    engine::ValueMap row;
    row.insert(QStringLiteral("id"), QStringLiteral("rec-%1").arg(i, 8, 10, QLatin1Char('0')));
    row.insert(QStringLiteral("title"), QStringLiteral("주간 회의 녹음 %1").arg(i));
    // Multiplied in 64 bits: in a 32-bit int the product would overflow from row 35,205 on.
    row.insert(QStringLiteral("durationMs"), std::int64_t(61'000) * i);
    row.insert(QStringLiteral("score"), 0.5 * i);
    row.insert(QStringLiteral("shared"), i % 2 == 0);
    return engine::Value(row);
}

// As many rows as make about 1 MB encoded.
engine::Value listing()
{
    engine::ValueList probe;
    for (int i = 0; i < 100; ++i)
        probe << row(i);
    // The average is rounded down, which errs towards more rows: if 100 rows took 10,050 bytes,
    // perRow would be 100 and the loop below would add 10,486 rows.
    const qsizetype perRow = engine::StandardCodec::encodeMessage(engine::Value(probe)).size() / probe.size();
    engine::ValueList rows;
    for (qsizetype i = 0; i <= kMessageBytes / perRow; ++i)
        rows << row(int(i));
    return engine::Value(rows);
}

engine::Value picture()
{
    QByteArray bytes(kMessageBytes, Qt::Uninitialized);
    // Fills every byte of the uninitialised array with a pattern of values 0 to 250 that repeats
    // every 251 bytes; index 9 gives 279 % 251 = 28.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 % 251);
    return engine::Value(bytes);
}

// Called after the timed loop, when the iteration count is final.
void report(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.SetLabel(std::to_string(bytes) + " bytes");
}

void encode(benchmark::State &state, const engine::Value &value)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray encoded = engine::StandardCodec::encodeMessage(value);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.constData());
    }
    report(state, bytes);
}

void decode(benchmark::State &state, const engine::Value &value)
{
    // Encoded once outside the loop, so only decoding is timed.
    const QByteArray encoded = engine::StandardCodec::encodeMessage(value);
    for (auto _ : state) {
        auto decoded = engine::StandardCodec::decodeMessage(encoded);
        if (!std::holds_alternative<engine::Value>(decoded)) {
            state.SkipWithError("the codec refused its own message");
            break;
        }
        benchmark::DoNotOptimize(decoded);
    }
    report(state, encoded.size());
}

// The value is built as an argument, before the helper's timed loop starts.
void BM_EncodeListing(benchmark::State &state) { encode(state, listing()); }
void BM_DecodeListing(benchmark::State &state) { decode(state, listing()); }
void BM_EncodePicture(benchmark::State &state) { encode(state, picture()); }
void BM_DecodePicture(benchmark::State &state) { decode(state, picture()); }

} // namespace

BENCHMARK(BM_EncodeListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);
