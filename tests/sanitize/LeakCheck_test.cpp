// The sanitizer build counts leaks: memory of ours that is never freed fails the test that
// leaked it. (Mesa's driver is excused in tests/sanitize/lsan.supp, and only it.)
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

char* volatile g_lost = nullptr;

TEST(LeakCheck, OurOwnLeakFailsTheProcess) {
    if (!kAddressSanitizer) GTEST_SKIP() << "leaks are counted in the sanitizer build";
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        g_lost = new char[100];
        g_lost[0] = 1;
        g_lost = nullptr; // the only pointer to it is gone
        std::exit(0); // the leak check runs at exit
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0) << "a leak of ours went unnoticed: is leak checking off?";
}

} // namespace
