// A short, repeatable fuzz run for the test suite, linked with one target in place of libFuzzer's
// main (the suite is built with gcc): the target's seed files, then inputs mutated from them with
// a fixed random seed, until a count or a time is reached. A fault aborts the run under the
// sanitizers as it would abort libFuzzer.
//   fuzz_<Target>_short SEED_FOLDER [RUNS [SECONDS]]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxInput = 64 * 1024;
constexpr std::size_t kMaxPool = 256;

// Bytes the readers give meaning to: line ends, separators, CP932 lead bytes, UTF-8, escapes.
constexpr std::string_view kTokens[] = {
    "\r\n",
    "\n",
    "\r",
    ":",
    ";",
    "=",
    "\t",
    " ",
    ",",
    "\"",
    "\\",
    "(",
    ")",
    "<",
    ">",
    "@",
    "|",
    "\x81",
    "\x82",
    "\x9f",
    "\xe0",
    "\xfc",
    "\x81\x40",
    "\xe3\x81\x82",
    "\xf0\x9f\x98\x80",
    "\xff",
    std::string_view("\0", 1),
    "=\r\n",
    "-1",
    "2147483648",
    "99999999999999999999",
    "BEGIN:VCARD\r\n",
    "END:VCARD\r\n",
    "VERSION:3.0\r\n",
    "EMAIL:",
    "NOTE;ENCODING=QUOTED-PRINTABLE:",
    "%s%n",
    "C:\\",
    "../",
};

std::vector<std::string> ReadSeeds(const fs::path& folder) {
    std::vector<std::string> seeds;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    std::string Mutate(const std::vector<std::string>& pool) {
        std::string input = pool[Below(pool.size())];
        const std::size_t steps = 1 + Below(4);
        for (std::size_t i = 0; i < steps; ++i)
            Step(input, pool);
        if (input.size() > kMaxInput)
            input.resize(kMaxInput);
        return input;
    }

private:
    std::size_t Below(std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
    }
    std::size_t Place(const std::string& input) { return Below(input.size() + 1); }

    void Step(std::string& input, const std::vector<std::string>& pool) {
        switch (Below(7)) {
        case 0: // one bit
            if (!input.empty())
                input[Below(input.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 1: // one byte
            if (!input.empty())
                input[Below(input.size())] = static_cast<char>(Below(256));
            break;
        case 2: // a token the readers know
            input.insert(Place(input), kTokens[Below(std::size(kTokens))]);
            break;
        case 3: { // a piece cut out
            const std::size_t from = Place(input);
            input.erase(from, Below(input.size() - from + 1));
            break;
        }
        case 4: { // a piece copied elsewhere
            const std::size_t from = Place(input);
            const std::string piece = input.substr(from, Below(input.size() - from + 1));
            input.insert(Place(input), piece);
            break;
        }
        case 5: { // a run of one byte: long lines, long fields
            const char byte =
                input.empty() || Below(2) ? static_cast<char>(Below(256)) : input[Below(input.size())];
            input.insert(Place(input), std::string(1 + Below(1200), byte));
            break;
        }
        default: { // a piece of another input
            const std::string& other = pool[Below(pool.size())];
            const std::size_t from = Place(other);
            input.insert(Place(input), other.substr(from, Below(other.size() - from + 1)));
            break;
        }
        }
    }

    std::mt19937 m_random;
};

void RunOne(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [RUNS [SECONDS]]\n", argv[0]);
        return 2;
    }
    const long runs = argc > 2 ? std::atol(argv[2]) : 2000;
    const long seconds = argc > 3 ? std::atol(argv[3]) : 20;
    std::vector<std::string> pool = ReadSeeds(argv[1]);
    const std::size_t seedCount = pool.size();
    pool.emplace_back();
    for (const std::string& seed : pool)
        RunOne(seed);
    Mutator mutator(20240601);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long done = 0;
    for (; done < runs && std::chrono::steady_clock::now() < deadline; ++done) {
        std::string input = mutator.Mutate(pool);
        RunOne(input);
        // Some inputs breed further ones, so mutations build on each other.
        if (done % 8 == 0) {
            if (pool.size() < kMaxPool)
                pool.push_back(std::move(input));
            else
                pool[seedCount + 1 + static_cast<std::size_t>(done) % (kMaxPool - seedCount - 1)] =
                    std::move(input);
        }
    }
    std::printf("%zu seed inputs and %ld mutated inputs read\n", seedCount, done);
    return 0;
}
