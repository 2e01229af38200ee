/*
 * The menu owns its link box, its welcome box and its logo button, and its destructor deletes
 * them. CreateEntries must run before attaching: it chooses the logo images and creates the links
 * that MenuBox adds when it is attached. OnAttached sizes and adds the children, lists the
 * profiles and, when there are none, opens the name entry. OnDetached hands the children to
 * deferred deletion and nulls them, so the destructor's deletes then do nothing. Update drives the
 * auto-start and the new-career request, and LaunchAction runs the items chosen in MenuBox.
 */
#include "screens/Menu.h"

#include "board/Board.h"
#include "board/Map.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/Localization.h"
#include "game/PlayerProfile.h"
#include "game/ShortcutFile.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "game/GameStaticData.h"
#include "screens/AddPlayerBox.h"
#include "screens/CreditsDialog.h"
#include "screens/MenuBox.h"
#include "screens/OptionsDialog.h"
#include "screens/WelcomePlayerBox.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// The dialog id of the question asked when a career is already finished.
constexpr int kNewCareerDialog = 15;

int ImageWidth(Image* image) { return image ? image->GetWidth() : 0; }
int ImageHeight(Image* image) { return image ? image->GetHeight() : 0; }

}  // namespace

// With autoStart, the boxes and the logo start hidden and disabled, and OnAttached leaves them
// that way.
Menu::Menu(GameApp* app, bool, bool autoStart)
    : mApp(app),
      mMenuBox(new MenuBox(this)),
      mWelcomeBox(new WelcomePlayerBox(this)),
      mAutoStart(autoStart),
      mLogoButton(new ButtonWidget(kLogoButtonId, this))
{
    mMenuBox->SetName("MenuBox");
    mWelcomeBox->SetName("WelcomePlayerBox");
    // The menu itself never moves: it is drawn again only when something over it changes.
    mRedrawnWithAnyChange = true;
    if (mAutoStart) {
        for (AnimatedWidget* box : {static_cast<AnimatedWidget*>(mMenuBox), static_cast<AnimatedWidget*>(mWelcomeBox)}) {
            box->SetVisible(false);
            box->SetDisabled(true);
        }
        mLogoButton->SetVisible(false);
    }
    app->SelectCursor(0);
}

Menu::~Menu()
{
    // The destructor takes the menu out of the manager and clears the application's pointer only
    // when it still points here.
    if (mApp->GetWidgetManager()) mApp->GetWidgetManager()->RemoveWidget(this);
    if (mApp->mMenu == this) mApp->mMenu = nullptr;
    // Never attached: the boxes and the button were never handed to the deferred deletion.
    delete mMenuBox;
    delete mWelcomeBox;
    delete mLogoButton;
}

void Menu::CreateEntries()
{
    // The logo is shown only when both of its images are loaded; otherwise the button stays hidden
    // and disabled.
    mLogoShown = IMAGE_OPTIONAL_PELLORAN_LOGO_PASSIVE && IMAGE_OPTIONAL_PELLORAN_LOGO_MOUSE_OVER;
    if (mLogoShown) {
        mLogoButton->mButtonImage = IMAGE_OPTIONAL_PELLORAN_LOGO_PASSIVE;
        mLogoButton->mOverImage = IMAGE_OPTIONAL_PELLORAN_LOGO_MOUSE_OVER;
        mLogoButton->mDownImage = IMAGE_OPTIONAL_PELLORAN_LOGO_MOUSE_OVER;
    } else {
        mLogoButton->SetVisible(false);
        mLogoButton->SetDisabled(true);
    }
    // The links must exist before the box is attached, because MenuBox::OnAttached skips any null
    // link.
    mMenuBox->CreateLinks();
    mWelcomeBox->CreateLink();
}

void Menu::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    const int width = gGameWidth, height = gGameHeight;

    mMenuBox->mImage = IMAGE_MENU_BOX_BACK;
    const int boxWidth = ImageWidth(mMenuBox->mImage);
    // The box sits right of centre at x = width - w - w/3. For an 800-wide game and a 300-wide box
    // this gives 800 - 300 - 100 = 400.
    mMenuBox->Resize(width - boxWidth - boxWidth / 3, mMenuBoxY, boxWidth, ImageHeight(mMenuBox->mImage));
    if (!mAutoStart) {
        mMenuBox->SetVisible(true);
        mMenuBox->SetDisabled(false);
    }
    // The box is added even when auto-starting, but in that case it stays hidden and disabled.
    manager->AddWidget(mMenuBox);

    if (!mAutoStart) {
        mWelcomeBox->mImage = IMAGE_WELCOME_BOX_BACK;
        const int welcomeWidth = ImageWidth(mWelcomeBox->mImage);
        // The welcome box is centred across the screen at y 570; it is visible but disabled.
        mWelcomeBox->Resize((width - welcomeWidth) / 2, 570, welcomeWidth, ImageHeight(mWelcomeBox->mImage));
        mWelcomeBox->SetDisabled(true);
        mWelcomeBox->SetVisible(true);
    }
    manager->AddWidget(mWelcomeBox);

    if (mLogoShown && !mAutoStart) {
        Image* face = mLogoButton->mButtonImage;
        // The logo's position is derived from the game size. For 800 by 600 it comes to x = 266 -
        // 164 = 102 and y = 400 - 251 = 149.
        mLogoButton->Resize(width / 3 - 164, 2 * (height / 3) - 251, ImageWidth(face), ImageHeight(face));
        mLogoButton->SetVisible(true);
        mLogoButton->SetDisabled(false);
    }
    manager->AddWidget(mLogoButton);

    PlayerProfile::ListProfiles();
    // gProfileCount is read after ListProfiles has refreshed it.
    if (gProfileCount == 0) AskFirstName(manager);
}

void Menu::AskFirstName(WidgetManager* manager)
{
    // The name entry is centred on the screen, and the menu's boxes are hidden while it is open.
    mAddPlayerBox = new AddPlayerBox(nullptr, this, gDefaultPlayerName, true);
    Image* image = mAddPlayerBox->mImage;
    mAddPlayerBox->Resize(gGameWidth / 2 - ImageWidth(image) / 2, gGameHeight / 2 - ImageHeight(image) / 2,
                          ImageWidth(image), ImageHeight(image));
    manager->AddWidget(mAddPlayerBox);
    for (AnimatedWidget* box : {static_cast<AnimatedWidget*>(mMenuBox), static_cast<AnimatedWidget*>(mWelcomeBox)}) {
        box->SetDisabled(true);
        box->SetVisible(false);
    }
}

void Menu::OnDetached(WidgetManager* manager)
{
    Widget::OnDetached(manager);
    if (mAddPlayerBox) mAddPlayerBox->Close();
    for (Widget* child :
         {static_cast<Widget*>(mMenuBox), static_cast<Widget*>(mLogoButton), static_cast<Widget*>(mWelcomeBox)}) {
        if (!child) continue;
        manager->RemoveWidget(child);
        // Each child is removed first and then deleted later through the application rather than
        // at once.
        mApp->DeferWidgetDelete(child);
    }
    mMenuBox = nullptr;
    mLogoButton = nullptr;
    mWelcomeBox = nullptr;
}

void Menu::Update()
{
    Widget::Update();
    // A new career resets the rank to 0 and saves it before launching, so LaunchCareer no longer
    // sees the top rank.
    if (mNewCareerRequested) {
        mNewCareerRequested = false;
        mApp->mProfile->mRank = 0;
        mApp->mProfile->Save();
        LaunchAction(kCareer);
    } else if (mAutoStart && !gCurrentBoard) {
        // The board just left is deleted after this update; a new one made before that
        // would lose the current-board mark to the old one's end and never be drawn.
        LaunchAction(kCareer);
        // Cleared after the launch, so the auto-start happens only once.
        mAutoStart = false;
    }
}

void Menu::Draw(Graphics* g)
{
    // Nothing is drawn while auto-starting.
    if (mAutoStart) return;
    g->DrawImage(IMAGE_MENU_BACK, 0, 0);
    if (IMAGE_COPYRIGHT)
        g->DrawImage(IMAGE_COPYRIGHT, gGameWidth / 2 - IMAGE_COPYRIGHT->GetWidth() / 2,
                     gGameHeight - IMAGE_COPYRIGHT->GetHeight() - 15);
}

// Any pointer movement marks the menu dirty, because it is redrawn only when something changes.
void Menu::MouseMove(int, int) { MarkDirty(); }
void Menu::MouseDrag(int, int) { MarkDirty(); }

void Menu::OnButtonReleased(int id)
{
    if (id != kLogoButtonId) return;
    // An empty address from the shortcut file opens nothing.
    const std::string address = ShortcutAddress("website.url");
    if (!address.empty()) mApp->OpenWebAddress(address, false);
}

void Menu::TransitionDone(int) { StartGame(); }

void Menu::LaunchAction(int item)
{
    switch (item) {
    case kCareer: LaunchCareer(); break;
    case kOptions: OptionsDialog::Open(nullptr, this); break;
    case kQuickGame:
        mApp->mQuickGame = true;
        StartGame();
        // The button sound plays after the game has been started.
        mApp->PlaySoundPanned(DLG_BTN_SND, 0.0f, 1.0f, false);
        break;
    case kCredits: OpenCredits(); break;
    // Quit goes through the application's StartGame with a mode value of its own rather than the 0
    // that StartGame uses.
    case kQuit: mApp->StartGame(4); break;
    default: break;
    }
}

void Menu::LaunchCareer()
{
    // At the top rank a Yes/No question is shown instead of the map, and the method returns at
    // once.
    if (mApp->mProfile->mRank == kTopRank) {
        mApp->ShowDialog(kNewCareerDialog, true, Localization::GetString(129), Localization::GetString(128), "",
                         Dialog::BUTTONS_YES_NO);
        mNewCareerRequested = false;
        return;
    }
    mApp->mQuickGame = false;
    // Auto-start skips the map and starts the mission directly.
    if (mAutoStart) {
        StartGame();
        return;
    }
    Map* map = new Map(this);
    map->Resize(0, 0, gGameWidth, gGameHeight);
    mApp->PlaySoundPanned(CAMPAIGN_SND, 0.0f, 1.0f, false);
    // The map goes to the application's dialog map, and the menu keeps no pointer to it.
    mApp->AddDialogWithId(Map::kDialogId, map);
    mApp->PlaySoundPanned(DLG_BTN_SND, 0.0f, 1.0f, false);
}

void Menu::OpenCredits()
{
    mApp->PlaySoundPanned(DLG_BTN_SND, 0.0f, 1.0f, false);
    auto* credits = new CreditsDialog(nullptr, this);
    // The credits size follows the game size. For 800 by 600 it gives x 140, y 150, 475 wide and
    // 300 high.
    credits->Resize(gGameWidth / 4 - 60, gGameHeight / 4, gGameWidth / 2 + 75, gGameHeight / 2);
    mApp->AddDialogWithId(CreditsDialog::kDialogId, credits);
}

void Menu::OptionsClosed()
{
    mApp->PlaySoundPanned(OPTIONS_DLG_SND, 0.0f, 1.0f, false);
    RegainFocus();
}

void Menu::StartGame() { mApp->StartGame(0); }
void Menu::StartGameFromHelp() { StartGame(); }

void Menu::RegainFocus()
{
    // Does nothing without an application or a widget manager.
    if (mApp && mApp->GetWidgetManager()) mApp->GetWidgetManager()->SetFocus(this);
}

}  // namespace Lumo
