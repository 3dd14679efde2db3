#include "dsp/ConvolverBackgroundThread.h"

#include "ConvolutionTestSignals.h"
#include "HandOverConvolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <linux/capability.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
/** A convolver whose background job first sleeps for jobMs, as a job does that a loaded machine
    keeps from the CPU that long; it counts the jobs that ran to their end. */
class SlowJobConvolver : public HandOverConvolver
{
public:
    SlowJobConvolver (int jobMsToUse, juce::WaitableEvent& jobBegunToUse, std::atomic<int>& jobsEndedToUse)
        : jobMs (jobMsToUse)
        , jobBegun (jobBegunToUse)
        , jobsEnded (jobsEndedToUse)
    {
    }

protected:
    void runBackgroundJob() override
    {
        // The owner may be destroyed down to the Convolver part while this runs: take what the job
        // needs of this class first.
        const int sleepMs = jobMs;
        auto& ended = jobsEnded;
        jobBegun.signal();

        juce::Thread::sleep (sleepMs);
        TessaroDSP::Convolver::runBackgroundJob();
        ++ended;
    }

private:
    const int jobMs;
    juce::WaitableEvent& jobBegun;
    std::atomic<int>& jobsEnded;
};

/** A thread's priority as the kernel applies it now, lent priorities included: its nice value plus
    20 for normal scheduling, minus one less its real-time priority (field 18 of its stat). */
int appliedPriority (pid_t thread)
{
    std::ifstream stat ("/proc/self/task/" + std::to_string (thread) + "/stat");
    std::string text;
    std::getline (stat, text);
    std::istringstream fields (text.substr (text.rfind (')') + 2)); // from field 3 on
    std::string field;

    for (int i = 3; i <= 18 && fields >> field; ++i)
    {
    }

    return std::atoi (field.c_str());
}

/** A convolver whose worker, in each job, waits until the kernel applies priority priorityToSee
    to it or a minute has passed, and records whether it did. */
class PriorityWatchingConvolver : public HandOverConvolver
{
public:
    explicit PriorityWatchingConvolver (int priorityToSee)
        : awaited (priorityToSee)
    {
    }

    juce::WaitableEvent jobBegun;
    bool sawPriority = false; // handed over with the job

protected:
    void runBackgroundJob() override
    {
        const auto self = (pid_t) syscall (SYS_gettid);
        const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
        jobBegun.signal();

        while (!(sawPriority = appliedPriority (self) == awaited) &&
               juce::Time::getMillisecondCounter() < giveUp)
            std::this_thread::yield();

        HandOverConvolver::runBackgroundJob();
    }

private:
    const int awaited;
};

/** A scheduling policy with its static priority, as the kernel reports it. */
struct Scheduling
{
    int policy = SCHED_OTHER;
    int priority = 0;

    bool operator== (const Scheduling& other) const
    {
        return policy == other.policy && priority == other.priority;
    }
};

std::ostream& operator<< (std::ostream& stream, const Scheduling& scheduling)
{
    const char* name = scheduling.policy == SCHED_FIFO ? "SCHED_FIFO"
                       : scheduling.policy == SCHED_RR ? "SCHED_RR"
                                                       : "SCHED_OTHER";
    return stream << name << " " << scheduling.priority;
}

constexpr Scheduling normal{ SCHED_OTHER, 0 };

/** The kernel's ids of this process's threads. */
std::set<pid_t> threadIds()
{
    std::set<pid_t> ids;

    if (auto* tasks = opendir ("/proc/self/task"))
    {
        while (const auto* entry = readdir (tasks))
            if (entry->d_name[0] != '.')
                ids.insert ((pid_t) std::atoi (entry->d_name));

        closedir (tasks);
    }

    return ids;
}

/** A thread's scheduling as the kernel has it. */
Scheduling schedulingOf (pid_t thread)
{
    sched_param param{};
    sched_getparam (thread, &param);
    return { sched_getscheduler (thread) & ~SCHED_RESET_ON_FORK, param.sched_priority };
}

/** The name the kernel shows for a thread of this process. */
std::string kernelThreadName (pid_t thread)
{
    std::ifstream comm ("/proc/self/task/" + std::to_string (thread) + "/comm");
    std::string name;
    std::getline (comm, name);
    return name;
}

/** A convolver with a response for its worker, and the kernel's id of that worker. */
struct WorkerUnderTest
{
    WorkerUnderTest()
    {
        const auto before = threadIds();
        convolver = std::make_unique<HandOverConvolver>(); // returns once its worker runs

        for (const auto id : threadIds())
            if (before.count (id) == 0)
                worker = id;

        const auto ir = ConvolutionTestSignals::decayingNoise (3000, 38);
        convolver->init (64, 256, ir.data(), (int) ir.size());
    }

    Scheduling workerScheduling() const { return schedulingOf (worker); }

    std::unique_ptr<HandOverConvolver> convolver;
    pid_t worker = 0;
};

/** Sets the calling thread's scheduling; false when the system does not permit it. */
bool setOwnScheduling (const Scheduling& scheduling)
{
    const sched_param param{ scheduling.priority };
    return pthread_setschedparam (pthread_self(), scheduling.policy, &param) == 0;
}

/** True when this process may give a thread real-time scheduling up to the highest priority these
    tests use. */
bool realTimePermitted()
{
    constexpr int highestPriorityUsed = 60;
    bool permitted = false;
    std::thread probe ([&] { permitted = setOwnScheduling ({ SCHED_FIFO, highestPriorityUsed }); });
    probe.join();
    return permitted;
}

/** Hands the convolver's job over `count` times from the calling thread, each time waiting for it. */
void handOver (HandOverConvolver& convolver, int count = 1)
{
    for (int i = 0; i < count; ++i)
    {
        convolver.startBackgroundProcessing();
        convolver.waitForBackgroundProcessing();
    }
}

/** Runs work on a new thread that first takes the given scheduling. */
void onThreadWith (const Scheduling& scheduling, const std::function<void()>& work)
{
    std::thread thread (
        [&]
        {
            ASSERT_TRUE (setOwnScheduling (scheduling)) << scheduling;
            work();
        });
    thread.join();
}

/** Takes from the calling thread the capability to raise any thread's scheduling, and from the
    process the allowance of real-time priorities, so that only a privilege-free thread is left. */
class WithoutRealTimePermission
{
public:
    WithoutRealTimePermission()
    {
        getrlimit (RLIMIT_RTPRIO, &saved);
        const rlimit none{ 0, saved.rlim_max };
        setrlimit (RLIMIT_RTPRIO, &none);

        __user_cap_header_struct header{ _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[2]{};
        syscall (SYS_capget, &header, data);
        data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
        syscall (SYS_capset, &header, data);
    }

    ~WithoutRealTimePermission() { setrlimit (RLIMIT_RTPRIO, &saved); }

private:
    rlimit saved{};
};
} // namespace

namespace TessaroDSP
{
/** Prints a scheduling of the worker's for a failed expectation. */
std::ostream& operator<< (std::ostream& stream, const ConvolverBackgroundThread::Scheduling& scheduling)
{
    return stream << ::Scheduling{ scheduling.policy, scheduling.priority };
}
} // namespace TessaroDSP

TEST (ConvolverBackgroundThreadTest, RunsUnderItsNameUntilDestroyed)
{
    // The system keeps at most 15 characters of a thread name and refuses a longer one, which
    // leaves the worker showing its creator's name in ps and profilers.
    ASSERT_LE (std::strlen (TessaroDSP::ConvolverBackgroundThread::workerName), 15u);

    auto under = std::make_unique<WorkerUnderTest>();
    ASSERT_NE (under->worker, 0);
    EXPECT_EQ (kernelThreadName (under->worker), TessaroDSP::ConvolverBackgroundThread::workerName);

    EXPECT_TRUE (returnsWithinAMinute ([&] { under.reset(); })) << "the sleeping worker leaves when asked";
}

TEST (ConvolverBackgroundThreadTest, WorkerSchedulingIsStrictlyBelowARealTimeCaller)
{
    using Scheduling = TessaroDSP::ConvolverBackgroundThread::Scheduling;
    const Scheduling normalScheduling{ SCHED_OTHER, 0 };

    const struct
    {
        Scheduling caller, worker;
    } cases[] = {
        { { SCHED_FIFO, 70 }, { SCHED_FIFO, 69 } }, { { SCHED_FIFO, 99 }, { SCHED_FIFO, 98 } },
        { { SCHED_RR, 30 }, { SCHED_RR, 29 } },     { { SCHED_FIFO, 2 }, { SCHED_FIFO, 1 } },
        { { SCHED_FIFO, 1 }, normalScheduling }, // nothing real-time is below the lowest priority
        { { SCHED_RR, 1 }, normalScheduling },      { normalScheduling, normalScheduling },
        { { SCHED_BATCH, 0 }, normalScheduling },   { { SCHED_IDLE, 0 }, normalScheduling },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TessaroDSP::ConvolverBackgroundThread::workerSchedulingFor (c.caller), c.worker)
            << "caller " << c.caller;
}

TEST (ConvolverBackgroundThreadingTest, WhereTheWorkerCannotBeCreatedItsJobsRunInPlace)
{
    // Thread or memory limits can refuse the worker (here, a stack no address space holds). Its
    // jobs then run on the thread that hands them over: neither that thread nor the one that waits
    // for the job waits for ever, destruction returns, and a real-time caller keeps its own
    // scheduling (there is no worker's to change).
    const auto ir = ConvolutionTestSignals::decayingNoise (3000, 39);
    const auto caller = realTimePermitted() ? Scheduling{ SCHED_FIFO, 20 } : normal;
    WorkerGate gate;
    const auto before = threadIds();

    EXPECT_TRUE (returnsWithinAMinute (
        [&]
        {
            HandOverConvolver convolver (stackTheSystemCannotGive, gate);
            EXPECT_EQ (threadIds().size(), before.size() + 1) << "only this guard's thread was added";
            convolver.init (64, 256, ir.data(), (int) ir.size());

            onThreadWith (caller,
                          [&]
                          {
                              handOver (convolver, 3);
                              EXPECT_EQ (schedulingOf (0), caller) << "the caller's own scheduling";
                          });
        }));
}

TEST (ConvolverBackgroundThreadingTest, RunsEachJobHandedOverAndThenSignalsItsOwner)
{
    // Each wait returns only once the job has run, on the worker or taken back by the waiting
    // thread. The first hand-over follows the construction at once, often before the worker first
    // waits: it must be kept.
    const auto ir = ConvolutionTestSignals::decayingNoise (3000, 36);

    EXPECT_TRUE (returnsWithinAMinute (
        [&]
        {
            for (int round = 0; round < 200; ++round)
            {
                HandOverConvolver convolver;
                convolver.init (64, 256, ir.data(), (int) ir.size());

                for (int job = 0; job < 3; ++job)
                {
                    convolver.startBackgroundProcessing();
                    convolver.waitForBackgroundProcessing();
                }
            }
        }));
}

TEST (ConvolverBackgroundThreadingTest, DestroyingTheConvolverWaitsForAJobUnderWayHoweverLongItTakes)
{
    // A worker that is stopped while its job runs finishes that job and returns; it is never killed,
    // which would end the whole process, however long the job is held from the CPU. 2 s is beyond
    // any limit the stop could have been given (its former one was 1150 ms).
    constexpr int jobMs = 2000;
    const auto ir = ConvolutionTestSignals::decayingNoise (3000, 37);
    juce::WaitableEvent jobBegun;
    std::atomic<int> jobsEnded{ 0 };

    EXPECT_TRUE (returnsWithinAMinute (
        [&]
        {
            auto convolver = std::make_unique<SlowJobConvolver> (jobMs, jobBegun, jobsEnded);
            convolver->init (64, 256, ir.data(), (int) ir.size());
            convolver->startBackgroundProcessing();
            jobBegun.wait (-1);
            convolver.reset();
        }));

    EXPECT_EQ (jobsEnded.load(), 1) << "the job under way ran to its end before the worker stopped";
}

TEST (ConvolverBackgroundThreadingTest, WorkerRunsOneRealTimeStepBelowARealTimeCaller)
{
    if (!realTimePermitted())
        GTEST_SKIP() << "real-time scheduling is not permitted here";

    const struct
    {
        Scheduling caller, worker;
    } cases[] = {
        { { SCHED_FIFO, 20 }, { SCHED_FIFO, 19 } },
        { { SCHED_RR, 30 }, { SCHED_RR, 29 } },
        { { SCHED_FIFO, 2 }, { SCHED_FIFO, 1 } },
        { { SCHED_FIFO, 1 }, normal }, // nothing real-time is below the lowest priority
    };

    for (const auto& c : cases)
    {
        WorkerUnderTest under;
        ASSERT_NE (under.worker, 0);
        EXPECT_EQ (under.workerScheduling(), normal) << "before any hand-over";

        onThreadWith (c.caller, [&] { handOver (*under.convolver); });
        EXPECT_EQ (under.workerScheduling(), c.worker) << "from the first hand-over by " << c.caller;
    }
}

TEST (ConvolverBackgroundThreadingTest, WorkerStaysNormalForACallerAtNormalScheduling)
{
    const Scheduling normalCallers[] = { normal, { SCHED_BATCH, 0 }, { SCHED_IDLE, 0 } };

    for (const auto& caller : normalCallers)
    {
        WorkerUnderTest under;
        onThreadWith (caller, [&] { handOver (*under.convolver); });
        EXPECT_EQ (under.workerScheduling(), normal) << "handed work by policy " << caller.policy;
    }
}

TEST (ConvolverBackgroundThreadingTest, WorkerFollowsTheSchedulingOfWhicheverThreadHandsItWork)
{
    if (!realTimePermitted())
        GTEST_SKIP() << "real-time scheduling is not permitted here";

    WorkerUnderTest under;
    const Scheduling callers[] = { { SCHED_FIFO, 40 }, normal, { SCHED_RR, 10 }, { SCHED_FIFO, 60 } };
    const Scheduling workers[] = { { SCHED_FIFO, 39 }, normal, { SCHED_RR, 9 }, { SCHED_FIFO, 59 } };

    for (std::size_t i = 0; i < std::size (callers); ++i)
    {
        onThreadWith (
            callers[i], [&]
            { handOver (*under.convolver, TessaroDSP::ConvolverBackgroundThread::handOversBetweenChecks); });
        EXPECT_EQ (under.workerScheduling(), workers[i]) << "handed work by " << callers[i];
    }

    // One thread that changes its own scheduling while it hands work over: the worker follows
    // within the hand-overs between two checks of the caller.
    onThreadWith ({ SCHED_FIFO, 30 },
                  [&]
                  {
                      handOver (*under.convolver);
                      EXPECT_EQ (under.workerScheduling(), (Scheduling{ SCHED_FIFO, 29 }));

                      ASSERT_TRUE (setOwnScheduling (normal));
                      handOver (*under.convolver,
                                TessaroDSP::ConvolverBackgroundThread::handOversBetweenChecks);
                      EXPECT_EQ (under.workerScheduling(), normal) << "after the caller turned normal";
                  });
}

TEST (ConvolverBackgroundThreadingTest, WorkerStaysNormalAndRunsItsJobsWhereRealTimeIsNotPermitted)
{
    if (!realTimePermitted())
        GTEST_SKIP() << "a real-time caller cannot be made here";

    WorkerUnderTest under;

    onThreadWith (
        { SCHED_FIFO, 20 },
        [&]
        {
            const WithoutRealTimePermission withoutPermission;
            ASSERT_FALSE (setOwnScheduling ({ SCHED_FIFO, 21 })) << "the permission could not be taken away";

            EXPECT_TRUE (returnsWithinAMinute ([&] { handOver (*under.convolver, 3); }));
        });

    EXPECT_EQ (under.workerScheduling(), normal);
}

TEST (ConvolverBackgroundThreadingTest, AWaitForAJobUnderWayLendsTheWorkerTheWaitingThreadsPriority)
{
    // A worker at normal scheduling (handed its job by a normal thread here; in a host, where the
    // process may not set real-time scheduling) runs at a real-time waiter's priority while that
    // waiter waits for its job, so that no normal work keeps it from the CPU meanwhile.
    if (!realTimePermitted())
        GTEST_SKIP() << "a real-time waiter cannot be made here";

    constexpr Scheduling waiter{ SCHED_FIFO, 20 };
    const auto ir = ConvolutionTestSignals::decayingNoise (3000, 44);
    PriorityWatchingConvolver convolver (-1 - waiter.priority);
    convolver.init (64, 256, ir.data(), (int) ir.size());

    convolver.startBackgroundProcessing();
    convolver.jobBegun.wait (-1);
    onThreadWith (waiter, [&] { convolver.waitForBackgroundProcessing(); });

    EXPECT_TRUE (convolver.sawPriority) << "the worker ran its job without the waiter's priority";
}
