// The binary archive against plain buffered stdio: 100 MB of mixed records
// written to a file and read back, through CVNArchive over a file stream and
// through fwrite/fread of the same bytes. The archive should stay within 2x.
// And 10, 20 and 40 MB of the same records written through the archive (with
// the 1 KiB buffer the clipboard uses) into an in-memory file, as a copy
// writes its series, each from memory given back to the system: the cost
// grows linearly, so 40 MB stays within about 5x of 10 MB (4.3-4.6x seen).

#include "streams/StreamFactory.h"
#include "streams/TextCodec.h"
#include "streams/VNArchive.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>

namespace
{

constexpr std::int64_t kTotalBytes = 100'000'000;
const std::wstring kName = L"Probe \u03A9-17";

// One record: byte, word, dword, qword, double, bool and a short string.
std::int64_t RecordSize()
{
    return 1 + 2 + 4 + 8 + 8 + 4 + 3 + 2 * static_cast<std::int64_t>(kName.size());
}

std::int64_t RecordCount()
{
    return kTotalBytes / RecordSize();
}

// The mixed records, each of every kind the archive writes.
void WriteRecords(StreamIO::CVNArchive& out, std::int64_t records)
{
    for (std::int64_t i = 0; i < records; ++i)
    {
        out.WriteByte(static_cast<std::uint8_t>(i));
        out.WriteWord(static_cast<std::uint16_t>(i));
        out.WriteDWord(static_cast<std::uint32_t>(i));
        out.WriteQWord(static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull);
        out.WriteDouble(static_cast<double>(i) * 0.5);
        out.WriteBool((i & 1) != 0);
        out.WriteString(kName);
    }
}

void BM_ArchiveWriteRead(benchmark::State& state)
{
    const unsigned bufferSize = static_cast<unsigned>(state.range(0));
    const TerrionTest::CTempDir dir;
    const std::wstring path = (dir / "bench.vnr").wstring();
    const std::int64_t records = RecordCount();
    for (auto _ : state)
    {
        {
            StreamIO::CVNArchive out(path, StreamIO::CVNArchive::amStore, bufferSize);
            WriteRecords(out, records);
            out.Close();
        }
        std::uint64_t sum = 0;
        {
            StreamIO::CVNArchive in(path, StreamIO::CVNArchive::amLoad, bufferSize);
            std::uint8_t b = 0;
            std::uint16_t w = 0;
            std::uint32_t d = 0;
            std::uint64_t q = 0;
            double real = 0;
            bool flag = false;
            std::wstring text;
            for (std::int64_t i = 0; i < records; ++i)
            {
                in.ReadByte(b);
                in.ReadWord(w);
                in.ReadDWord(d);
                in.ReadQWord(q);
                in.ReadDouble(real);
                in.ReadBool(flag);
                in.ReadString(text);
                sum += b + w + d + q + static_cast<std::uint64_t>(real) + flag + text.size();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * 2 * records * RecordSize());
}
BENCHMARK(BM_ArchiveWriteRead)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StdioWriteRead(benchmark::State& state)
{
    const TerrionTest::CTempDir dir;
    const std::string path = (dir / "bench.bin").string();
    const std::int64_t records = RecordCount();
    const std::u16string units = StreamIO::CTextCodec::ToUtf16(kName);
    const std::uint16_t count = static_cast<std::uint16_t>(units.size());
    const std::uint8_t marker = 0xFE;
    for (auto _ : state)
    {
        {
            std::FILE* out = std::fopen(path.c_str(), "wb");
            for (std::int64_t i = 0; i < records; ++i)
            {
                const auto b = static_cast<std::uint8_t>(i);
                const auto w = static_cast<std::uint16_t>(i);
                const auto d = static_cast<std::uint32_t>(i);
                const std::uint64_t q = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull;
                const double real = static_cast<double>(i) * 0.5;
                const std::uint32_t flag = (i & 1) != 0 ? 1 : 0;
                std::fwrite(&b, 1, 1, out);
                std::fwrite(&w, 2, 1, out);
                std::fwrite(&d, 4, 1, out);
                std::fwrite(&q, 8, 1, out);
                std::fwrite(&real, 8, 1, out);
                std::fwrite(&flag, 4, 1, out);
                std::fwrite(&marker, 1, 1, out);
                std::fwrite(&count, 2, 1, out);
                std::fwrite(units.data(), 2, units.size(), out);
            }
            std::fclose(out);
        }
        std::uint64_t sum = 0;
        {
            std::FILE* in = std::fopen(path.c_str(), "rb");
            std::uint8_t b = 0;
            std::uint16_t w = 0;
            std::uint32_t d = 0;
            std::uint64_t q = 0;
            double real = 0;
            std::uint32_t flag = 0;
            std::uint8_t mark = 0;
            std::uint16_t n = 0;
            char16_t text[256];
            for (std::int64_t i = 0; i < records; ++i)
            {
                std::fread(&b, 1, 1, in);
                std::fread(&w, 2, 1, in);
                std::fread(&d, 4, 1, in);
                std::fread(&q, 8, 1, in);
                std::fread(&real, 8, 1, in);
                std::fread(&flag, 4, 1, in);
                std::fread(&mark, 1, 1, in);
                std::fread(&n, 2, 1, in);
                std::fread(text, 2, n, in);
                sum += b + w + d + q + static_cast<std::uint64_t>(real) + flag + n;
            }
            std::fclose(in);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * 2 * records * RecordSize());
}
BENCHMARK(BM_StdioWriteRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveIntoRamFile(benchmark::State& state)
{
    const std::int64_t records = state.range(0) * 1'000'000 / RecordSize();
    std::int64_t length = 0;
    for (auto _ : state)
    {
        auto stream = StreamIO::CreateStream(L"RAM:ArchiveBench",
                                             StreamIO::ofRead | StreamIO::ofWrite | StreamIO::ofCreateAlways);
        StreamIO::CVNArchive out(stream->GetHandle(), StreamIO::CVNArchive::amStore, 1024);
        WriteRecords(out, records);
        out.Flush();
        length = stream->GetLength();
        out.Close();
        // Every copy starts from memory the process has given back, as a
        // user's copy does; otherwise a small file reuses the heap that the
        // last round left while a large one is mapped afresh every round.
        state.PauseTiming();
        stream.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * length);
    state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_ArchiveIntoRamFile)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace
