/*
 * Passes the arguments after the program name and the standard streams to RunVolumeSerialTool.
 */
#include "volmark/VolumeSerialTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int code = volmark::RunVolumeSerialTool(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
