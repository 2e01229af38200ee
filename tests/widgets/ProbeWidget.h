// A widget that writes every call it receives into a shared log, e.g. "A down 3,4 b0 c1".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "widgets/Widget.h"

namespace widgettest {

// Test double that turns each mouse, key and focus call it overrides into a line "name event args"
// in a shared log, so a test can compare the exact order of calls across several probes; it also
// counts draws and updates.
struct ProbeWidget : Lumo::Widget {
    std::string name;
    // Borrowed, not owned: several probes share one vector, and when it is null Say drops the
    // line.
    std::vector<std::string>* log;
    int draws = 0;
    int updates = 0;
    // Runs on each Update after the base Update and the counter, so it sees the updated count.
    std::function<void()> onUpdate;

    // Position and size go straight into the base fields, so building a probe makes no Resize
    // call.
    ProbeWidget(std::string widgetName, std::vector<std::string>* eventLog, int x = 0, int y = 0,
                int width = 0, int height = 0)
        : name(std::move(widgetName)), log(eventLog) {
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
    }
    void Say(const std::string& what) {
        if (log) log->push_back(name + " " + what);
    }
    // Formats a point as "x,y", so P(2, 5) gives "2,5".
    static std::string P(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    using Widget::MouseDown;
    using Widget::MouseUp;
    void Update() override {
        Widget::Update();
        ++updates;
        if (onUpdate) onUpdate();
    }
    void Draw(Lumo::Graphics*) override { ++draws; }
    void MouseEnter() override { Say("enter"); }
    void MouseLeave() override { Say("leave"); }
    void MouseMove(int x, int y) override { Say("move " + P(x, y)); }
    void MouseDrag(int x, int y) override { Say("drag " + P(x, y)); }
    void MouseDown(int x, int y, int button, int count) override {
        Say("down " + P(x, y) + " b" + std::to_string(button) + " c" + std::to_string(count));
    }
    void MouseUp(int x, int y, int button, int count) override {
        Say("up " + P(x, y) + " b" + std::to_string(button) + " c" + std::to_string(count));
    }
    void MouseWheel(int delta) override { Say("wheel " + std::to_string(delta)); }
    // Going through unsigned char keeps bytes above 127 positive, so '\xC6' is logged as "char
    // 198" rather than a negative number.
    void KeyChar(char c) override { Say("char " + std::to_string(int((unsigned char)c))); }
    // Logs first and then calls the base KeyDown, so whatever the base does with the key still
    // happens.
    void KeyDown(int key) override {
        Say("keydown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(int key) override { Say("keyup " + std::to_string(key)); }
    // The base runs before the line is logged, and LostFocus below keeps the same order.
    void GotFocus() override {
        Widget::GotFocus();
        Say("gotfocus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Say("lostfocus");
    }
};

}  // namespace widgettest
