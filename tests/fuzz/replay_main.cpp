// Replays the kept inputs of a fuzz target built with the ordinary compiler, so that every input
// of its corpus (the regression inputs above all) runs with the other tests.
// Usage: <replay> <folder>...; a missing folder is skipped, but the run fails when no folder
// holds an input (a corpus that went astray). A crash names its input.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

char currentInput[4096] = "(the empty input)";

void nameInputAndDie(int sig) {
    static const char kPrefix[] = "\nreplay: crashed on ";
    (void)!write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
    (void)!write(STDERR_FILENO, currentInput, strlen(currentInput));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

int main(int argc, char **argv) {
    for (const int sig : {SIGSEGV, SIGABRT, SIGILL, SIGFPE, SIGBUS, SIGTRAP})
        std::signal(sig, nameInputAndDie);
    namespace fs = std::filesystem;
    std::vector<std::string> folders(argv + 1, argv + argc);
    LLVMFuzzerInitialize(&argc, &argv);

    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(""), 0);
    int total = 0;
    for (const std::string &folder : folders) {
        if (!fs::is_directory(folder))
            continue;
        std::vector<fs::path> files;
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path &file : files) {
            std::snprintf(currentInput, sizeof currentInput, "%s", file.c_str());
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            ++total;
        }
    }
    std::printf("replayed %d inputs\n", total);
    if (total == 0) {
        std::fprintf(stderr, "replay: no inputs found\n");
        return 1;
    }
    return 0;
}
