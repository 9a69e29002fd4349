#pragma once

#include <algorithm>
#include <vector>

// Every singleton made so far, so that the program can release them all at its end.
class TSingletons {
public:
    using Release = void (*)();
    static void Add(Release release) { releases().push_back(release); }
    static void Remove(Release release) { std::erase(releases(), release); }
    // newest first: repositories go before the context they use
    static void ReleaseAll() {
        while (!releases().empty())
            releases().back()();
    }

private:
    static std::vector<Release>& releases() {
        static std::vector<Release> list;
        return list;
    }
};

// One instance per class, created on first use. Instances live until ReleaseInstance: the
// program releases them before it ends, while the database client is still alive.
template <typename T> class TSingleton {
public:
    static T* GetInstance() {
        if (!instance()) {
            instance() = new T();
            TSingletons::Add(&ReleaseInstance);
        }
        return instance();
    }
    static bool HasInstance() { return instance() != nullptr; }
    static void ReleaseInstance() {
        T* current = instance();
        instance() = nullptr;
        TSingletons::Remove(&ReleaseInstance);
        delete current;
    }

private:
    static T*& instance() {
        static T* object = nullptr;
        return object;
    }
};
