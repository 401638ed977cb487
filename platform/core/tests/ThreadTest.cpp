// Worker threads: suspended start, waiting with a time-out, exit codes and
// the auto-delete switch.

#include "platform/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Shared by a test and the worker it starts, so it must outlive that worker: the tests wait on the
// handle, or delete a thread that never ran, before the job leaves scope. The plain field result
// is set only before the thread starts.
struct Job {
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    UINT result = 7;
};

UINT RunJob(LPVOID param) {
    auto* job = static_cast<Job*>(param);
    while (!job->release) Sleep(1);
    // Counted only after release is seen, so runs stays 0 for as long as a test holds the worker
    // back.
    ++job->runs;
    return job->result;
}

// A suspended worker that stays with its owner, as the libraries start theirs.
CWinThread* StartKept(Job& job, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0) {
    // Starting suspended leaves time to clear m_bAutoDelete. A worker already running could finish
    // and delete its own object before the flag was written, and the handle used later would be
    // gone.
    CWinThread* thread = AfxBeginThread(RunJob, &job, priority, stackSize, CREATE_SUSPENDED);
    if (thread) thread->m_bAutoDelete = FALSE;
    return thread;
}

TEST(Thread, SuspendedUntilResumedThenWaitable) {
    Job job;
    // Released in advance, so suspension alone holds the worker back; if it ran early, the 50 ms
    // wait would succeed and runs would be 1.
    job.release = true;
    CWinThread* thread = StartKept(job);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 50), WAIT_TIMEOUT) << "a suspended thread does not run";
    EXPECT_EQ(job.runs, 0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    // ResumeThread returns the suspend count from before the call: 1 for the suspended thread,
    // then 0 once it is running.
    EXPECT_EQ(thread->ResumeThread(), 1u);
    EXPECT_EQ(thread->ResumeThread(), 0u);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(job.runs, 1);
    EXPECT_TRUE(GetExitCodeThread(*thread, &code));
    EXPECT_EQ(code, 7u);
    delete thread;
}

TEST(Thread, WaitTimesOutWhileRunning) {
    Job job;
    job.result = 0;
    CWinThread* thread = StartKept(job, THREAD_PRIORITY_BELOW_NORMAL, 256 * 1024);
    ASSERT_NE(thread, nullptr);
    thread->ResumeThread();
    // The worker is still looping on release, so this wait has to time out; the next one succeeds
    // because release is set in between.
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 20), WAIT_TIMEOUT);
    job.release = true;
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    // The thread has ended, but its object still exists because auto-delete is off, so the
    // priority can be read.
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    delete thread;
}

TEST(Thread, AutoDeleteObjectsDeleteThemselves) {
    // Under AddressSanitizer a leak or a double delete fails this test.
    std::atomic<int> done{0};
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through the void parameter.
    const AFX_THREADPROC count = [](LPVOID p) -> UINT {
        ++*static_cast<std::atomic<int>*>(p);
        return 0;
    };
    for (int i = 0; i < 8; ++i) ASSERT_NE(AfxBeginThread(count, &done), nullptr);
    // These objects delete themselves, so no pointer is kept to wait on. The counter is polled
    // instead, for at most 1000 sleeps of 2 ms.
    for (int i = 0; i < 1000 && done < 8; ++i) Sleep(2);
    EXPECT_EQ(done, 8);
}

TEST(Thread, DeletingANeverResumedThreadDoesNotRunIt) {
    Job job;
    job.release = true;
    CWinThread* thread = StartKept(job);
    ASSERT_NE(thread, nullptr);
    delete thread;
    // Gives a worker that was wrongly let go time to count a run before the check.
    Sleep(20);
    EXPECT_EQ(job.runs, 0);
}

TEST(Thread, BadArgumentsFail) {
    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    DWORD code;
    EXPECT_FALSE(GetExitCodeThread(nullptr, &code));
}

}  // namespace

namespace {

TEST(Thread, ForEachIndexOnThreadsVisitsEveryIndexOnceBeforeItReturns) {
    // Covers no work at all, fewer indices than threads (7 on 64), and many indices per thread.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
        for (const unsigned threads : {0u, 1u, 4u, 64u}) {
            std::vector<std::atomic<int>> visits(count);
            lumora::ForEachIndexOnThreads(count, threads, [&](std::size_t i) { ++visits[i]; });
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i].load(), 1) << count << " " << threads << " " << i;
        }
    }
}

TEST(Thread, ForEachIndexOnThreadsRunsAlongsideOnThisThreadWhileOthersWork) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{300}}) {
        for (const unsigned threads : {1u, 4u}) {
            std::vector<std::atomic<int>> visits(count);
            std::atomic<std::size_t> doneBeforeAlongsideEnded{0};
            // Plain variables are enough here, since the callback is expected on the calling
            // thread, as the check on alongsideThread confirms.
            int alongsideRuns = 0;
            std::thread::id alongsideThread;
            lumora::ForEachIndexOnThreads(
                count, threads, [&](std::size_t i) { ++visits[i]; },
                [&] {
                    ++alongsideRuns;
                    alongsideThread = std::this_thread::get_id();
                    // Helpers, when there are any, finish the work while this one waits here.
                    if (threads > 1 && count > 1)
                        while (doneBeforeAlongsideEnded.load() < count) {
                            // With 4 threads and 300 indices, the caller stays in this loop until
                            // the visits add up to 300, so helpers must do all the work. With one
                            // thread or fewer than two indices the wait is skipped, as no helper
                            // may exist to end it.
                            std::size_t done = 0;
                            for (const auto& v : visits) done += static_cast<std::size_t>(v.load());
                            doneBeforeAlongsideEnded = done;
                        }
                });
            EXPECT_EQ(alongsideRuns, 1);
            EXPECT_EQ(alongsideThread, std::this_thread::get_id());
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i].load(), 1) << count << " " << threads << " " << i;
        }
    }
}

}  // namespace
