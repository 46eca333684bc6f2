#include "character_prefetch.hpp"

#include "character_loader.hpp"
#include "load_key.hpp"

#include <QCoreApplication>
#include <QSvgRenderer>
#include <QThread>

#include <future>
#include <map>
#include <mutex>
#include <utility>

namespace agent {

namespace {

struct Prefetch {
    QString folder; // the character folder when it started: a different one means a different file
    std::future<std::shared_ptr<CharacterData>> data;
};

std::mutex prefetchMutex;
std::map<QString, Prefetch> prefetches; // by load key

std::shared_ptr<CharacterData> readCharacter(const QString& loadKey) {
    return std::make_shared<CharacterData>(loadCharacterFile(resolveLoadKey(loadKey)));
}

} // namespace

void prefetchCharacter(const QString& loadKey) {
    QThread* uiThread = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()->thread()
                                                                : QThread::currentThread();
    std::lock_guard lock(prefetchMutex);
    if (prefetches.count(loadKey) != 0)
        return;
    prefetches.emplace(loadKey,
                       Prefetch{characterFolder(), std::async(std::launch::async, [loadKey, uiThread] {
                                    auto data = readCharacter(loadKey);
                                    // Drawn and looked at from the UI thread from now on.
                                    if (data->artwork)
                                        data->artwork->moveToThread(uiThread);
                                    return data;
                                })});
}

std::shared_ptr<CharacterData> loadCharacter(const QString& loadKey) {
    Prefetch prefetch;
    {
        std::lock_guard lock(prefetchMutex);
        const auto found = prefetches.find(loadKey);
        if (found != prefetches.end()) {
            prefetch = std::move(found->second);
            prefetches.erase(found);
        }
    }
    if (prefetch.data.valid()) {
        if (prefetch.folder == characterFolder())
            return prefetch.data.get();
        prefetch.data.wait(); // read from a folder no longer in use: read again
    }
    return readCharacter(loadKey);
}

} // namespace agent
