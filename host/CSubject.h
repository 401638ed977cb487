#pragma once
// Observation of the project model: a subject notifies the observers attached
// to it, synchronously and in the order they were attached.

#include "platform/core/WinTypes.h"

#include <algorithm>
#include <vector>

class CSubject;

class CObserver {
public:
    virtual ~CObserver() = default;
    // hint: what changed, as the subject defines it (null for "something").
    virtual int Update(CSubject* subject, void* hint) = 0;
};

// The hint record of CHHPFile's notifications: a 32-bit code and a pointer.
struct tagSubjectHint {
    DWORD dwCode;
    void* pData;
};
// The project's map data has been read; pData is the map data node, whose children are "MAP_FILE" nodes.
inline constexpr DWORD HINT_MAPDATA_READ = 37;
// The project's map data has been cleared; pData is null.
inline constexpr DWORD HINT_MAPDATA_CLEARED = 38;

class CSubject {
public:
    virtual ~CSubject() = default;
    // Attaching twice keeps one entry; detaching an observer that is not attached does nothing.
    void Attach(CObserver* observer) {
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void Detach(CObserver* observer) { std::erase(m_observers, observer); }
    // Observers may detach themselves (or others) while being notified.
    void Notify(void* hint) {
        const std::vector<CObserver*> observers = m_observers;
        for (CObserver* observer : observers)
            if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
                observer->Update(this, hint);
    }
    int GetObserverCount() const { return static_cast<int>(m_observers.size()); }

private:
    std::vector<CObserver*> m_observers;
};
