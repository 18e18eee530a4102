// How many processors this process may keep busy: the affinity mask, then the CPU quota of
// the process's cgroup and of every cgroup above it (the smallest one holds).
#include "platform/cpus.h"

#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {
constexpr const char* kCgroupRoot = "/sys/fs/cgroup";

// A whole number at the start of s (blanks and a line end around it allowed).
bool parse_int(std::string_view s, long long& v) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

bool read_text(const std::string& path, std::string& text) {
  std::ifstream f(path);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  text = s.str();
  return true;
}

int affinity_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// The smallest quota found from dir up to the root of the hierarchy at root (0: none).
template <class QuotaAt>
double smallest_quota(const std::string& root, std::string dir, QuotaAt quota_at) {
  double best = 0;
  for (;;) {
    double q = quota_at(root + dir);
    if (q > 0 && (best == 0 || q < best)) best = q;
    if (dir.empty() || dir == "/") break;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos || slash == 0 ? std::string() : dir.substr(0, slash);
  }
  return best;
}

// The quota of the cgroups this process is in: /proc/self/cgroup names them (a path that is
// not there, as inside a container's own namespace, is looked at from the root).
double cgroup_quota() {
  std::ifstream f("/proc/self/cgroup");
  std::string line;
  double best = 0;
  auto take = [&best](double q) {
    if (q > 0 && (best == 0 || q < best)) best = q;
  };
  while (std::getline(f, line)) {
    size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
    if (path == "/") path.clear();
    if (controllers.empty()) {  // v2
      const std::string root = kCgroupRoot;
      take(smallest_quota(root, path, [](const std::string& d) {
        std::string t;
        return read_text(d + "/cpu.max", t) ? cpu_max_quota(t) : 0.0;
      }));
      continue;
    }
    std::stringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) {
      if (name != "cpu") continue;
      for (const char* mount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"}) {
        const std::string root = std::string(kCgroupRoot) + mount;
        take(smallest_quota(root, path, [](const std::string& d) {
          std::string q, p;
          return read_text(d + "/cpu.cfs_quota_us", q) && read_text(d + "/cpu.cfs_period_us", p)
                     ? cfs_quota(q, p)
                     : 0.0;
        }));
      }
    }
  }
  return best;
}
}  // namespace

double cpu_max_quota(std::string_view cpu_max) {
  while (!cpu_max.empty() && cpu_max.back() == '\n')
    cpu_max.remove_suffix(1);
  size_t blank = cpu_max.find(' ');
  std::string_view quota = cpu_max.substr(0, blank);
  std::string_view period = blank == std::string_view::npos ? "100000" : cpu_max.substr(blank + 1);
  if (quota == "max") return 0;
  long long q, p;
  if (!parse_int(quota, q) || !parse_int(period, p) || q <= 0 || p <= 0) return 0;
  return static_cast<double>(q) / static_cast<double>(p);
}

double cfs_quota(std::string_view quota_us, std::string_view period_us) {
  long long q, p;
  if (!parse_int(quota_us, q) || !parse_int(period_us, p) || q <= 0 || p <= 0) return 0;
  return static_cast<double>(q) / static_cast<double>(p);
}

int cpus_within(int affinity, double quota) {
  int n = affinity > 0 ? affinity : 1;
  if (quota > 0) {
    // A quota of 1.5 processors keeps two threads busy most of the time; less than one, one.
    double limit = std::ceil(quota - 1e-9);
    if (limit < n) n = limit < 1 ? 1 : static_cast<int>(limit);
  }
  return n;
}

bool cpu_has_avx2() {
#if defined(__x86_64__)
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
#else
  return false;
#endif
}

bool cpu_has_bit_ops() {
#if defined(__x86_64__)
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
  }();
  return have;
#else
  return false;
#endif
}

int usable_cpus() {
  static const int n = cpus_within(affinity_cpus(), cgroup_quota());
  return n;
}
