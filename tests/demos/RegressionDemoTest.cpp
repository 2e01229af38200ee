// The regression demos: each recorded run, played back through the demo playback from a
// first start, reaches the end its recording reached: the same updates, score and hits,
// the same profile and top-ten table, the same saved files and the same last frame on the
// software route.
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

class RegressionDemo : public testing::TestWithParam<std::string> {};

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
    const DemoEnd expected = ParseEnd(ReadBytes(kFixtures / (name + ".end")));
    ASSERT_FALSE(expected.empty()) << name << ".end holds no values. " << kReRecord;
    const fs::path root = fs::path(TORVANEL_TEST_TMP) / ("regression-demo-" + name);
    fs::create_directories(root);
    const fs::path png = root / "last-frame.png";
    const std::string text = InChild(root / "end.txt", [&] {
        ImageLib::Image frame;
        const DemoEnd end = Replay(kFixtures / (name + ".dmo"), root / "run", &frame);
        ImageLib::WritePNG(png.string(), frame);
        return FormatEnd(end);
    });
    ASSERT_NE(text.rfind("error: ", 0), 0u) << name << ".dmo: " << text.substr(7) << "\n" << kReRecord;
    const DemoEnd reached = ParseEnd(text);

    std::map<std::string, std::string> values(reached.begin(), reached.end());
    std::set<std::string> named;
    for (const auto& [key, value] : expected) {
        named.insert(key);
        const auto found = values.find(key);
        const std::string now = found == values.end() ? "(nothing)" : found->second;
        if (now == value) continue;
        const std::string note = key == "frame" ? "\nThe frame drawn now is in " + png.string() + "." : "";
        ADD_FAILURE() << name << ".dmo played back to a different end: " << key << " was \"" << value
                      << "\", now \"" << now << "\"." << note << "\n" << kReRecord;
    }
    for (const auto& [key, value] : reached)
        if (!named.count(key))
            ADD_FAILURE() << name << ".dmo played back to a different end: " << key << " is new (\"" << value
                          << "\").\n" << kReRecord;
}

INSTANTIATE_TEST_SUITE_P(Recorded, RegressionDemo, testing::ValuesIn(DemoNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
