// Replays a fuzz target's corpus without libFuzzer, so that an ordinary g++ build runs every
// committed input through the target as a test. Arguments are files or directories (not recursed).
// Exit status 0 when every input ran; a crash or a sanitizer report ends the process as it would
// under libFuzzer.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace
{

bool replayFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIR-OR-FILE...\n", argv[0]);
        return 2;
    }
    int inputs = 0;
    bool allRead = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(arg, error)) {
            for (const auto &entry : std::filesystem::directory_iterator(arg, error)) {
                if (!entry.is_regular_file())
                    continue;
                allRead = replayFile(entry.path()) && allRead;
                ++inputs;
            }
        } else {
            allRead = replayFile(arg) && allRead;
            ++inputs;
        }
        if (error) {
            std::fprintf(stderr, "cannot list %s: %s\n", arg.c_str(), error.message().c_str());
            allRead = false;
        }
    }
    std::printf("replayed %d inputs\n", inputs);
    // An empty corpus is a mistake in the set-up, not a pass.
    return allRead && inputs > 0 ? 0 : 1;
}
