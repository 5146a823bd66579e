// corvane-command NUMBER: sends one command (1079, 1082 or 1083) to the
// Corvane of this user that runs (CommandChannel.h). Exit status: 0 sent,
// 1 nobody listens, 2 usage.
#include "app/program/CommandChannel.h"

#include <cstdio>

int main(int argc, char** argv) {
    const auto command = argc == 2 ? ParseCorvaneCommand(argv[1]) : std::nullopt;
    if (!command) {
        std::fprintf(stderr, "usage: corvane-command 1079|1082|1083\n");
        return 2;
    }
    auto path = CommandChannelPath();
    if (!path) {
        std::fprintf(stderr, "corvane-command: %s\n", path.error().context.c_str());
        return 1;
    }
    if (auto sent = SendCorvaneCommand(*path, *command); !sent) {
        std::fprintf(stderr, "corvane-command: %s (is Corvane running?)\n",
                     sent.error().context.c_str());
        return 1;
    }
    return 0;
}
