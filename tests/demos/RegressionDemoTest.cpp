// The regression demos: each recorded run, played back through the demo playback from a
// first start, with or without a jump, reaches the end its recording reached: the same
// updates, score and hits, the same profile and top-ten table, the same saved files and the
// same last frame on the software route.
#include "support/DemoRun.h"

#include "resources/ImageLib.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace demos;

const fs::path kFixtures = TORVANEL_DEMO_FIXTURES;

constexpr const char* kReRecord =
    "When play changed on purpose, re-record the demos with scripts/record-demos and commit them.";

std::vector<std::string> DemoNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFixtures, error))
        if (entry.path().extension() == ".dmo") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Plays the demo back in a child process under root, with a jump to jumpTo at the start
// when it is not 0, and checks that it reaches the expected end: every value but those
// named in skipped; a failure ends with the hint. The last frame drawn goes into root.
void ExpectRecordedEnd(const std::string& name, const fs::path& root, uint32_t jumpTo,
                       const std::set<std::string>& skipped, const char* hint)
{
    const DemoEnd expected = ParseEnd(ReadBytes(kFixtures / (name + ".end")));
    ASSERT_FALSE(expected.empty()) << name << ".end holds no values. " << kReRecord;
    fs::create_directories(root);
    const fs::path png = root / "last-frame.png";
    const std::string text = InChild(root / "end.txt", [&] {
        ImageLib::Image frame;
        const DemoEnd end = Replay(kFixtures / (name + ".dmo"), root / "run", &frame, kUpdatesPerDraw, jumpTo);
        ImageLib::WritePNG(png.string(), frame);
        return FormatEnd(end);
    });
    ASSERT_NE(text.rfind("error: ", 0), 0u) << name << ".dmo: " << text.substr(7) << "\n" << hint;
    const DemoEnd reached = ParseEnd(text);

    std::map<std::string, std::string> values(reached.begin(), reached.end());
    std::set<std::string> named = skipped;
    for (const auto& [key, value] : expected) {
        if (!named.insert(key).second) continue;
        const auto found = values.find(key);
        const std::string now = found == values.end() ? "(nothing)" : found->second;
        if (now == value) continue;
        const std::string note = key == "frame" ? "\nThe frame drawn now is in " + png.string() + "." : "";
        ADD_FAILURE() << name << ".dmo played back to a different end: " << key << " was \"" << value
                      << "\", now \"" << now << "\"." << note << "\n" << hint;
    }
    for (const auto& [key, value] : reached)
        if (!named.count(key))
            ADD_FAILURE() << name << ".dmo played back to a different end: " << key << " is new (\"" << value
                          << "\").\n" << hint;
}

std::string TestName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

class RegressionDemo : public testing::TestWithParam<std::string> {};

// A demo and where in it the playback jumps to: its middle or its end.
class JumpedDemo : public testing::TestWithParam<std::tuple<std::string, bool>> {};

}  // namespace

TEST(RegressionDemos, EveryDemoHasItsExpectedEnd)
{
    const std::vector<std::string> names = DemoNames();
    EXPECT_GE(names.size(), 2u);
    for (const std::string& name : names) EXPECT_TRUE(fs::exists(kFixtures / (name + ".end"))) << name;
}

TEST_P(RegressionDemo, PlaysBackToTheRecordedEnd)
{
    const std::string name = GetParam();
    ExpectRecordedEnd(name, fs::path(TORVANEL_TEST_TMP) / ("regression-demo-" + name), 0, {}, kReRecord);
}

// A jump runs the updates on its way back to back, replaying every recorded command at its
// update, and the playback ends where it ends without one. The outcome dialog's frame is
// one the jump may pass without drawing, so it is not compared.
TEST_P(JumpedDemo, PlaysBackToTheRecordedEnd)
{
    const auto& [name, toEnd] = GetParam();
    const DemoEnd expected = ParseEnd(ReadBytes(kFixtures / (name + ".end")));
    const std::string updates = std::map<std::string, std::string>(expected.begin(), expected.end())["updates"];
    ASSERT_FALSE(updates.empty()) << name << ".end holds no update count. " << kReRecord;
    const uint32_t end = uint32_t(std::stoul(updates));
    ExpectRecordedEnd(name, fs::path(TORVANEL_TEST_TMP) / ("jumped-demo-" + name + (toEnd ? "-end" : "-middle")),
                      toEnd ? end : end / 2, {"outcome frame"}, "Without the jump it reaches the recorded end.");
}

INSTANTIATE_TEST_SUITE_P(Recorded, RegressionDemo, testing::ValuesIn(DemoNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return TestName(info.param); });
INSTANTIATE_TEST_SUITE_P(Recorded, JumpedDemo, testing::Combine(testing::ValuesIn(DemoNames()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
                             const bool toEnd = std::get<1>(info.param);
                             return TestName(std::get<0>(info.param)) + (toEnd ? "_ToItsEnd" : "_ToItsMiddle");
                         });
