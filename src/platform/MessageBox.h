// Modal message boxes. Where no box can be shown (tests, headless video drivers, no display)
// the text goes to the debug log and the box is answered as configured.
#pragma once
#include <string_view>

namespace plat {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { Information, Warning, Error };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Title and text are Windows-1251. Closing the box without a button gives Cancel or No
// (Ok for a box with only OK).
MessageAnswer ShowMessageBox(std::string_view title, std::string_view text,
                             MessageButtons buttons, MessageIcon icon);

// How boxes are answered where none can be shown: Ok or Yes accept (the default), Cancel
// or No decline; a box with only OK is always answered Ok.
void SetHeadlessMessageAnswer(MessageAnswer answer);

}  // namespace plat
