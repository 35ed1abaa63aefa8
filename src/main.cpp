#include <cstdio>

int main() {
    std::printf("varnok\n");
    return 0;
}
