// Opening a web address in the user's browser.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Starts the launcher ("xdg-open") with the address as its only argument, never through a
// shell. Only http:// and https:// addresses without blanks or control characters are
// opened; the Windows-1251 address is passed as UTF-8. True when the launcher started.
bool OpenWebAddress(std::string_view address);

// The launcher program, looked up in PATH unless it holds a '/'. Tests put a stand-in here.
void SetWebLauncher(std::string program);

}  // namespace plat
