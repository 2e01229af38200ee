// A font that draws nothing and remembers every string it is asked to draw; each character
// is charWidth pixels wide.
#pragma once
#include "graphics/Font.h"

#include <string>
#include <vector>

struct RecordingFont : Lumo::Font {
    struct Call {
        int x, y;
        std::string text;
        Lumo::Color color;
    };
    std::vector<Call> calls;
    int charWidth = 0;

    int TextWidth(const std::string& text) override { return charWidth * int(text.size()); }
    void DrawString(Lumo::Graphics*, int x, int y, const std::string& text, const Lumo::Color& color,
                    const Lumo::Rect&) override
    {
        calls.push_back({x, y, text, color});
    }
    Lumo::Font* Clone() override { return new RecordingFont(*this); }
    // Takes the font's place in slot for one whole frame of app, drawn afresh.
    template <typename App>
    void RecordFrame(App& app, Lumo::Font*& slot)
    {
        Lumo::Font* font = slot;
        slot = this;
        app.GetWidgetManager()->MarkAllDirty();
        app.DrawFrame();
        slot = font;
    }
    // The strings drawn, one after the other.
    std::string Joined() const
    {
        std::string out;
        for (const Call& call : calls) out += call.text;
        return out;
    }
};
