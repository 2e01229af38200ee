// The process's pak interface, made by a static initializer so that it is published before
// the program starts. Kept in its own file: a program that never names it (a test of the
// plain stdio path) runs without an interface.
#include "resources/PakInterface.h"

PakInterface* CreatePakInterface()
{
    return new PakInterface();
}

PakInterface* gPakInterface = CreatePakInterface();
