// Entity decoding runs on every attribute and text value the XML reader returns.
#include "base/CommonUtils.h"

#include <benchmark/benchmark.h>

namespace {

std::string SampleText()
{
    std::string text;
    for (int i = 0; i < 64; ++i)
        text += "Image &quot;IMAGE_FX00001&quot; &lt;frames&gt; &amp; more&cr;";
    return text;
}

void BM_DecodeXmlEntities(benchmark::State& state)
{
    const std::string text = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Lumo::DecodeXmlEntities(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeXmlEntities);

void BM_DecodeXmlEntitiesWide(benchmark::State& state)
{
    const std::string narrow = SampleText();
    const std::u16string text(narrow.begin(), narrow.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(Lumo::DecodeXmlEntitiesWide(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_DecodeXmlEntitiesWide);

}  // namespace
