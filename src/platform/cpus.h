// How many processors this process may keep busy: its affinity mask and its cgroup's CPU quota.
#pragma once
#include <string_view>

// The threads worth starting for work that keeps each one busy: the processors of the affinity
// mask, fewer where a cgroup quota (v2 cpu.max, v1 cfs quota) allows less; at least 1.
// Measured once and kept.
int usable_cpus();

// True when the processor runs AVX2 instructions (the vector loops pick their twin by it).
bool cpu_has_avx2();
// True when the processor has POPCNT, BMI1 and BMI2 (bit counts and shifts by a variable are
// one instruction each).
bool cpu_has_bit_ops();

// The quota a cgroup v2 cpu.max file holds ("QUOTA PERIOD" or "max PERIOD"), in processors;
// 0 when there is none or the text is not understood.
double cpu_max_quota(std::string_view cpu_max);
// The same for cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us (a quota of -1: none).
double cfs_quota(std::string_view quota_us, std::string_view period_us);
// The thread count for an affinity mask of `affinity` processors and a quota (0: none).
int cpus_within(int affinity, double quota);
