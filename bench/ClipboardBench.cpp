// Copy and paste through the document: every series of 10,000, 20,000 and
// 40,000 (20 readings each) into the private clipboard format, and each
// block pasted into an empty project. Both are one pass over the
// bytes, so twice the series should take about twice the time.
//
// Counters: bytes = the private block's size.

#include "bench/BenchSeries.h"
#include "data/TerrionDoc.h"
#include "platform/ClipboardData.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{
constexpr int kReadings = 20;

std::unique_ptr<CTerrionDoc> MakeDocument(int series)
{
    auto doc = std::make_unique<CTerrionDoc>();
    const CTerrionData::TObjects objects = CBenchSeries::Objects(series, kReadings);
    doc->AddSeries(objects, false);
    for (int i = 0; i < series; ++i)
        doc->SetName(i, L"Series " + std::to_wstring(i));
    return doc;
}

/// One document per size, made once.
CTerrionDoc& Document(int series)
{
    static std::map<int, std::unique_ptr<CTerrionDoc>> documents;
    auto& doc = documents[series];
    if (!doc)
        doc = MakeDocument(series);
    return *doc;
}

void BM_CopyAllSeries(benchmark::State& state)
{
    const int series = static_cast<int>(state.range(0));
    const CTerrionDoc& doc = Document(series);
    const CTerrionData::TSelection all(static_cast<std::size_t>(series), 1);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        Platform::CClipboardData data;
        if (!doc.AddToClipboardData(all, data))
            state.SkipWithError("copy failed");
        bytes = data.Find(CTerrionDoc::kClipboardFormat)->size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CopyAllSeries)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteIntoEmptyProject(benchmark::State& state)
{
    const int series = static_cast<int>(state.range(0));
    Platform::CClipboardData data;
    Document(series).AddToClipboardData(CTerrionData::TSelection(static_cast<std::size_t>(series), 1), data);
    for (auto _ : state)
    {
        auto target = std::make_unique<CTerrionDoc>();
        target->Paste(data);
        if (target->GetSeriesCount() != series)
            state.SkipWithError("paste failed");
        state.PauseTiming(); // the document's destruction is not part of pasting
        target.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(data.Find(CTerrionDoc::kClipboardFormat)->size());
}
BENCHMARK(BM_PasteIntoEmptyProject)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
