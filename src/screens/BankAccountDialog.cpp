/*
 * Draws the longer credits over the credits dialog's frame and shared logos, and places the
 * inherited OK button lower than the base dialog does.
 */
#include "screens/BankAccountDialog.h"

#include "catalogue/ResourceIds.h"
#include "graphics/Graphics.h"

#include <initializer_list>

namespace Lumo {

namespace {

const Color kTitleColour(255, 250, 153);
const Color kNameColour(168, 231, 160);

struct PlacedText {
    const char* text;
    int x, y;
};

// Sets the colour once for the whole group, then draws each text at its fixed position.
void DrawTexts(Graphics* g, const Color& colour, std::initializer_list<PlacedText> texts)
{
    g->SetColor(colour);
    for (const PlacedText& t : texts) g->DrawString(t.text, t.x, t.y);
}

}  // namespace

void BankAccountDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // This calls Dialog::Resize directly and skips CreditsDialog::Resize, so this placement
    // replaces the base one rather than following it.
    PlaceOkButton(x + 522, y + 510, 202);
}

void BankAccountDialog::Draw(Graphics* g)
{
    Dialog::Draw(g);
    DrawLogos(g);
    g->SetFont(FONT_CREDITS_COOL);
    DrawTexts(g, kTitleColour, {{"Keldra Studio", 133, 240}, {"Quellsoft", 415, 240}});
    DrawTexts(g, kNameColour, {{"Design and code: Mira Holtz", 39, 288}, {"Art and sound: Oskar Venn", 380, 288}});
    DrawTexts(g, kTitleColour, {{"Our Special Thanks To:", 222, 356}});
    DrawTexts(g, kNameColour,
              {{"Ilse Marran", 100, 405}, {"Teodor Quill", 423, 405}, {"Rasa Demmin", 85, 455}, {"Bruno Ashgrove", 365, 455}});
}

}  // namespace Lumo
