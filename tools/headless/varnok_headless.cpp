#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::printf("varnok-headless\n");
    return 0;
}
