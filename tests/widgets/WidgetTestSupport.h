// Shared pieces of the widget tests: an application link that records what widgets ask of
// it, a font of fixed-width glyphs that records what it writes, and a destination image that
// records every drawing operation it receives (in destination coordinates).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetAppLink.h"

namespace widgettest {

using Lumo::Color;
using Lumo::Rect;

struct FakeApp : Lumo::WidgetAppLink {
    std::vector<int> cursors;
    std::vector<std::string> clipboard;
    std::vector<int> closedDialogs;
    std::vector<Rect> textInputRects;
    int loopSteps = 0;
    int stepsBeforeShutdown = -1;  // -1: never shuts down
    std::vector<std::function<void()>> onStep;  // run one per loop step, in order
    bool accelerated = true;
    bool extendedChars = true;
    Lumo::DialogListener* dialogListener = nullptr;

    void SelectCursor(int cursor) override { cursors.push_back(cursor); }
    void PutTextOnClipboard(const std::string& text) override { clipboard.push_back(text); }
    bool RunLoopStep() override {
        if (stepsBeforeShutdown >= 0 && loopSteps >= stepsBeforeShutdown) return false;
        if (loopSteps < int(onStep.size())) onStep[loopSteps]();
        ++loopSteps;
        return true;
    }
    bool CloseDialogById(int id) override
    {
        closedDialogs.push_back(id);
        return true;
    }
    bool MarkDisplayChanged() override { return accelerated; }
    bool ExtendedCharsAllowed() override { return extendedChars; }
    Lumo::DialogListener* GetDialogListener() override { return dialogListener; }
    void SetTextInputRect(const Rect& rect) override { textInputRects.push_back(rect); }
};

// Every character is `advance` pixels wide, except those listed in zeroWidth.
struct FakeFont : Lumo::Font {
    struct Drawn {
        std::string text;
        int x, y;  // destination coordinates of the baseline start
        Color color;
        Rect clip;
    };
    int advance = 8;
    std::string zeroWidth;
    std::vector<Drawn>* log;

    explicit FakeFont(std::vector<Drawn>* drawLog = nullptr, int charAdvance = 8)
        : advance(charAdvance), log(drawLog) {
        mAscent = 10;
        mHeight = 14;
        mAscentPadding = 2;
    }
    Font* Clone() override { return new FakeFont(*this); }
    int CharWidth(char c) override { return zeroWidth.find(c) == std::string::npos ? advance : 0; }
    int TextWidth(const std::string& text) override {
        int width = 0;
        for (char c : text) width += CharWidth(c);
        return width;
    }
    int CharWidthWithKerning(char c, char) override { return CharWidth(c); }
    void DrawString(Lumo::Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clip) override {
        if (log) log->push_back({text, int(x + g->mTransX), int(y + g->mTransY), color, clip});
    }
};

struct RecordingImage : Lumo::Image {
    struct Op {
        std::string kind;  // "fill", "rect", "line", "image"
        Rect rect;         // for images the destination rectangle
        Color color;
        const Lumo::Image* source = nullptr;
        Rect src;
    };
    std::vector<Op> ops;

    RecordingImage() {
        mWidth = 1280;
        mHeight = 720;
    }
    void FillRect(const Rect& rect, const Color& color, int) override {
        ops.push_back({"fill", rect, color, nullptr, {}});
    }
    void DrawRect(const Rect& rect, const Color& color, int) override {
        ops.push_back({"rect", rect, color, nullptr, {}});
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int) override {
        ops.push_back({"line", Rect(int(x1), int(y1), int(x2), int(y2)), color, nullptr, {}});
    }
    void CopyImage(Lumo::Image* image, int x, int y, const Rect& src, const Color& color,
                   int) override {
        ops.push_back({"image", Rect(x, y, src.mWidth, src.mHeight), color, image, src});
    }
    void CopyImageStretched(Lumo::Image* image, const Rect& dest, const Rect& src, const Rect&,
                            const Color& color, int, bool) override {
        ops.push_back({"stretch", dest, color, image, src});
    }
    std::vector<Op> Fills() const {
        std::vector<Op> out;
        for (const Op& op : ops)
            if (op.kind == "fill") out.push_back(op);
        return out;
    }
};

// An image of a given size that draws nothing; a source for image faces.
struct SizedImage : Lumo::Image {
    SizedImage(int width, int height) {
        mWidth = width;
        mHeight = height;
    }
};

}  // namespace widgettest
