#pragma once

#include <QObject>
#include <QtGlobal>

#include <atomic>
#include <stdexcept>

// Qt's object hooks (the table debuggers such as GammaRay attach to): Qt calls the two entries
// from every QObject's constructor and destructor, on every thread.
extern quintptr Q_CORE_EXPORT qtHookData[];

// Counts the QObjects alive in the process from the moment it is made: an exact figure, so a
// test can tell a leaked control, timer, window or renderer from noise in the heap totals.
class LiveObjects {
public:
    LiveObjects() {
        if (qtHookData[QtVersion] != QT_VERSION || qtHookData[HookDataSize] <= RemoveQObject)
            throw std::runtime_error("Qt's object hooks have an unknown layout");
        s_previousAdd = qtHookData[AddQObject];
        s_previousRemove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects() {
        qtHookData[AddQObject] = s_previousAdd;
        qtHookData[RemoveQObject] = s_previousRemove;
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    // Objects made minus objects destroyed since the counter was installed.
    long balance() const { return s_balance.load(); }

private:
    // Indices into the hook table, as Qt 6 lays it out.
    enum : int { HookDataSize = 1, QtVersion = 2, AddQObject = 3, RemoveQObject = 4 };
    using Callback = void (*)(QObject*);

    static void added(QObject* object) {
        ++s_balance;
        if (s_previousAdd != 0)
            reinterpret_cast<Callback>(s_previousAdd)(object);
    }
    static void removed(QObject* object) {
        --s_balance;
        if (s_previousRemove != 0)
            reinterpret_cast<Callback>(s_previousRemove)(object);
    }

    static inline std::atomic<long> s_balance{0};
    static inline quintptr s_previousAdd = 0;
    static inline quintptr s_previousRemove = 0;
};
