// The pseudo-terminal harness starts each program as a terminal would, whatever the suite was
// started with: a suite run as a background job or under nohup ignores SIGINT or SIGHUP, and
// the programs (rightly) keep an ignored signal ignored, so the harness must hand them the
// default dispositions and an empty signal mask.
#include "tests/pty_session.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>

#include <csignal>

namespace ils {
namespace {

// Ignores SIGINT and SIGHUP and blocks SIGTERM in this process until the end of the scope.
class SuiteStartedUnderNohup {
 public:
  SuiteStartedUnderNohup() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGHUP, &ignore, &oldHup_);
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &oldMask_);
  }
  ~SuiteStartedUnderNohup() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGHUP, &oldHup_, nullptr);
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  SuiteStartedUnderNohup(const SuiteStartedUnderNohup&) = delete;
  SuiteStartedUnderNohup& operator=(const SuiteStartedUnderNohup&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldHup_ {};
  sigset_t oldMask_{};
};

TEST(PtySession, ProgramGetsDefaultSignalsWhateverTheSuiteIgnoresOrBlocks) {
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
    int status = 0;
    {
      SuiteStartedUnderNohup nohup;
      PtySession pty(ILSCALC_BINARY);
      ASSERT_TRUE(pty.waitAt(7, 1, "retains the current directory for data storage: "))
          << pty.dump();
      if (sig == SIGINT) {
        pty.type("\x03");  // the terminal turns Ctrl+C into SIGINT
      } else {
        kill(pty.pid(), sig);
      }
      status = pty.waitExit(PtySession::Millis(5000));
    }
    ASSERT_NE(status, -1) << "signal " << sig << " did not end the program";
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
  }
}

}  // namespace
}  // namespace ils
