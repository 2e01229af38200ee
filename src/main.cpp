// Process entry. The application object is created here once the shell exists.
#include <cstdio>

int main(int, char**)
{
    std::puts("Torvanel: the application shell is not built yet.");
    return 0;
}
