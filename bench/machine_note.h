#pragma once

// One line about the machine a run happened on, printed above the figures: what else was running
// (the load average) and whether the run was shielded from it (its scheduling class) say how far
// to trust the spread.

#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace Bench {

inline std::string MachineNote()
{
    std::string cpu = "unknown processor";
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) {
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::string load = "?";
    std::ifstream loadavg("/proc/loadavg");
    loadavg >> load;
    const int policy = sched_getscheduler(0);
    const std::string scheduling = policy == SCHED_FIFO ? "real-time (SCHED_FIFO)"
        : policy == SCHED_RR                            ? "real-time (SCHED_RR)"
                                                        : "normal";
    return cpu + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs, load average " + load +
        ", scheduling " + scheduling;
}

} // namespace Bench
