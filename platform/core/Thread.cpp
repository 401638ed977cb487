/*
 * Runs functions on detached POSIX threads behind MFC-style objects and Win32-style waits, and
 * spreads indexed work over the shared WorkerPool. AfxBeginThread gives a CWinThread and its
 * thread one ThreadState between them, and the thread holds its own shared_ptr to it. Suspension,
 * completion and ownership change under that state's mutex and are announced through one condition
 * variable. ForEachIndexOnThreads uses none of this: it lends a loop to the pool and joins in.
 */
#include "platform/core/Thread.h"

#include "platform/core/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <exception>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumora {

// Shared by the thread object and its thread, so either may end first.
class ThreadState : public WaitableObject {
public:
    ThreadState(AFX_THREADPROC proc, LPVOID param, CWinThread* owner, bool suspended)
        : m_proc(proc), m_param(param), m_owner(owner), m_suspended(suspended) {}

    // The thread's body: wait to be resumed, run, publish the result.
    void Run() {
        {
            std::unique_lock lock(m_mutex);
            // A missing owner also ends the wait, since nobody is left to resume the thread. If it
            // was resumed before the owner went, m_suspended is already false and the function
            // still runs.
            m_changed.wait(lock, [&] { return !m_suspended || !m_owner; });
            if (m_suspended) {  // released without ever being resumed
                Finish(lock, 0);
                return;
            }
        }
        const UINT result = m_proc(m_param);
        std::unique_lock lock(m_mutex);
        // Read under the lock: a destructor running elsewhere has to pass through Release() first,
        // so a non-null m_owner still points to a live object here.
        CWinThread* const selfDeleting = m_owner && m_owner->m_bAutoDelete ? m_owner : nullptr;
        if (selfDeleting) m_owner = nullptr;
        Finish(lock, result);
        // The destructor calls Release(), which takes this same non-recursive mutex, so deleting
        // with the lock held would deadlock.
        lock.unlock();
        delete selfDeleting;
    }

    DWORD Resume() {
        std::lock_guard lock(m_mutex);
        if (!m_suspended) return 0;
        m_suspended = false;
        m_changed.notify_all();
        return 1;
    }

    void Release() {
        std::lock_guard lock(m_mutex);
        // Wakes a thread still suspended so that it can end; a running one merely loses its way
        // back to the object.
        m_owner = nullptr;
        m_changed.notify_all();
    }

    DWORD ExitCode() {
        std::lock_guard lock(m_mutex);
        return m_finished ? m_exitCode : STILL_ACTIVE;
    }

    DWORD Wait(DWORD milliseconds) override {
        std::unique_lock lock(m_mutex);
        // The flag stays set, so a wait begun after the end returns at once, and a time-out of 0
        // simply polls.
        const auto finished = [&] { return m_finished; };
        if (milliseconds == INFINITE) m_changed.wait(lock, finished);
        else if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), finished)) return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

private:
    // The unused lock parameter makes callers show that they hold m_mutex.
    void Finish(std::unique_lock<std::mutex>&, DWORD exitCode) {
        m_exitCode = exitCode;
        m_finished = true;
        m_changed.notify_all();
    }

    const AFX_THREADPROC m_proc;
    const LPVOID m_param;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    CWinThread* m_owner;  // null once the object is gone or deletes itself
    bool m_suspended;
    bool m_finished = false;
    DWORD m_exitCode = 0;
};

}  // namespace lumora

namespace {

std::atomic<DWORD> g_nextThreadId{1};

void* ThreadMain(void* context) {
    // Takes over the heap-held shared_ptr from StartDetached, so the thread's share of the state
    // is dropped when this returns.
    const std::unique_ptr<std::shared_ptr<lumora::ThreadState>> state(
        static_cast<std::shared_ptr<lumora::ThreadState>*>(context));
    (*state)->Run();
    return nullptr;
}

// Starts a detached POSIX thread with the given stack size (0: the default).
bool StartDetached(std::shared_ptr<lumora::ThreadState> state, UINT stackSize) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    // Nothing joins these threads; waiting goes through ThreadState instead, and the system
    // reclaims a detached thread by itself.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // pthread_attr_setstacksize refuses sizes below PTHREAD_STACK_MIN, so smaller requests are
    // raised to it.
    if (stackSize > 0) pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
    auto context = std::make_unique<std::shared_ptr<lumora::ThreadState>>(std::move(state));
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, ThreadMain, context.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (started) context.release();  // the thread owns it now
    return started;
}

}  // namespace

CWinThread::~CWinThread() {
    if (m_state) m_state->Release();
}

DWORD CWinThread::ResumeThread() { return m_state ? m_state->Resume() : 0xFFFFFFFF; }

BOOL CWinThread::SetThreadPriority(int priority) {
    m_nPriority = priority;
    return TRUE;
}

// Run() reads m_bAutoDelete only after proc returns. A caller that wants to keep the object should
// start it suspended, clear the flag, then resume it; otherwise the returned pointer may already
// be dead.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           void* /*security*/) {
    if (!proc) return nullptr;
    std::unique_ptr<CWinThread> thread(new CWinThread);
    thread->m_nPriority = priority;
    thread->m_nThreadID = g_nextThreadId++;
    thread->m_state = std::make_shared<lumora::ThreadState>(proc, param, thread.get(),
                                                            (createFlags & CREATE_SUSPENDED) != 0);
    // A bare pointer that holds no share of the state, so it is good only as long as something
    // else keeps the state alive.
    thread->m_hThread = thread->m_state.get();
    if (!StartDetached(thread->m_state, stackSize)) return nullptr;
    // From here the thread may delete the object itself (m_bAutoDelete).
    return thread.release();
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (!handle) return WAIT_FAILED;
    return static_cast<lumora::WaitableObject*>(handle)->Wait(milliseconds);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    if (!thread || !exitCode) return FALSE;
    // Waitable objects of other kinds fail the cast and give FALSE.
    auto* state = dynamic_cast<lumora::ThreadState*>(static_cast<lumora::WaitableObject*>(thread));
    if (!state) return FALSE;
    *exitCode = state->ExitCode();
    return TRUE;
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace lumora {

unsigned WorkerThreadCount() {
    if (const char* text = std::getenv("LUMORA_THREADS")) {
        const long value = std::strtol(text, nullptr, 10);
        // Values out of range are ignored, not clamped: "2000" falls back to the core count, as
        // does text without a leading number.
        if (value > 0 && value <= 1024) return static_cast<unsigned>(value);
    }
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

void ForEachIndexOnThreads(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                           const std::function<void()>& alongside) {
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    std::exception_ptr error;
    const auto take = [&] {
        // The shared counter hands out each index once. A throw from work is caught inside the
        // loop, so the remaining indexes still run and only the first error is kept.
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
            }
        }
    };
    WorkerPool& pool = WorkerPool::Shared();
    // Leaves out the calling thread: 4 threads for 10 indexes need 3 helpers, 8 threads for 3
    // indexes need 2, and a count of 0 needs none.
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), count) - (count > 0 ? 1 : 0);
    {
        // Withdrawn (its helpers done) before what take uses goes.
        WorkerPool::Offer offer = pool.Lend(static_cast<unsigned>(std::min<std::size_t>(helpers, pool.WorkerCount())), take);
        if (alongside) alongside();
        take();
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace lumora
