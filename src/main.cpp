// Placeholder until the main window lands: proves the program links and starts.
#include <cstdio>

int main() {
    std::puts("Korvo32: the main window is not built yet.");
    return 0;
}
