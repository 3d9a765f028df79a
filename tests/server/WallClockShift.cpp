// Preloaded into a dealer under test: moves the wall clock (CLOCK_REALTIME) a day ahead on SIGUSR2 and a
// day back on SIGUSR1, leaving the monotonic clock alone, as an operator's or a time service's change would.
#include <csignal>
#include <ctime>
#include <dlfcn.h>
#include <sys/time.h>

namespace {

volatile std::sig_atomic_t g_days = 0;
using ClockGetTime = int (*)(clockid_t, timespec*);
using GetTimeOfDay = int (*)(timeval*, void*);
ClockGetTime g_real = nullptr;
GetTimeOfDay g_realTimeOfDay = nullptr;

void onSignal(int sig) { g_days = g_days + (sig == SIGUSR2 ? 1 : -1); }

__attribute__((constructor)) void install()
{
    struct sigaction a = {};
    a.sa_handler = onSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &a, nullptr);
    sigaction(SIGUSR2, &a, nullptr);
}

} // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts) noexcept
{
    if (!g_real) g_real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int rc = g_real(id, ts);
    if (rc == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) ts->tv_sec += static_cast<time_t>(g_days) * 86400;
    return rc;
}

extern "C" int gettimeofday(timeval* tv, void* tz) noexcept
{
    if (!g_realTimeOfDay) g_realTimeOfDay = reinterpret_cast<GetTimeOfDay>(dlsym(RTLD_NEXT, "gettimeofday"));
    const int rc = g_realTimeOfDay(tv, tz);
    if (rc == 0 && tv) tv->tv_sec += static_cast<time_t>(g_days) * 86400;
    return rc;
}
