// DataMgr over the real save file: every setter has written its key by the time it returns, so
// a process killed right after a setter keeps the value (the store itself is tested on its own).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/prefs.h"
#include "progress/data_mgr.h"

TEST(DataMgrOnDisk, EverySetterSurvivesAKillRightAfterItReturns) {
    char tmpl[] = "/tmp/quorbel_datamgr_kill_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto r = platform::OpenSqlitePrefs(dir);
        if (!r.prefs) _exit(2);
        DataMgr::Bind(r.prefs.get());
        DataMgr::Level_Unlocks(7);
        DataMgr::Level(6);
        DataMgr::TotalStars(321);
        DataMgr::Completed_Count(9);
        DataMgr::Prop2_Count(-3);
        DataMgr::ArcadeLevel(4);
        DataMgr::GameGuide_1(false);
        DataMgr::Music(false);
        char ack = 1;
        if (write(fds[1], &ack, 1) != 1) _exit(3);
        for (;;) pause();  // killed here, with the store still open
    }
    close(fds[1]);
    char ack = 0;
    ASSERT_EQ(read(fds[0], &ack, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto r = platform::OpenSqlitePrefs(dir);
    ASSERT_TRUE(r.prefs);
    DataMgr::Bind(r.prefs.get());
    EXPECT_EQ(DataMgr::Level_Unlocks(), 7);
    EXPECT_EQ(DataMgr::Level(), 6);
    EXPECT_EQ(DataMgr::TotalStars(), 321);
    EXPECT_EQ(DataMgr::Completed_Count(), 9);
    EXPECT_EQ(DataMgr::Prop2_Count(), 0);
    EXPECT_EQ(DataMgr::ArcadeLevel(), 4);
    EXPECT_FALSE(DataMgr::GameGuide_1());
    EXPECT_TRUE(DataMgr::GameGuide_2());
    EXPECT_FALSE(DataMgr::Music());
    DataMgr::Bind(nullptr);
    r.prefs.reset();
    std::filesystem::remove_all(dir);
}
