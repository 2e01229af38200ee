// The error log "ScrError.txt": while the program runs as a screen saver, every message box
// becomes one line of it instead.
#pragma once
#include <string>

namespace Lumo {

// Appends "<text> <hh:mm:ss> <tick>" to folder + "ScrError.txt". The first line of a
// process replaces the old file; later ones are appended. Nothing happens when the file
// cannot be opened.
void AppendErrorLog(const std::string& folder, const std::string& text);

// The build's language code: 1 Portuguese, 2 Polish, 3 Russian, 4 and 99 Czech, any
// other value English. It picks the columns of the localized texts.
extern int gLanguageCode;

// The caption of fatal-error boxes in the language, Windows-1251.
std::string FatalErrorCaption(int languageCode);

}  // namespace Lumo
