// Placeholder entry point until the windowed app lands.
#include <cstdio>
int main() {
    std::puts("Gem Mosaic: the windowed game is not built yet.");
    return 0;
}
