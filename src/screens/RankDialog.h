// The career's level-complete dialog. Made once the board has credited the won level to the
// player's profile and kept the level's record: it promotes the player at the end of each
// campaign, adds a bonus from the total score before the level, and saves the profile. It
// shows a promotion certificate or the level's results, and leads on to the next mission or
// to the menu.
#pragma once
#include "screens/OutcomeDialog.h"

#include <cstdint>

namespace Lumo {

class RankDialog : public OutcomeDialog {
public:
    static constexpr int kMenuButton = kFirstButton;
    static constexpr int kContinueButton = kSecondButton;

    explicit RankDialog(Board* board);

    void Draw(Graphics* g) override;
    using Dialog::Resize;
    void Resize(int x, int y, int width, int height) override;
    void OnButtonReleased(int id) override;

    // The headline's praise phrase in the build's language, by index.
    static const char* PraisePhrase(int index);

    int mLevel;              // the level just won
    bool mGameComplete;      // the last career level
    bool mPromotion;
    int mScoreBonus = 0;
    int mPraiseIndex = -1;   // picked at the first draw; still -1 says the first draw is to come
    uint32_t mOpenedAt;      // the system timer when the dialog was made

private:
    void DrawCertificate(Graphics* g);
    void DrawResults(Graphics* g);
    void DrawScoreColumn(Graphics* g, bool scoreGoal);
    void DrawTimeColumn(Graphics* g, bool scoreGoal);
};

}  // namespace Lumo
