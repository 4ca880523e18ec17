// Starts the program and its baselines as separate processes, interleaved round by round so that
// whatever else the machine is doing falls on all of them alike, and prints the medians of the
// time to the first paint and of the peak memory, the spread, and the program's ratios to each
// baseline. Offscreen by default; --platform xcb runs them on the X server in DISPLAY (a virtual
// one with a session bus of its own: bench/run.sh starts both).

#include "machine_note.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Variant
{
    const char* title;
    const char* path;
    std::vector<double> paintMs; // from the parent's spawn to the end of the first paint
    std::vector<double> inProcessMs; // from the child's main() to the end of the first paint
    std::vector<double> cpuMs; // user and system time of the whole run, start to exit
    std::vector<double> peakMb;
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Reads until the writer closes its end; false if that takes longer than timeoutMs.
bool ReadAll(int fd, std::string& text, int timeoutMs = -1)
{
    char buffer[4096];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// One start of one variant; false (with the child's output shown) when it did not report a paint.
bool RunOnce(Variant& variant)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    char errorsPath[] = "/tmp/tiveron-bench-XXXXXX";
    const int errors = mkstemp(errorsPath);
    unlink(errorsPath);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(variant.path), nullptr};

    pid_t child = 0;
    const long long started = MonotonicNs();
    const int spawned = posix_spawn(&child, variant.path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", variant.path, std::strerror(spawned));
        close(out[0]);
        close(errors);
        return false;
    }
    // A start-up that never paints would hang the whole run.
    std::string output;
    if (!ReadAll(out[0], output, 30'000))
        kill(child, SIGKILL);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);

    long long paintNs = 0;
    long long mainNs = 0;
    const char* line = std::strstr(output.c_str(), "first_paint_ns=");
    const bool reported = line && std::sscanf(line, "first_paint_ns=%lld main_ns=%lld", &paintNs, &mainNs) == 2;
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        lseek(errors, 0, SEEK_SET);
        std::string messages;
        ReadAll(errors, messages);
        std::fprintf(stderr, "%s did not paint and exit cleanly (status %d)\n%s%s", variant.path, status,
                     output.c_str(), messages.c_str());
        close(errors);
        return false;
    }
    close(errors);
    variant.paintMs.push_back(static_cast<double>(paintNs - started) / 1e6);
    variant.inProcessMs.push_back(static_cast<double>(paintNs - mainNs) / 1e6);
    variant.cpuMs.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    variant.peakMb.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0); // ru_maxrss is in KiB
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Min(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double Max(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

void PrintRow(const Variant& variant)
{
    std::printf("%-26s %7.1f %6.1f %6.1f  %7.1f  %6.1f   %7.2f %6.2f %6.2f\n", variant.title, Median(variant.paintMs),
                Min(variant.paintMs), Max(variant.paintMs), Median(variant.inProcessMs), Median(variant.cpuMs),
                Median(variant.peakMb), Min(variant.peakMb), Max(variant.peakMb));
}

// The program's median over the baseline's, and the spread of the same ratio taken round by round.
void PrintRatio(const char* title, const Variant& program, const Variant& baseline)
{
    auto paired = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a.size(); ++i)
            ratios.push_back(a[i] / b[i]);
        return ratios;
    };
    const std::vector<double> time = paired(program.paintMs, baseline.paintMs);
    const std::vector<double> memory = paired(program.peakMb, baseline.peakMb);
    const std::vector<double> cpu = paired(program.cpuMs, baseline.cpuMs);
    // The median of the rounds' own ratios: each pair ran back to back, under the same load.
    std::printf("%-15s time %.3fx, paired %.3fx (rounds %.2f..%.2f)  CPU %.3fx (rounds %.2f..%.2f)  memory %.3fx\n",
                title, Median(program.paintMs) / Median(baseline.paintMs), Median(time), Min(time), Max(time),
                Median(program.cpuMs) / Median(baseline.cpuMs), Min(cpu), Max(cpu), Median(memory));
}

} // namespace

int main(int argc, char* argv[])
{
    int rounds = 40;
    int warmUp = 3;
    std::string platform = "offscreen";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "offscreen") == 0 || std::strcmp(argv[i + 1], "xcb") == 0)) {
            platform = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--platform offscreen|xcb]\n", argv[0]);
            return 2;
        }
    }
    // Every variant runs on the one platform asked for, and the toolkit looks for no other.
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    std::string display;
    if (platform == "xcb") {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) {
            std::fprintf(stderr, "--platform xcb needs an X server in DISPLAY (bench/run.sh starts one)\n");
            return 2;
        }
        // Without a session bus, every process starts dbus-launch for one, and pays for it.
        display = std::string(", DISPLAY=") + name +
            (std::getenv("DBUS_SESSION_BUS_ADDRESS") ? ", with a session bus" : ", NO session bus");
    }

    const std::string machineBefore = Bench::MachineNote();
    std::vector<Variant> variants{
        {"(a) empty window", TIVERON_BENCH_EMPTY_WINDOW, {}, {}, {}, {}},
        {"(a1) bold sentence", TIVERON_BENCH_TEXT_WINDOW, {}, {}, {}, {}},
        {"(a2) sentence and list", TIVERON_BENCH_TEXT_LIST, {}, {}, {}, {}},
        {"(b) same windows in code", TIVERON_BENCH_CODED_WINDOWS, {}, {}, {}, {}},
        {"tiveron (reads layouts)", TIVERON_BENCH_PROGRAM, {}, {}, {}, {}},
    };
    for (int round = 0; round < warmUp + rounds; ++round) {
        for (Variant& variant : variants) {
            if (!RunOnce(variant))
                return 1;
            if (round < warmUp) {
                variant.paintMs.clear();
                variant.inProcessMs.clear();
                variant.cpuMs.clear();
                variant.peakMb.clear();
            }
        }
    }

    std::printf("Start-up to first paint, %d interleaved rounds after %d warm-up, QT_QPA_PLATFORM=%s%s\n", rounds,
                warmUp, platform.c_str(), display.c_str());
    std::printf("Machine: %s\n", machineBefore.c_str());
    std::printf("%-26s %21s  %7s  %6s   %22s\n", "", "first paint, ms", "from", "CPU", "peak RSS, MiB");
    std::printf("%-26s %7s %6s %6s  %7s  %6s   %7s %6s %6s\n", "", "median", "min", "max", "main()", "ms", "median",
                "min", "max");
    for (const Variant& variant : variants)
        PrintRow(variant);
    std::printf("\n");
    const Variant& program = variants.back();
    PrintRatio("tiveron / (a)", program, variants[0]);
    PrintRatio("tiveron / (a1)", program, variants[1]);
    PrintRatio("tiveron / (a2)", program, variants[2]);
    PrintRatio("tiveron / (b)", program, variants[3]);
    return 0;
}
