// A save on the rename road, as a project save makes it: a small project and
// one of about 1 MB, in a folder that holds other projects besides.

#include "streams/AtomicFileWriter.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kOtherFiles = 200;

void BM_SaveByRename(benchmark::State& state)
{
    TerrionTest::CTempDir dir;
    for (int i = 0; i < kOtherFiles; ++i)
        std::ofstream(dir / ("other" + std::to_string(i) + ".vnr")) << "another project";
    const std::wstring target = (dir / "project.vnr").wstring();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131);
    if (StreamIO::CAtomicFileWriter::WriteFile(target, bytes) != 0)
        state.SkipWithError("the first save failed");
    for (auto _ : state)
        if (StreamIO::CAtomicFileWriter::WriteFile(target, bytes) != 0)
            state.SkipWithError("a save failed");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveByRename)->Arg(4 * 1024)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
