// The processor count: quota files of cgroup v1 and v2, and the count they leave.
#include "platform/cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {
TEST(CpuQuota, CgroupV2CpuMax) {
  // The quota is the first number divided by the second, so 150000 over 100000 gives 1.5
  // processors. Zero stands for no limit, and malformed text gives it too.
  struct Case {
    const char* text;
    double quota;
  } cases[] = {
      {"max 100000\n", 0},
      {"max", 0},
      {"100000 100000\n", 1.0},
      {"150000 100000\n", 1.5},
      {"50000 100000", 0.5},
      {"200000 50000\n", 4.0},
      {"100000", 1.0},  // the period may be left out (it is 100000 then)
      {"", 0},
      {"abc 100000", 0},
      {"-1 100000", 0},
      {"100000 0", 0},
      {"100000 100000 7", 0},
      {"1e5 100000", 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(cpu_max_quota(c.text), c.quota) << '"' << c.text << '"';
}

TEST(CpuQuota, CgroupV1Cfs) {
  // Here the two numbers come from separate files. An empty period gives 0, where the v2 form
  // falls back to 100000.
  struct Case {
    const char* quota;
    const char* period;
    double result;
  } cases[] = {
      {"-1\n", "100000\n", 0},   {"200000\n", "100000\n", 2.0},
      {"25000", "100000", 0.25}, {"", "100000", 0},
      {"100000", "", 0},         {"100000", "0", 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(cfs_quota(c.quota, c.period), c.result) << c.quota << " / " << c.period;
}

TEST(CpuQuota, CountWithinAffinityAndQuota) {
  // A quota is rounded up, then held between 1 and the affinity count: 1.5 gives 2, 0.5 gives 1,
  // and 8.0 on two processors stays 2. A quota of 0 leaves the affinity count alone.
  struct Case {
    int affinity;
    double quota;
    int threads;
  } cases[] = {
      {15, 0, 15}, {15, 2.0, 2}, {15, 1.5, 2}, {15, 0.5, 1},         {15, 1.0, 1},
      {2, 8.0, 2}, {1, 0, 1},    {0, 0, 1},    {4, 3.9999999999, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cpus_within(c.affinity, c.quota), c.threads)
        << c.affinity << " cpus, quota " << c.quota;
}

TEST(CpuQuota, NeverMoreThanTheAffinityMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  // A quota on the host may lower the count, so only its bounds can be checked.
  EXPECT_GE(usable_cpus(), 1);
  EXPECT_LE(usable_cpus(), CPU_COUNT(&set));
}
}  // namespace
