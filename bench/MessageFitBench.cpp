// A message box's text made to fit a 1024x768 screen (60 characters a line
// for prose, 90 for a path, 33 lines), one unit a character, each measure
// costing the length of what it measures as a real one does. Texts of
// 800 to 12,800 words and paths of 6,000 to 96,000 bytes: the time should
// grow with the length, not with its square.
#include <benchmark/benchmark.h>

#include "platform/wx/MessageFit.h"

namespace
{

int Characters(const wxString& text)
{
    int width = 0;
    for (const wxUniChar c : text)
        width += c == L'\u2060' ? 0 : 1;
    return width;
}

void BM_FitWords(benchmark::State& state)
{
    const wchar_t* const prose[] = {L"The", L"instrument", L"answered", L"with", L"a", L"checksum", L"that"};
    wxString text;
    for (int i = 0; i < state.range(0); ++i)
        text << (i > 0 ? L" " : L"") << prose[i % 7];
    for (auto _ : state)
        benchmark::DoNotOptimize(CMessageFit::Fit(text, 60, 90, 33, Characters));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FitWords)->RangeMultiplier(2)->Range(800, 12800)->Complexity();

void BM_FitPath(benchmark::State& state)
{
    wxString path;
    while (static_cast<long>(path.length()) < state.range(0))
        path << L"/folder" << path.length();
    const wxString text = L"The project could not be read from this file:\n" + path + L" (error 36)";
    for (auto _ : state)
        benchmark::DoNotOptimize(CMessageFit::Fit(text, 60, 90, 33, Characters));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FitPath)->RangeMultiplier(2)->Range(6000, 96000)->Complexity();

} // namespace
