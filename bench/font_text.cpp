// Writing a line of text as widgets do every frame: in a two-layer image font (queued by
// draw level, then blitted glyph by glyph) and in a system font (rendered by the face onto
// the white and black bitmaps, merged and blitted), and measuring it.
#include "fonts/ImageFont.h"
#include "fonts/SysFont.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include "../tests/fonts/FontTestSupport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string kLine = "The quick brown fox jumps over the lazy dog 0123456789";

struct ImageFontFixture {
    ImageFontFixture()
    {
        host.AddImage("sheet", 256, 16, 0xFFFFFFFF);
        const auto path = std::filesystem::temp_directory_path() /
                          ("torvanel-bench-font-" + std::to_string(getpid()) + ".txt");
        std::string chars;
        std::string widths;
        for (int c = 32; c < 127; ++c) {
            // A single quote goes inside double quotes; a backslash takes the next character
            // as it is.
            if (c == '\'')
                chars += "\"'\"";
            else if (c == '\\')
                chars += "'\\\\'";
            else
                chars += "'" + std::string(1, char(c)) + "'";
            chars += ' ';
            widths += "2 ";
        }
        std::ofstream(path) << "Define Chars (" + chars + ");\n"
                               "CreateHorzSpanRectList Rects (0 0 0 14) (" + widths + ");\n"
                               "CreateLayer Outline; LayerSetImage Outline 'sheet';\n"
                               "LayerSetAscent Outline 12; LayerSetBaseOrder Outline -1;\n"
                               "LayerSetImageMap Outline Chars Rects;\n"
                               "LayerSetCharWidths Outline Chars (" + widths + ");\n"
                               "CreateLayerFrom Fill Outline; LayerSetColorMult Fill 0xFFFF0000;\n";
        font = std::make_unique<Lumo::ImageFont>(&host, path.string());
        std::filesystem::remove(path);
    }
    fonttest::RecordingHost host;
    std::unique_ptr<Lumo::ImageFont> font;
};

void ImageFontDraw(benchmark::State& state)
{
    ImageFontFixture fixture;
    Lumo::MemoryImage target(nullptr);
    target.Create(640, 32);
    Lumo::Graphics g(&target);
    for (auto _ : state)
        fixture.font->DrawString(&g, 4, 20, kLine, Lumo::Color(255, 255, 255), Lumo::Rect());
    state.SetItemsProcessed(state.iterations() * kLine.size());
}
BENCHMARK(ImageFontDraw);

void SysFontDraw(benchmark::State& state)
{
    Lumo::SysFont font("Tahoma", 12, false, false, false);
    Lumo::MemoryImage target(nullptr);
    target.Create(640, 32);
    Lumo::Graphics g(&target);
    for (auto _ : state)
        font.DrawString(&g, 4, 20, kLine, Lumo::Color(255, 255, 255), Lumo::Rect());
    state.SetItemsProcessed(state.iterations() * kLine.size());
}
BENCHMARK(SysFontDraw);

void SysFontMeasure(benchmark::State& state)
{
    Lumo::SysFont font("Tahoma", 12, false, false, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(font.TextWidth(kLine));
    state.SetItemsProcessed(state.iterations() * kLine.size());
}
BENCHMARK(SysFontMeasure);

}  // namespace
