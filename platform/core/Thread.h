#pragma once
// Worker threads as MFC starts them. AfxBeginThread runs a controlling
// function on a new thread, at once or after ResumeThread when created with
// CREATE_SUSPENDED. When the function returns, a thread object whose
// m_bAutoDelete is set deletes itself; otherwise it stays with its owner,
// who waits for it (WaitForSingleObject on m_hThread) and deletes it.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

using AFX_THREADPROC = UINT (*)(LPVOID);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

namespace lumora {

// What a HANDLE names: something WaitForSingleObject can wait for.
class WaitableObject {
public:
    virtual ~WaitableObject() = default;
    // WAIT_OBJECT_0 once signalled within the time-out (milliseconds or
    // INFINITE), else WAIT_TIMEOUT.
    virtual DWORD Wait(DWORD milliseconds) = 0;
};

class ThreadState;

}  // namespace lumora

class CWinThread {
public:
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    // Deleting the object of a running thread lets the thread run on; a
    // thread that was never resumed does not run at all.
    virtual ~CWinThread();

    // Starts a suspended thread. Returns the previous suspend count: 1 when
    // this started it, 0 when it was running already.
    DWORD ResumeThread();
    // Kept for the callers that set it; threads run at the normal priority.
    int GetThreadPriority() const { return m_nPriority; }
    BOOL SetThreadPriority(int priority);
    operator HANDLE() const { return m_hThread; }  // NOLINT: as MFC

    BOOL m_bAutoDelete = TRUE;
    // Valid while this object lives: for WaitForSingleObject and GetExitCodeThread.
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, void*);
    CWinThread() = default;

    std::shared_ptr<lumora::ThreadState> m_state;
    int m_nPriority = THREAD_PRIORITY_NORMAL;
};

// Null when the thread cannot be created. A stack size of 0 is the default.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, void* security = nullptr);

// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for a null handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// STILL_ACTIVE while the thread has not ended, then its function's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
void Sleep(DWORD milliseconds);

namespace lumora {
// How many threads a job that spreads over the cores uses: LUMORA_THREADS when
// set to a positive number, else one per core.
unsigned WorkerThreadCount();
// Calls work(i) for every i below count on up to `threads` threads (this one
// among them), each taking the next index as it is free; returns when all are done.
// Given alongside, this thread runs it first while the others work, then works too.
// The other threads are the shared WorkerPool's, as many as are free: no thread
// is started, and a call from inside work waits for no one but its own helpers.
// What work throws is thrown here, once every index is done.
void ForEachIndexOnThreads(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                           const std::function<void()>& alongside = {});
// Frees on a thread of its own, which the caller does not wait for: what holds
// millions of small blocks takes longer to free one by one than the work that
// follows, and when the process ends first the system takes its memory back at once.
// With one thread allowed (WorkerThreadCount()), freed here.
template <typename T>
void FreeInTheBackground(std::unique_ptr<T> owned) {
    if (WorkerThreadCount() <= 1) return;  // `owned` goes here
    try {
        std::thread([held = std::move(owned)]() mutable { held.reset(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the lambda, and with it what it held, went already.
    }
}
}  // namespace lumora
