// varnok-headless: runs a room of the game with no window, GPU or sound card and prints what the
// watched instances do as JSON lines. See headless_run.hpp for the options and the output.
#include <iostream>
#include <string>
#include <vector>

#include "headless/headless_run.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vk::run_headless(args, std::cout, std::cerr);
}
