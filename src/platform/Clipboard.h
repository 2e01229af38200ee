// The system clipboard's text. The game's texts are Windows-1251; the clipboard holds UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Puts the text on the clipboard (up to a first NUL, which C strings cannot carry); false
// when there is no clipboard.
bool PutClipboardText(std::string_view text);
// The clipboard's text; characters Windows-1251 lacks become '?'. Empty when there is none.
std::string ClipboardText();

}  // namespace plat
