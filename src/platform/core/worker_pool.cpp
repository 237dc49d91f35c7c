// fork/pipe/poll worker pool: each worker reads job indices from its own pipe and writes one
// result line per job back; the parent hands the next job to whichever worker answered.
#include "platform/core/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace platform {

namespace {

// Runs jobs in forked children and survives the death of any one of them. Spawn gives a child two
// pipes and enters WorkerMain, which answers each index line with "index, tab, result".
// RunInWorkers polls the result pipes, stores each answer and hands that worker its next index;
// closing a job pipe is the signal to finish. End of file on a result pipe leads to Reap, whose
// text becomes the crash reason if a job was still held. A worker holds at most one job, so a
// death costs only that job.
bool WriteAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        const ssize_t n = ::write(fd, s.data() + off, s.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Bytes after the newline stay in buffer for the next call, so the caller must pass the same
// buffer each time. End of file or a read error gives false, and an unfinished last line is not
// delivered.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        const size_t nl = buffer.find('\n');
        if (nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

[[noreturn]] void WorkerMain(int jobsIn, int resultsOut, const std::function<std::string(size_t)>& work) {
    std::string buffer, line;
    while (ReadLine(jobsIn, buffer, line)) {
        const size_t index = std::stoul(line);
        std::string result = work(index);
        // A newline ends the record, so one inside the result would split it in two. Tabs may
        // stay, as the parent cuts at the first one only.
        for (char& c : result)
            if (c == '\n') c = ' ';
        if (!WriteAll(resultsOut, std::to_string(index) + "\t" + result + "\n")) break;
    }
    // _exit skips stdio flushing and the exit handlers inherited from the parent, so stderr is
    // flushed by hand.
    std::fflush(stderr);
    ::_exit(0);
}

struct Worker {
    pid_t pid = -1;
    int jobsOut = -1;    // parent writes job indices
    int resultsIn = -1;  // parent reads results
    std::string buffer;
    long job = -1;       // the job it holds, -1 idle
};

bool Spawn(Worker& w, const std::function<std::string(size_t)>& work, const std::vector<Worker>& others) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return false;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    // Text still buffered at fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        // A job pipe reports end of file only when every copy of its write end is closed; a copy
        // inherited here would keep another worker waiting after the parent closed its own.
        for (const Worker& o : others) {  // a worker keeps no other worker's pipes open
            if (o.jobsOut >= 0) ::close(o.jobsOut);
            if (o.resultsIn >= 0) ::close(o.resultsIn);
        }
        // Does not return, so the child never runs on into the parent's code below.
        WorkerMain(toChild[0], fromChild[1], work);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // A replacement reuses the slot, so the old worker's partial line and job number must go.
    w = Worker{};
    w.pid = pid;
    w.jobsOut = toChild[1];
    w.resultsIn = fromChild[0];
    return true;
}

std::string Reap(Worker& w) {
    // Closed before waiting: an idle worker leaves its read loop only at end of file, and waitpid
    // would otherwise block on it.
    if (w.jobsOut >= 0) ::close(w.jobsOut);
    if (w.resultsIn >= 0) ::close(w.resultsIn);
    w.jobsOut = w.resultsIn = -1;
    int status = 0;
    std::string how = "the worker vanished";
    if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid) {
        if (WIFSIGNALED(status)) how = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        else if (WIFEXITED(status)) how = "exit code " + std::to_string(WEXITSTATUS(status));
    }
    w.pid = -1;
    return how;
}

}  // namespace

std::vector<JobOutcome> RunInWorkers(int workers, size_t count, const std::function<std::string(size_t)>& work,
                                     const std::function<void(size_t, const JobOutcome&)>& onOutcome) {
    std::vector<JobOutcome> out(count);
    if (count == 0) return out;
    ::signal(SIGPIPE, SIG_IGN);
    // Never more workers than jobs and at least one: 8 workers for 3 jobs become 3, and 0 becomes
    // 1.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(count)));
    // Not resized afterwards, so the Worker pointers gathered for poll stay valid.
    std::vector<Worker> pool(static_cast<size_t>(workers));
    size_t next = 0, finished = 0;

    auto handOut = [&](Worker& w) {
        if (next >= count) {  // nothing left: let it finish
            if (w.jobsOut >= 0) ::close(w.jobsOut), w.jobsOut = -1;
            return;
        }
        w.job = static_cast<long>(next);
        if (!WriteAll(w.jobsOut, std::to_string(next) + "\n")) return;  // its death shows on the read side
        ++next;
    };
    for (auto& w : pool)
        if (Spawn(w, work, pool)) handOut(w);

    while (finished < count) {
        // Rebuilt each round because reaping and respawning change the descriptors.
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (auto& w : pool)
            if (w.resultsIn >= 0) {
                fds.push_back({w.resultsIn, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) {
            // Every worker is gone (fork failed): what is left is not done.
            for (size_t i = next; i < count; ++i) out[i].crash = "no worker could be started";
            break;
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[k];
            char chunk[65536];
            const ssize_t n = ::read(w.resultsIn, chunk, sizeof chunk);
            if (n > 0) {
                // A read may end in the middle of a line; the rest waits in this worker's buffer.
                w.buffer.append(chunk, static_cast<size_t>(n));
                size_t nl;
                while ((nl = w.buffer.find('\n')) != std::string::npos) {
                    const std::string line = w.buffer.substr(0, nl);
                    w.buffer.erase(0, nl + 1);
                    const size_t tab = line.find('\t');
                    // "7", tab, "ok" gives index 7 and result "ok".
                    const size_t index = std::stoul(line.substr(0, tab));
                    if (index < count) {
                        out[index].done = true;
                        out[index].result = tab == std::string::npos ? "" : line.substr(tab + 1);
                        ++finished;
                        if (onOutcome) onOutcome(index, out[index]);
                    }
                    // Cleared before the next handout, so a worker that exits with nothing left to
                    // do is not taken for a crash.
                    w.job = -1;
                    handOut(w);
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // End of file: the worker finished or died.
            const long held = w.job;
            // Collects the exit status and marks both pipes closed, which drops this slot from the
            // next poll unless it is respawned.
            const std::string how = Reap(w);
            if (held >= 0 && !out[static_cast<size_t>(held)].done) {
                out[static_cast<size_t>(held)].crash = how;
                ++finished;
                if (onOutcome) onOutcome(static_cast<size_t>(held), out[static_cast<size_t>(held)]);
            }
            if (next < count && Spawn(w, work, pool)) handOut(w);
        }
    }
    // Workers told to finish may not have been seen at end of file when the loop stops; waiting
    // for them here leaves no zombies.
    for (auto& w : pool)
        if (w.pid > 0) Reap(w);
    return out;
}

// hardware_concurrency gives 0 when the number is unknown; callers get at least 1.
int MachineCores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // statm counts pages: with 4096-byte pages, 2500 resident pages are 10000 KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace platform
